// The test programs built for the layer's tests, linked into a device root under their device
// paths as the device image links the real programs.
#pragma once

#include "build_tree.h"

#include <filesystem>
#include <string>

namespace hu::testing {

inline std::filesystem::path TestProgram(const std::string& name) {
  return BuildFolder() / "tests" / "programs" / name;
}

// Links \ResidentFlash2\app\<deviceName> in the root to the test program.
inline void InstallProgram(const std::filesystem::path& root, const std::string& program,
                           const std::string& deviceName) {
  auto folder = root / "ResidentFlash2" / "app";
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(TestProgram(program), folder / deviceName);
}

}  // namespace hu::testing
