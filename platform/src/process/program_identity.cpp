// What a program knows of itself: its command line and its device path.
#include "hu/executable_of.h"
#include "hu/text.h"
#include "process_environment.h"
#include "win/errors.h"
#include "win/process.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Variable(const char* assignment) {
  std::string name(assignment, std::strlen(assignment) - 1);
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

bool HasVariable(const char* assignment) {
  std::string name(assignment, std::strlen(assignment) - 1);
  return std::getenv(name.c_str()) != nullptr;
}

// Started by hand rather than by CreateProcessW: the arguments as the host passed them.
std::string HostArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  size_t first = all.find('\0');
  if (first == std::string::npos) return {};
  std::string arguments = all.substr(first + 1);
  if (!arguments.empty() && arguments.back() == '\0') arguments.pop_back();
  for (char& c : arguments)
    if (c == '\0') c = ' ';
  return arguments;
}

// Started by hand: the programs of the device live in \ResidentFlash2\app\ under their names.
std::string DefaultModulePath(pid_t pid) {
  const std::string executable = hu::ExecutableOf(pid);
  if (executable.empty()) return {};
  std::string name = std::filesystem::path(executable).filename().string();
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".exe") != 0) name += ".exe";
  return "\\ResidentFlash2\\app\\" + name;
}

// Another program's path, from the environment it was started with.
std::string ModulePathFromEnvironment(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const size_t nameLength = std::strlen(hu::kModuleVariable);
  bool any = false;
  for (std::string entry; std::getline(in, entry, '\0');) {
    if (entry.compare(0, nameLength, hu::kModuleVariable) == 0) return entry.substr(nameLength);
    any = true;
  }
  // No environment at all: the process has ended, or is still becoming its program.
  return any ? DefaultModulePath(pid) : std::string();
}

const std::u16string& CommandLine() {
  static const std::u16string* line = new std::u16string(
      hu::FromUtf8(HasVariable(hu::kCommandLineVariable) ? Variable(hu::kCommandLineVariable) : HostArguments()));
  return *line;
}

const std::u16string& ModulePath() {
  static const std::u16string* path = new std::u16string(
      hu::FromUtf8(HasVariable(hu::kModuleVariable) ? Variable(hu::kModuleVariable) : DefaultModulePath(getpid())));
  return *path;
}

}  // namespace

std::u16string hu::ModulePathOf(pid_t pid) {
  if (pid == getpid()) return ModulePath();
  return hu::FromUtf8(ModulePathFromEnvironment(pid));
}

LPWSTR GetCommandLineW() {
  // Callers on the device may write into it; each process has its own copy.
  static std::u16string* writable = new std::u16string(CommandLine());
  return writable->data();
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR fileName, DWORD size) {
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::u16string& path = ModulePath();
  if (path.size() >= size) {
    std::memcpy(fileName, path.data(), (size - 1) * sizeof(WCHAR));
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.data(), path.size() * sizeof(WCHAR));
  fileName[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}
