// The device's dev/ folder, where its drivers' files and the MCU simulator's pty, socket and
// video switch live: that of HU_ROOT, else of the running unit's device in the build tree that
// holds this program.
#pragma once

#include <filesystem>

namespace winserver {

std::filesystem::path DeviceDevFolder();

}  // namespace winserver
