// A control line to the MCU simulator of the device, as `mcusim ctl` sends it: to its socket in
// the device root's dev/ (HU_ROOT, else the device image of the build tree that holds this program).
#pragma once

#include <string>

namespace winserver {

// Whether the simulator took the line; its answer is not awaited, so the caller never blocks on it.
bool SendToMcu(const std::string& line);

}  // namespace winserver
