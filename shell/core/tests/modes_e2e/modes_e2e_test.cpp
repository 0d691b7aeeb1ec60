// Modes end to end: the window server, the MCU simulator and the shell as real processes; the
// MCU enters modes (`mcusim ctl mode N`) and winctl shows which programs' windows stand where.
#include "platform/testing/taken_pty.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using e2e::PauseBetweenPresses;
using e2e::WaitUntil;

constexpr const char* kHomeReport = "< 55 03 10 20 01";

class ModesEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    StartDevice("hu-modes");
    // Every test starts at home: the MCU's first answer takes the shell there, which it reports.
    ASSERT_TRUE(WaitUntil([&] { return LogCount(kHomeReport) == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "the shell's window in front";
  }
  std::string FrontTitle() { return Front().title; }
};

TEST_F(ModesEndToEnd, TheGameComesToTheFrontOnItsModeAndHomeClosesIt) {
  ASSERT_EQ(Mode(MODE_TILE_GAME), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 28") == 1; })) << "the shell reports mode 40";
  ASSERT_TRUE(WaitUntil([&] { return FrontTitle() == "Lumora"; })) << "the game shows in front";

  ASSERT_EQ(Mode(MODE_HOME), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kHomeReport) == 2; })) << "the shell reports home";
  EXPECT_TRUE(WaitUntil([&] { return WindowsTitled("Lumora").empty(); })) << "home closed the game";
}

// The game's icon is the second of the launcher's third page; the MCU takes its key to mode 40.
// The game's exit button tells the shell the player left: the shell asks the MCU for home.
TEST_F(ModesEndToEnd, TheGameStartsFromItsIconAndItsExitButtonLeadsHome) {
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); })) << "the launcher shows";
  PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "515", "444"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("tilo_up"), 217, 24); })) << "page 3 shows the game";
  PauseBetweenPresses();

  ASSERT_EQ(Winctl({"tap", "292", "94"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 04 10 41 01 26 84") == 1; })) << "the game key";
  EXPECT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 10 28") == 1; })) << "the MCU enters mode 40";
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 28") == 1; })) << "the shell reports mode 40";
  ASSERT_TRUE(WaitUntil([&] { return FrontTitle() == "Lumora"; })) << "the game shows in front";

  ASSERT_EQ(Winctl({"tap", "722", "434"}), 0);  // the game's exit button
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 04 10 41 01 0D 9D") == 1; })) << "the home key";
  EXPECT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 10 01") == 2; })) << "the MCU enters home";
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kHomeReport) == 2; })) << "the shell reports home";
  EXPECT_TRUE(WaitUntil([&] { return WindowsTitled("Lumora").empty(); })) << "the game's window goes";
  EXPECT_TRUE(WaitUntil([&] { return Front().pid == std::to_string(m_orvane->Pid()); })) << "home in front";
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("logo_up"), 30, 24); })) << "the launcher shows again";
}

TEST_F(ModesEndToEnd, NavigationStartsOnceAndARepeatedModeOnlyShowsItAgain) {
  ASSERT_EQ(Mode(MODE_NAVIGATION), 0);
  ASSERT_TRUE(WaitUntil([&] { return FrontTitle() == "Navigation"; })) << "the navigation program shows in front";
  const std::string pid = WindowsTitled("Navigation").at(0).pid;

  ASSERT_EQ(Mode(MODE_HOME), 0);
  ASSERT_TRUE(WaitUntil([&] {
    auto navi = WindowsTitled("Navigation");
    return navi.size() == 1 && !navi[0].visible;
  })) << "home puts it out of sight without ending it";

  for (int repeat = 0; repeat < 2; ++repeat) {
    ASSERT_EQ(Mode(MODE_NAVIGATION), 0);
    ASSERT_TRUE(WaitUntil([&] { return FrontTitle() == "Navigation"; }));
    auto navi = WindowsTitled("Navigation");
    ASSERT_EQ(navi.size(), 1u) << "no second copy";
    EXPECT_EQ(navi[0].pid, pid);
    EXPECT_EQ(navi[0].rect, "0,0,800,480");
  }
}

TEST_F(ModesEndToEnd, TakingTheSdCardOutClosesTheNavigationProgramAndTellsTheMcu) {
  const std::filesystem::path card = m_dir / "card";
  std::filesystem::create_directories(card);
  ASSERT_EQ(SdCard({"insert", card.string()}), 0);
  ASSERT_EQ(Mode(MODE_NAVIGATION), 0);
  ASSERT_TRUE(WaitUntil([&] { return FrontTitle() == "Navigation"; })) << "the navigation program shows in front";

  ASSERT_EQ(SdCard({"remove"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return WindowsTitled("Navigation").empty(); })) << "the navigation program ends";
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 02 10 11 DD") == 1; })) << "the MCU hears of it once";
}

}  // namespace

// The MCU restarts (its simulator killed and started again on a new pty at the same path). The
// number its pty had is taken by another program as soon as the shell lets go of the hung-up
// line, and the shell follows the link the killed MCU left to it; it never keeps that line, and
// the new MCU reaches it, and it answers, at once.
TEST_F(ModesEndToEnd, AnMcuThatRestartedIsReachedAgain) {
  const std::string number = std::filesystem::read_symlink(Device() / "dev" / "COM12").string();
  m_mcu.reset();
  const hu::testing::TakenPty other(number);
  ASSERT_EQ(other.Number(), number) << "another program takes the number";
  ASSERT_TRUE(other.WaitForAnOpen()) << "the shell follows the link the killed MCU left";
  m_mcu = std::make_unique<e2e::Program>(e2e::Bin("mcusim"), std::vector<std::string>{"--log", Log().string()}, m_env);
  ASSERT_TRUE(WaitUntil([&] { return McuCtl({"state"}) == 0; })) << "the new MCU listens";
  const size_t mark = LogMark();
  ASSERT_TRUE(WaitUntil([&] { return Mode(MODE_TILE_GAME) == 0 && Sent('<', "55 03 10 20 28", mark); }))
      << "the shell reports the new MCU's mode";
  EXPECT_TRUE(WaitUntil([&] { return FrontTitle() == "Lumora"; }));
  EXPECT_FALSE(other.Heard()) << "the other program's pty heard nothing";
}
