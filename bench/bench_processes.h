// The device's programs as real processes for the benchmarks that run them: started with their
// environment, ended, and the programs the shell started from a device copy ended with it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline std::string Bin(const char* name) { return std::string(HU_BIN_DIR) + "/" + name; }

inline pid_t Spawn(const std::string& path, std::vector<std::string> args, const std::vector<std::string>& env) {
  args.insert(args.begin(), path);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data());
  return pid;
}

inline void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The programs the shell started from the device copy (the phone program) end with it: they are
// the processes whose command line names a program of that copy.
inline void EndProgramsStartedFrom(const std::filesystem::path& device) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string program;
    std::getline(std::ifstream(entry.path() / "cmdline"), program, '\0');
    if (program.rfind(device.string() + "/", 0) == 0) kill(std::stoi(name), SIGKILL);
  }
}

}  // namespace bench
