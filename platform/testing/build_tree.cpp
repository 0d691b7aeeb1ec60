/*
 * Finds the build folder from the running executable and the source tree from a file in that
 * folder. Each is worked out once, at first use, and kept; a failure throws and keeps nothing, so
 * the next call tries again.
 */
#include "build_tree.h"

#include <fstream>
#include <stdexcept>

namespace hu::testing {

namespace fs = std::filesystem;

const fs::path& BuildFolder() {
  static const fs::path folder = [] {
    std::error_code error;
    const fs::path exe = fs::canonical("/proc/self/exe", error);
    if (error) throw std::runtime_error("the running executable's path is unknown: " + error.message());
    // /b/tests/x gives /b.
    return exe.parent_path().parent_path();
  }();
  return folder;
}

const fs::path& SourceTree() {
  static const fs::path tree = [] {
    const fs::path file = BuildFolder() / "source-tree";
    std::ifstream in(file);
    std::string line;
    // A missing file fails here just as an empty first line does.
    if (!std::getline(in, line) || line.empty())
      throw std::runtime_error(file.string() + " names no source tree: configure the build with CMake");
    return fs::path(line);
  }();
  return tree;
}

fs::path BuildProgram(const std::string& name) { return BuildFolder() / "bin" / name; }

fs::path DeviceImage() { return BuildFolder() / "device"; }

fs::path ImageTexts() { return BuildFolder() / "image-texts"; }

}  // namespace hu::testing
