// A program started on a private desktop and device root, as the window server's tests, the
// sdcard tool's tests and the benchmarks run the device's programs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hu::testing {

// The environment of a program on that desktop and device root: HU_DESKTOP and HU_ROOT set to the
// folders given, the settings added, and the rest of this process's environment but its other HU_
// variables.
inline std::vector<std::string> DesktopEnvironment(const std::string& desktop, const std::string& root,
                                                   const std::vector<std::string>& settings = {}) {
  std::vector<std::string> env = {"HU_DESKTOP=" + desktop, "HU_ROOT=" + root};
  env.insert(env.end(), settings.begin(), settings.end());
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 3) != "HU_") env.emplace_back(*e);
  return env;
}

// The strings as the null-ended array of pointers a new program takes; valid while they are.
inline std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const auto& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts args[0] in that environment (DesktopEnvironment); stdout goes to the file out when one is
// named. -1 when it cannot start.
inline pid_t SpawnOnDesktop(const std::vector<std::string>& args, const std::string& desktop, const std::string& root,
                            const std::vector<std::string>& settings = {}, const std::string& out = {}) {
  const std::vector<std::string> env = DesktopEnvironment(desktop, root, settings);
  std::vector<char*> argv = NullEnded(args), envp = NullEnded(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started ? pid : -1;
}

}  // namespace hu::testing
