// The home screen end to end: the window server, the MCU simulator and the shell as real
// processes, watched through screenshots and the simulator's frame log, driven with winctl.
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::PauseBetweenPresses;
using e2e::WaitUntil;

constexpr const char* kPoll = "< 55 02 10 01 ED";
constexpr const char* kHomeReport = "< 55 03 10 20 01";
constexpr const char* kRadioKey = "< 55 04 10 41 01 02 A8";

class HomeEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    StartDevice("hu-home");
    ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "home entered, the shell's window in front";
  }
};

TEST_F(HomeEndToEnd, HomeScreenAppearsOnceTheMcuEntersHomeAndThePollStops) {
  ASSERT_TRUE(WaitUntil([&] { return LogCount(kPoll) > 0; })) << "the shell polls the MCU";
  ASSERT_TRUE(WaitUntil([&] { return LogCount("> 55 1D 10 00") > 0; })) << "the MCU answers with its status";
  // The shell reports home once it took the status frame and the mode after it; a poll still
  // running would follow that report every 100 ms for as long as the rest of the test runs.
  const auto pollsAfterHome = [&] {
    const std::vector<std::string> lines = LogLines();
    const auto home = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind(kHomeReport, 0) == 0; });
    return home == lines.end() ? -1 : static_cast<int>(std::count(home, lines.end(), kPoll));
  };
  ASSERT_TRUE(WaitUntil([&] { return pollsAfterHome() >= 0; })) << "home reported";

  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); })) << "the launcher shows";
  const hu::Surface shot = Shot();
  EXPECT_GT(Match(shot, MAIN_PICTURE("dvd_up"), 30, 24), 0.95);
  EXPECT_GT(Match(shot, MAIN_PICTURE("navipath_up"), 591, 207), 0.95);
  EXPECT_GT(Match(shot, MAIN_PICTURE("caption2"), 404, 179), 0.95) << "the radio's caption";
  EXPECT_GT(Match(shot, MAIN_PICTURE("page1_dn"), 300, 418), 0.95) << "page 1's button is down";

  HBITMAP wallpaper = SHRELoadBgBmp();
  const hu::Surface bare = hu::gdi::BitmapSurface(wallpaper);
  DeleteObject(wallpaper);
  EXPECT_NE(shot.Row(470)[190] & 0xFFFFFF, bare.Row(470)[190] & 0xFFFFFF) << "the bottom bar lies over the wallpaper";

  // The clock shows one of its digit pictures at each place within a tick or two.
  ASSERT_TRUE(WaitUntil([&] {
    const hu::Surface now = Shot();
    for (char16_t d = u'0'; d <= u'9'; ++d) {
      std::u16string path = u"\\ResidentFlash2\\app\\UI800480\\main\\clock";
      path += d;
      path += u".bmp";
      if (Match(now, path.c_str(), 135, 405) > 0.95) return true;
    }
    return false;
  })) << "the minute's units digit";

  ASSERT_EQ(McuCtl({"volume", "25"}), 0);
  EXPECT_TRUE(WaitUntil([&] {
    const hu::Surface now = Shot();
    return Match(now, u"\\ResidentFlash2\\app\\UI800480\\volume\\num2.bmp", 230, 430) > 0.95 &&
           Match(now, u"\\ResidentFlash2\\app\\UI800480\\volume\\num5.bmp", 250, 430) > 0.95;
  })) << "the volume indicator shows 25";
  EXPECT_EQ(pollsAfterHome(), 0) << "the first status frame ends the poll";
}

TEST_F(HomeEndToEnd, RadioIconTapSendsTheRadioKeyAndPagesTurn) {
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); }));
  PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "479", "94"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kRadioKey) == 1; })) << "55 04 10 41 01 02 A8 on the line";

  // Back home, then the page buttons and a swipe turn the pages. The MCU answered the key with
  // the radio mode, whose screen is in front until home has been entered again.
  ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 02") == 1; })) << "the radio mode";
  ASSERT_EQ(McuCtl({"mode", "1"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 01") == 2; })) << "home again";
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); })) << "the launcher shows";
  PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "425", "444"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("btmusic_up"), 30, 24); })) << "page 2";
  EXPECT_TRUE(Shows(MAIN_PICTURE("page2_dn"), 390, 418));
  PauseBetweenPresses();
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("logo_up"), 30, 24); })) << "page 3";
  PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "335", "444"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); })) << "back on page 1";
}

// Held past the long press, the DVD icon follows the finger onto the iPod icon and the two swap
// places; the order is saved at once, so a restarted shell reads it and draws it.
TEST_F(HomeEndToEnd, LongPressDragSwapsTwoIconsAndTheOrderOutlivesARestart) {
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); })) << "the launcher shows";
  const int keys = LogCount("< 55 04 10 41");
  PauseBetweenPresses();

  const int pressX = 105, pressY = 94;  // the DVD icon's middle; the iPod icon's is 187 px right
  ASSERT_EQ(Winctl({"press", std::to_string(pressX), std::to_string(pressY)}), 0);
  // The long press counts from the moment the shell took the press, which it shows.
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_dn"), 30, 24); })) << "the icon is down";
  // The first step stays inside the pressed icon: once the long press has passed, that starts the
  // drag and the icon follows the finger (before, the shell lets a move be). Every step is over
  // the 10 px the finger may tremble.
  ASSERT_TRUE(WaitUntil([&] {
    return Winctl({"move", std::to_string(pressX + 15), std::to_string(pressY)}) == 0 &&
           Shows(MAIN_PICTURE("dvd_dn"), 30 + 15, 24);
  })) << "the icon follows the finger once held";
  for (int x = pressX + 35; x < pressX + 187; x += 20)
    ASSERT_EQ(Winctl({"move", std::to_string(x), std::to_string(pressY)}), 0);
  ASSERT_EQ(Winctl({"move", std::to_string(pressX + 187), std::to_string(pressY)}), 0);
  ASSERT_EQ(Winctl({"release", std::to_string(pressX + 187), std::to_string(pressY)}), 0);

  const fs::path config = Device() / "ResidentFlash" / "config" / "config.ini";
  const auto savedOrder = [&] {
    std::ifstream in(config);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("index=", 0) == 0) return line.substr(0, line.find_last_not_of("\r\n") + 1);
    return std::string();
  };
  EXPECT_TRUE(WaitUntil([&] { return savedOrder() == "index={2,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19}"; }))
      << "saved: " << savedOrder();
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("ipod_up"), 30, 24); })) << "swapped on screen";
  EXPECT_EQ(LogCount("< 55 04 10 41"), keys) << "a drop fires neither icon";

  // The ignition goes off and on again: the MCU tells the shell its mode only after power-up.
  ASSERT_EQ(McuCtl({"power", "off"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 03 00") == 1; }));
  EndShell();
  ASSERT_EQ(McuCtl({"power", "on"}), 0);
  StartShell();
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("ipod_up"), 30, 24); })) << "the restarted launcher";
  const hu::Surface shot = Shot();
  EXPECT_GT(Match(shot, MAIN_PICTURE("dvd_up"), 217, 24), 0.95);
  EXPECT_GT(Match(shot, MAIN_PICTURE("radio_up"), 404, 24), 0.95) << "the others stay";
}

}  // namespace
