// What the programs asked of the device's drivers (wave-out, kernel I/O controls, the drawing
// library's hooks), one line a call, for tests to read: "waveOutMessage(0x0, 0x412, 640, 0x0)".
#pragma once

#include <string>
#include <vector>

namespace hu::device {

// The calls recorded since the previous take, oldest first; the record starts empty again.
std::vector<std::string> TakeDriverCalls();
// Adds one line (used by the stand-ins).
void RecordDriverCall(std::string line);

// The board's settings in the device image, from which KernelIoControl answers: section
// [loader], keys xldr and eboot, each "major.minor" (0..255 each).
constexpr const char* kBoardSettings = "dev\\board.ini";

}  // namespace hu::device
