// The MCU simulator stands in for the car's MCU and links nothing of the shell, so it keeps its
// own list of the modes the shell has a screen or program for: this holds that list to the
// shell's mode table.
#include "shell/core/base/ShellModes.h"
#include "shell/core/home/HomeModeTable.h"
#include "sim/mcu/McuModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SimulatorModes, TheSimulatorEntersExactlyTheModesTheShellShowsSomethingFor) {
  for (int mode = 0; mode < 256; ++mode) {
    mcusim::McuModel mcu;
    std::string reply;
    mcu.OnControl({"mode", std::to_string(mode)}, &reply);
    const ModeEntry* entry = FindModeEntry(mode);
    // The media modes show the media browser, which follows the media notifications.
    const bool shows = entry && (entry->target != ModeTarget::Nothing || IsMediaMode(mode));
    EXPECT_EQ(reply.rfind("ok", 0) == 0, shows) << "mode " << mode << ": " << reply;
  }
}

}  // namespace
