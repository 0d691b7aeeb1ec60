// The system screens end to end: the window server, the MCU simulator and the shell as real
// processes on a copy of the device image; the finger is winctl, the wheel keys are the
// simulator's, the card is the sdcard tool's and the touch panel's raw samples are queued with
// winctl.
#include "hu/text.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/screen_e2e.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::PauseBetweenPresses;
using e2e::WaitUntil;
using shell_test::McuFrame;

using e2e::Frame;
using e2e::SkinPicture;
const std::string kBeep = Frame(McuFrame(0x05));

class SystemEndToEnd : public e2e::ScreenEndToEnd {
protected:
  void SetUp() override { StartAtHome("hu-system"); }
  std::string Text(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Registry() { return Text(Device() / "registry.txt"); }
};

// --- the navigation-program browser and the program it chooses

POINT Cell(int k) { return POINT{70 + 135 * (k % 5), 180 + 95 * (k / 5)}; }
std::u16string Navi(const std::u16string& name) { return SkinPicture(u"navi", name); }

TEST_F(SystemEndToEnd, TheBrowserChoosesAProgramOfTheCardWhichTheNavigationModeStartsByItsPathAlone) {
  // A name a shell would take for two commands: the program must be started by its path only.
  const std::string program = "Navi Pro; touch INJECTED.exe";
  const fs::path card = m_dir / "card";
  fs::create_directories(card / "Maps");
  fs::create_directories(card / "Navi");
  fs::create_symlink(e2e::Bin("navisim"), card / "Navi" / program);
  std::ofstream(card / "Navi" / "readme.txt") << "not a program";
  ASSERT_EQ(SdCard({"insert", card.string()}), 0);

  Enter(MODE_NAVI_BROWSER);
  ASSERT_TRUE(WaitForPictures({{Navi(u"dir"), Cell(1).x, Cell(1).y}, {Navi(u"dir"), Cell(2).x, Cell(2).y}}))
      << "[..] (selected, drawn faint), Maps and Navi";
  // A double tap opens the folder.
  const auto opened = [&] { return Match(Shot(), Navi(u"exe").c_str(), Cell(1).x, Cell(1).y) > 0.95; };
  ASSERT_EQ(DoubleTap(Cell(2).x + 45, Cell(2).y + 35), 0);
  ASSERT_TRUE(WaitUntil(opened)) << "the Navi folder: [..] and the program";
  ASSERT_EQ(Tap(Cell(1).x + 45, Cell(1).y + 35), 0);
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(659, 83, 110, 56), 0);  // open
  const fs::path config = Device() / "ResidentFlash/config/config.ini";
  ASSERT_TRUE(WaitUntil([&] { return Text(config).find("softpath=\\SDMMC\\Navi\\" + program) != std::string::npos; }))
      << Text(config);

  Enter(MODE_NAVIGATION);
  ASSERT_TRUE(WaitUntil([&] { return !WindowsTitled("Navigation").empty(); })) << "the card's program runs";
  const std::string pid = WindowsTitled("Navigation").front().pid;
  EXPECT_NE(Text("/proc/" + pid + "/cmdline").find(program), std::string::npos) << "started from the card";
  // What a shell would have made of the name's second command, where the shell and the card are.
  // Other tests make and remove folders there meanwhile: one gone under the walk is passed by.
  for (const fs::path& place : {fs::current_path(), m_dir}) {
    std::error_code gone;
    for (auto entry = fs::recursive_directory_iterator(place, fs::directory_options::skip_permission_denied, gone);
         entry != fs::recursive_directory_iterator(); entry.increment(gone))
      EXPECT_NE(entry->path().filename(), "INJECTED.exe") << entry->path();
  }
  EndProgramsOfTheDevice();
  SdCard({"remove"});
}

// --- wheel keys learned with the MCU simulator

std::u16string Wheel(const std::u16string& name) { return SkinPicture(u"wheel", name); }

TEST_F(SystemEndToEnd, AWheelKeyIsLearnedThroughTheMcusTipsAndItsFunctionCannotBePickedAgain) {
  Enter(MODE_WHEEL);
  ASSERT_TRUE(WaitForPictures({{Wheel(u"start_up"), 80, 168}, {Wheel(u"key0_up"), 70, 250}})) << "the wheel screen";
  const hu::Surface before = Shot();
  size_t mark = LogMark();
  ASSERT_EQ(TapCentre(80, 168, 180, 60), 0);  // Start
  EXPECT_TRUE(WaitUntil([&] {
    return ShellFramesSince(mark) == std::vector<std::string>{kBeep, Frame(McuFrame(0x41, {16, 0x0B}))};
  }));
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(TapCentre(70, 250, 160, 50), 0);  // Vol +, code 10
  EXPECT_TRUE(WaitUntil([&] {
    return ShellFramesSince(mark) == std::vector<std::string>{kBeep, Frame(McuFrame(0x41, {16, 10}))};
  }));
  EXPECT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 45 01") >= 1; })) << "tip 1";
  EXPECT_TRUE(WaitUntil([&] { return Changed(before, Shot(), RECT{50, 115, 750, 148}) > 0.01; })) << "the tip shows";
  ASSERT_EQ(McuCtl({"wheel", "press", "7"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 45 02") >= 1; })) << "tip 2";
  ASSERT_EQ(McuCtl({"wheel", "press", "7"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("> 55 03 10 45 03") >= 1; })) << "tip 3: learned";
  EXPECT_TRUE(WaitForPictures({{Wheel(u"key0_dn"), 70, 250}})) << "the learned function shows down";
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(TapCentre(70, 250, 160, 50), 0);
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(310, 168, 180, 60), 0);  // Stop
  EXPECT_TRUE(WaitUntil([&] {
    return ShellFramesSince(mark) == std::vector<std::string>{kBeep, Frame(McuFrame(0x41, {16, 0x0C}))};
  })) << "the learned function sent nothing; Stop did";
}

// --- the touch calibration from its prompt, with the panel's samples queued by winctl

TEST_F(SystemEndToEnd, TheCalibrationFromItsPromptTakesFiveQueuedPointsAndInstallsThem) {
  Enter(MODE_CALIBRATION_TIP);
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"touchtip", u"calibrate_up"), 200, 300}})) << "the prompt";
  ASSERT_EQ(TapCentre(200, 300, 180, 62), 0);
  // Checked against the image's stored calibration: each point within 80 of it.
  const POINT raw[5] = {{2050, 2040}, {1030, 1020}, {1020, 3080}, {3060, 3070}, {3075, 1030}};
  ASSERT_TRUE(WaitUntil([&] { return Front().className == "Dialog" && Shot().Row(240)[400] == 0xFFFFFFu; }))
      << "the first cross";
  for (const POINT& p : raw) {
    ASSERT_EQ(Winctl({"touchpanel", "push", std::to_string(p.x), std::to_string(p.y)}), 0);
    ASSERT_EQ(Tap(400, 300), 0);
    const std::string queued = (m_dir / "queued.txt").string();
    ASSERT_TRUE(WaitUntil([&] { return Winctl({"touchpanel", "queued"}, queued) == 0 && Text(queued) == "0\n"; }));
    PauseBetweenPresses();
  }
  const std::string installed = (m_dir / "calibration.txt").string();
  ASSERT_TRUE(WaitUntil([&] { return Winctl({"touchpanel", "calibration"}, installed) == 0; }));
  EXPECT_EQ(Text(installed),
            "400 240 2050 2040\n80 48 1030 1020\n80 432 1020 3080\n720 432 3060 3070\n720 48 3075 1030\n");
  EXPECT_NE(Registry().find("\"CalibrationData\"=\"2050,2040 1030,1020 1020,3080 3060,3070 3075,1030 \""),
            std::string::npos);
  const size_t mark = LogMark();
  ASSERT_EQ(Tap(400, 240), 0);
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<std::string> frames = ShellFramesSince(mark);
    return !frames.empty() && frames.front() == Frame(McuFrame(0x41, {1, 13}));
  })) << "the last press goes home";
}

// --- the system information, its code and the test mode

POINT Key(int row, int col) { return POINT{92 + col * 106 + 47, 200 + row * 75 + 30}; }
POINT Digit(int d) { return d == 0 ? Key(1, 4) : d <= 5 ? Key(0, d - 1) : Key(1, d - 6); }

TEST_F(SystemEndToEnd, TheUnitsCodeOpensBothPagesAndTheTestModeIsStored) {
  Enter(MODE_SYSTEM_INFO);
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"system", u"passwordbar"), 72, 116}})) << "the keypad";
  for (int d : {2, 5, 8, 0}) {
    ASSERT_EQ(Tap(Digit(d).x, Digit(d).y), 0);
    PauseBetweenPresses();
  }
  ASSERT_EQ(Tap(Key(1, 5).x, Key(1, 5).y), 0);  // enter
  ASSERT_TRUE(
      WaitForPictures({{SkinPicture(u"system", u"page0"), 600, 380}, {SkinPicture(u"system", u"page1"), 680, 380}}))
      << "the version page";
  const hu::Surface versions = Shot();
  PauseBetweenPresses();
  ASSERT_EQ(Tap(710, 402), 0);  // page 1
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"system", u"btbar"), 65, 107}})) << "the test-mode page";
  EXPECT_GT(Changed(versions, Shot(), RECT{80, 180, 400, 300}), 0.01) << "the versions are gone";
  PauseBetweenPresses();
  ASSERT_EQ(Tap(523, 137), 0);  // the test mode
  EXPECT_TRUE(WaitUntil([&] { return Registry().find("\"SupportedService\"=dword:000000ff") != std::string::npos; }));
  EXPECT_TRUE(WaitForPictures({{SkinPicture(u"system", u"btset"), 475, 118}}));
  PauseBetweenPresses();
  ASSERT_EQ(Tap(523, 137), 0);
  EXPECT_TRUE(WaitUntil([&] { return Registry().find("\"SupportedService\"=dword:000000fc") != std::string::npos; }));
}

// --- the warning and the disc's loading window

TEST_F(SystemEndToEnd, TheWarningAndTheLoadingWindowShow) {
  Enter(MODE_WARNING);
  // The text stands on the panel: most of the panel's picture shows.
  EXPECT_TRUE(WaitUntil([&] { return Match(Shot(), SkinPicture(u"tips", u"warning").c_str(), 170, 180) > 0.8; }))
      << "the warning";
  Enter(MODE_HOME);
  // The loading window shows only while the MCU loads the disc: every frame the screen shows
  // meanwhile is looked at.
  const hu::Surface header = Picture(SkinPicture(u"loading", u"disk").c_str());
  std::vector<hu::Surface> spinner;
  for (int i = 0; i < 12; ++i)
    spinner.push_back(Picture(SkinPicture(u"loading", u"frame" + hu::FromUtf8(std::to_string(i))).c_str()));
  const auto watch = WatchTheScreen([&](const hu::Surface& shot) {
    if (Match(shot, header, 0, 0) <= 0.95) return false;
    for (const hu::Surface& frame : spinner)
      if (Match(shot, frame, 331, 160) > 0.95) return true;
    return false;
  });
  ASSERT_EQ(McuCtl({"disc", "load", "12"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return watch->Seen(); })) << "the disc's header and the spinner";
}

}  // namespace
