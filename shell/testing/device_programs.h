// End-to-end tests run the device's programs from a copy of the device image. The programs the
// shell starts there (the phone program) are not the test's children: they are ended by the
// test as well, found by the device root their environment names.
#pragma once

#include "platform/testing/wait_for.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace hu::testing {

// The processes whose environment holds `variable` ("NAME=value") exactly, this one aside.
inline std::vector<pid_t> ProcessesWith(const std::string& variable) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == getpid()) continue;
    std::ifstream environ(entry.path() / "environ");
    for (std::string entryText; std::getline(environ, entryText, '\0');) {
      if (entryText == variable) {
        found.push_back(std::stoi(name));
        break;
      }
    }
  }
  return found;
}

inline pid_t ParentOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
  }
  return 0;
}

// Ends every program of the device that this test did not start itself (those it ends on its
// own). A program may be starting another just then, so the search repeats until none is left.
inline void EndProgramsOfTheDevice(const std::filesystem::path& device) {
  WaitFor(
      [&] {
        bool found = false;
        for (pid_t pid : ProcessesWith("HU_ROOT=" + device.string())) {
          if (ParentOf(pid) == getpid()) continue;
          kill(pid, SIGKILL);
          found = true;
        }
        return !found;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(1));
}

}  // namespace hu::testing
