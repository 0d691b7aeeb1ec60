#include "hu/executable_of.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

std::string Link(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// qemu-user's programs are named qemu-<processor> (qemu-arm, qemu-aarch64, their -static builds).
bool IsEmulator(const std::string& executable) {
  return std::filesystem::path(executable).filename().string().rfind("qemu-", 0) == 0;
}

// binfmt_misc starts the emulator with the path the program was started by as its first
// argument (a link, perhaps relative to a folder the program has left since); the program's file
// is mapped into the process under its own absolute path.
std::string EmulatedProgram(const std::string& proc) {
  std::ifstream cmdline(proc + "/cmdline", std::ios::binary);
  std::string emulator, program;
  if (!std::getline(cmdline, emulator, '\0') || !std::getline(cmdline, program, '\0') || program.empty()) return {};
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(std::filesystem::path(proc + "/cwd") / program, error);
  const std::filesystem::path name = (error ? std::filesystem::path(program) : file).filename();
  std::ifstream maps(proc + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::filesystem::path mapped = line.substr(path);
    if (error ? mapped.filename() == name : mapped == file) return mapped.string();
  }
  return {};
}

}  // namespace

std::string hu::ExecutableOf(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string executable = Link(proc + "/exe");
  if (executable.empty() || !IsEmulator(executable)) return executable;
  // A process that is ending has let go of its mappings before its emulator: gone, as natively a
  // process is whose executable link has gone with its memory.
  return EmulatedProgram(proc);
}
