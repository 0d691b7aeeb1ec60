// The shell state the main window keeps for every screen, as the shell starts.
#include "shell/core/base/ShellState.h"

#include <gtest/gtest.h>

namespace {

// The MCU reports the backlight only when it changes it: until then the screen is lit and every
// screen takes touches.
TEST(ShellState, TheBacklightIsOnUntilTheMcuTurnsItOff) { EXPECT_EQ(g_BacklightStatus, 1); }

}  // namespace
