// A model driven the way mcusim drives it, with every frame it sends read back as a short line
// (decoded with the layouts the shell reads) so that tests compare readable lists.
#pragma once

#include "sim/mcu/McuModel.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace mcusim::test {

using Lines = std::vector<std::string>;

// One frame from the MCU as a line: "radio report p1 b0 s0 8750 [...]", "media item 1 #1 t16 Music", ...
std::string Describe(const Frame& frame);
Lines Describe(const Frames& frames);

// The model on a clock of its own, which only the test moves.
class Mcu {
public:
  // 2024-03-05 10:20:30 local time.
  static std::time_t Start();

  Lines Shell(uint8_t cmd, Bytes data = {}) { return Describe(model.OnShellFrame(Frame{cmd, std::move(data)})); }
  Lines Key(Bytes data) { return Shell(0x41, std::move(data)); }
  // A control command that must succeed.
  Lines Ctl(const std::string& line);
  // A control command and its answer.
  Lines Ctl(const std::string& line, std::string* reply);
  // Moves the clock on by ms.
  Lines Run(int64_t ms);
  // The shell's answer to the MCU entering a mode: the report of that mode.
  Lines Report(int mode) { return Shell(0x20, {static_cast<uint8_t>(mode)}); }

  McuModel model{Start()};
  int64_t now = 0;
};

// One row of a table of keys: control commands and keys that come first, then the key whose
// answer the row gives.
struct KeyCase {
  const char* name;
  std::vector<std::string> setup;
  std::vector<Bytes> before;
  Bytes key;
  Lines answer;
};
void PrintTo(const KeyCase& c, std::ostream* os);
// The answer to the row's key once its commands and keys have gone to mcu.
Lines Answer(Mcu& mcu, const KeyCase& c);

// A scenario file in a fresh temporary folder, removed with the object.
class ScenarioFile {
public:
  explicit ScenarioFile(const std::string& text);
  ~ScenarioFile();
  std::string Path() const { return m_path.string(); }

private:
  std::filesystem::path m_dir, m_path;
};

}  // namespace mcusim::test
