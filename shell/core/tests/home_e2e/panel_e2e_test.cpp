// The home screen on the panel as a driver sees it, end to end: dark while the MCU has the unit
// off, and in a desktop window twice the panel's size, a click where a finger would touch.
#include "platform/testing/xvfb_desktop.h"
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using e2e::PauseBetweenPresses;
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

// HU_SCALE=2: the window is 1600 x 960, and a click on the page-2 button's doubled place (the
// button's 425, 444 on the panel) turns the launcher's page, which the screenshot, still the
// panel's 800 x 480, shows.
TEST_F(PanelEndToEnd, AClickInAWindowTwiceThePanelsSizeTurnsTheLaunchersPage) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video start on a desktop loads the desktop's libraries, which lose blocks the leak check
  // then names; the headless screen runs under the sanitizers everywhere else.
  GTEST_SKIP() << "the desktop libraries SDL loads leak";
#endif
  MakeDevice("hu-scaled");
  const hu::testing::XvfbDesktop desktop(m_dir, 1920, 1080);
  if (!desktop.Running()) GTEST_SKIP() << "no Xvfb or xdotool";
  m_env.push_back(desktop.Setting());
  m_env.push_back("HU_SCALE=2");
  m_display = "sdl";
  StartPrograms();
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); })) << "the launcher shows";
  ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "home entered, the shell's window in front";
  const std::string window = desktop.ShownWindow("head unit");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(desktop.WindowSize(window), "1600x960");
  PauseBetweenPresses();
  ASSERT_EQ(desktop.Xdotool("mousemove --window " + window + " 850 888 click 1"), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("btmusic_up"), 30, 24); })) << "page 2";
  EXPECT_TRUE(Shows(MAIN_PICTURE("page2_dn"), 390, 418));
}

}  // namespace
