// Where a test or a benchmark finds the build it belongs to and the tree it was built from, at run
// time: nothing of either is compiled in, so two clones in different folders build the same objects.
// Tests run from BUILD/tests and benchmarks from BUILD/bench, so the build is the folder above the
// running executable's; the source tree is the one BUILD/source-tree names (CMake writes it when it
// configures). docs/build.md says where each thing is looked for.
#pragma once

#include <filesystem>
#include <string>

namespace hu::testing {

// BUILD: the folder above the one that holds the running executable.
const std::filesystem::path& BuildFolder();

// The tree the build was configured from (BUILD/source-tree).
const std::filesystem::path& SourceTree();

// A program of the build, BUILD/bin/<name>.
std::filesystem::path BuildProgram(const std::string& name);

// The device image as built, BUILD/device (the tests copy it; it stays as built).
std::filesystem::path DeviceImage();

// The image generator's text record, BUILD/image-texts.
std::filesystem::path ImageTexts();

}  // namespace hu::testing
