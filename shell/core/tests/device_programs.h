// End-to-end tests run the device's programs from a copy of the device image. The programs the
// shell starts there (the phone program) are not the test's children: they are ended by the
// test as well, found by the command line that names a program of that copy.
#pragma once

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hu::testing {

inline void EndProgramsOfTheDevice(const std::filesystem::path& device) {
  const std::string prefix = device.string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string program;
    std::getline(std::ifstream(entry.path() / "cmdline"), program, '\0');
    if (program.rfind(prefix, 0) == 0) kill(std::stoi(name), SIGKILL);
  }
}

}  // namespace hu::testing
