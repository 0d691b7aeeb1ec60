// The home screen on the panel as a driver sees it, end to end: dark while the MCU has the unit
// off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "shell/testing/device_processes.h"

namespace {

using e2e::WaitUntil;

bool Dark(const hu::Surface& shot) {
  return shot.width == hu::screen::kWidth &&
         std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
}

class PanelEndToEnd : public e2e::DeviceProcesses {};

// The screen goes black with the power and the launcher is there again with it: the shell went on
// running meanwhile.
TEST_F(PanelEndToEnd, ThePanelIsDarkWhileTheUnitIsOff) {
  StartDevice("hu-panel");
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); })) << "the launcher shows";
  ASSERT_EQ(McuCtl({"power", "off"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Dark(Shot()); })) << "the panel goes dark";
  ASSERT_EQ(McuCtl({"power", "on"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); })) << "the launcher again";
}

}  // namespace
