// Every screen as a driver sees it: the unit's real processes, each screen reached as a person or
// the car would reach it, photographed into the gallery and put to the text check. The launcher,
// the shell's screens without their media, and the settings, in English and in Chinese.
#include "gallery_fixture.h"

#include <map>
#include <string>

namespace gallery {

void Gallery::LauncherStates() {
  const Expect launcher{.shows = LauncherBar(), .designed = {kChineseDate}};
  Photograph("01-home-page1", {"The unit started: the launcher's first page", "the home screen after start-up"},
             launcher);
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("02-home-page2", {"A swipe to the left: the launcher's second page", "winctl swipe 600 200 200 200"},
             launcher);
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("03-home-page3", {"Another swipe to the left: the third page", "winctl swipe 600 200 200 200"}, launcher);
}

TEST_F(Gallery, TheLauncherPages) { LauncherStates(); }

TEST_F(GalleryInChinese, TheLauncherPages) { LauncherStates(); }

namespace {

// A screen as the MCU enters its mode from the home screen, and what the page expects of it.
struct State {
  int mode;
  const char* name;
  const char* driver;
  Expect expect;
  bool opensScreen = true;  // or the home screen stays
};

// A source key without its medium: the MCU changes its mode and the screen before it stays, as
// the design has it.
const char* const kStays = "without its medium the source has no screen to show: the home screen stays, as designed";

}  // namespace

// The shell's screens as the MCU enters their modes, each from the home screen.
void Gallery::ShellStates() {
  const Expect home{.shows = LauncherBar(), .designed = {kChineseDate}, .notes = {kStays}};
  const State states[] = {
      {2, "10-radio", "The radio, from the home screen", {.designed = {kRadioUnitUnderLocal}}},
      {6, "11-dvd-key-no-disc", "The DVD key with no disc in", home, false},
      {7, "12-ipod-none-connected", "The iPod, none connected: its play modes' icons and keys", {}},
      {5,
       "13-avin-no-signal",
       "AV in, with no picture on its input",
       {.shows = {ShowsOneOf("the no-signal sign", {"No Signal", "无信号"})}, .volume = false}},
      {26, "14-usb-key-no-stick", "The USB key with no stick in", home, false},
      {27, "15-sd-key-no-card", "The SD key with no card in", home, false},
      {32,
       "16-audio",
       "The audio page: tone, volume, balance and fader, the equaliser's presets",
       {.shows = {ShowsDigits("the sliders' levels", {690, 90, 745, 430}, 5)}}},
      {18,
       "17-warning",
       "The driving warning, with a Home key in each corner of the title bar",
       {.designed = {{"the warning's words are Chinese in either language", {}}}}},
  };
  for (const State& s : states) {
    if (s.opensScreen) {
      ASSERT_NO_FATAL_FAILURE(EnterScreen(s.mode));
    } else {
      ASSERT_NO_FATAL_FAILURE(GoHome());
      EnterMode(s.mode);
    }
    Photograph(s.name, {s.driver, "from the home screen, the MCU enters mode " + std::to_string(s.mode)}, s.expect);
  }
  ASSERT_NO_FATAL_FAILURE(EnterScreen(40));
  Photograph("40-game", {"The tile game", "the MCU enters mode 40"},
             {.shows = {ShowsTexts("the start prompt", {"祝您玩的愉快，请选择难度"})},
              .volume = false,
              .designed = {{"the start prompt runs on past its box over the board until the next message or deal "
                            "restores the board",
                            {"cut \"祝您玩的愉快"}},
                           {"the start prompt is Chinese in either language", {}}}});

  // Without the navigation program the MCU's question for the map card is answered with the
  // splash's not-found form, over the launcher.
  fs::remove(Device() / "ResidentFlash2" / "Navi" / "Navi.exe");
  const size_t mark = LogMark();
  const std::string game = Front().hwnd;
  ASSERT_EQ(McuCtl({"frame", "55", "03", "10", "07", "05", "E1"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 08 00", mark); })) << "no card, says the shell";
  ASSERT_TRUE(NewFront(game)) << "the splash in front";
  Photograph("18-navi-splash",
             {"Navigation asked for with no navigation program on the unit",
              "Navi.exe removed; the MCU asks for the map card: frame 0x07 {5}, the shell answers 0x08 {0}"});
}

TEST_F(Gallery, TheShellsScreens) { ShellStates(); }

TEST_F(GalleryInChinese, TheShellsScreens) { ShellStates(); }

namespace {

struct Setting {
  int mode;
  const char* name;
  const char* driver;
};

constexpr Setting kSettings[] = {
    {11, "20-settings", "The settings"},
    {34, "21-time", "The calendar"},
    {28, "22-wallpaper", "The wallpapers, their first page"},
    {35, "23-calibration", "The touch calibration's prompt"},
    {36, "24-system", "The system information's code pad"},
    {16, "25-wheel", "The steering-wheel keys, with a Home key in each corner of the title bar"},
};

}  // namespace

// The settings' screens, then the two that open from others: the time setting from the calendar's
// Time button and the boot logos from the launcher's last page.
void Gallery::SettingsStates() {
  const Expect calendar{
      .shows = {ShowsTexts("the month's days", {"1", "28"})},
      .volume = false,
      .designed = {{"the calendar's day numbers are white, Sundays' and Saturdays' red, on light grey cells",
                    {"#FFFFFF on #B7B7B7", "#D21414 on #B7B7B7"}}}};
  const std::map<int, Expect> expects = {
      {11, {.shows = {ShowsOneOf("the key beep's switch", {"ON", "开"})}, .volume = false}},
      {34, calendar},
      {36, {.shows = {ShowsOneOf("the code's prompt", {"Enter password", "请输入密码"})}, .volume = false}},
  };
  for (const Setting& s : kSettings) {
    ASSERT_NO_FATAL_FAILURE(EnterScreen(s.mode));
    const auto expect = expects.find(s.mode);
    Photograph(s.name, {s.driver, "from the home screen, the MCU enters mode " + std::to_string(s.mode)},
               expect == expects.end() ? Expect{} : expect->second);
  }
  ASSERT_NO_FATAL_FAILURE(EnterScreen(34));
  ASSERT_TRUE(TapOpens(615, 111));
  Photograph("26-time-set",
             {"The calendar's Time key: the date and time, with OK in the title bar too",
              "the calendar (mode 34), its button at (615,111)"},
             {.shows = {ShowsDigits("the date's and the time's digits", {100, 240, 700, 280}, 12)}, .volume = false});

  // Home closes both.
  ASSERT_NO_FATAL_FAILURE(GoHome());
  ASSERT_EQ(TapAt(515, 444), 0);
  ASSERT_TRUE(TapOpens(105, 95));
  Photograph("27-boot-logo", {"The launcher's third page, its Boot Logo icon",
                              "the launcher's page button 3, then its icon at (105,95)"});
}

TEST_F(Gallery, TheSettings) { SettingsStates(); }

TEST_F(GalleryInChinese, TheSettings) { SettingsStates(); }

}  // namespace gallery
