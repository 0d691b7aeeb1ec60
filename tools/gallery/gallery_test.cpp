// Every screen as a driver sees it: the unit's real processes, each screen reached as a person or
// the car would reach it, photographed into the gallery and put to the text check. The launcher,
// the shell's screens without their media, and the settings, in English and in Chinese.
#include "gallery_fixture.h"

#include <set>
#include <string>

namespace gallery {

void Gallery::LauncherStates() {
  Photograph("01-home-page1", {"The unit started: the launcher's first page", "the home screen after start-up"});
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("02-home-page2", {"A swipe to the left: the launcher's second page", "winctl swipe 600 200 200 200"});
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("03-home-page3", {"Another swipe to the left: the third page", "winctl swipe 600 200 200 200"});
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
};

// A source key without its medium: the MCU changes its mode and the screen before it stays, as
// the design has it.
const char* const kStays = "the home screen stays, as designed: without its medium the source has no screen to show";

}  // namespace

// The shell's screens as the MCU enters their modes, each from the home screen.
void Gallery::ShellStates() {
  const State states[] = {
      {2, "10-radio", "The radio, from the home screen", {kRadioUnitUnderLocal, {}, {}}},
      {6, "11-dvd-key-no-disc", "The DVD key with no disc in", {{}, {kStays}, {}}},
      {7, "12-ipod-none-connected", "The iPod, none connected: its play modes' icons and keys", {}},
      {5, "13-avin-no-signal", "AV in, with no picture on its input", {}},
      {26, "14-usb-key-no-stick", "The USB key with no stick in", {{}, {kStays}, {}}},
      {27, "15-sd-key-no-card", "The SD key with no card in", {{}, {kStays}, {}}},
      {32, "16-audio", "The audio page: tone, volume, balance and fader, the equaliser's presets", {}},
      {18, "17-warning", "The driving warning, with a Home key in each corner of the title bar", {}},
  };
  for (const State& s : states) {
    EnterMode(1);
    EnterMode(s.mode);
    Photograph(s.name, {s.driver, "from the home screen, the MCU enters mode " + std::to_string(s.mode)}, s.expect);
  }
  EnterMode(40);
  Photograph("40-game", {"The tile game", "the MCU enters mode 40"},
             // The game's start prompt runs on past its rectangle over the board by design, until
             // the next message or deal restores the board.
             {{"cut \"祝您玩的愉快"}, {}, {}});

  // Without the navigation program the MCU's question for the map card is answered with the
  // splash's not-found form, over the launcher.
  fs::remove(Device() / "ResidentFlash2" / "Navi" / "Navi.exe");
  const size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"frame", "55", "03", "10", "07", "05", "E1"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 08 00", mark); })) << "no card, says the shell";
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
  // The calendar draws its day numbers white, Sundays' and Saturdays' red, on light grey cells.
  const std::set<std::string> calendarNumbers = {"#FFFFFF on #B7B7B7", "#D21414 on #B7B7B7"};
  for (const Setting& s : kSettings) {
    EnterMode(1);
    EnterMode(s.mode);
    Photograph(s.name, {s.driver, "from the home screen, the MCU enters mode " + std::to_string(s.mode)},
               {s.mode == 34 ? calendarNumbers : std::set<std::string>{}, {}, {}});
  }
  EnterMode(34);
  const std::string calendar = Front().hwnd;
  ASSERT_EQ(TapAt(615, 111), 0);
  ASSERT_TRUE(NewFront(calendar));
  Photograph("26-time-set", {"The calendar's Time key: the date and time, with OK in the title bar too",
                             "the calendar (mode 34), its button at (615,111)"});

  const std::string timeSet = Front().hwnd;
  EnterMode(1);
  ASSERT_TRUE(WaitUntil([&] {
    const std::string front = Front().hwnd;
    return front != calendar && front != timeSet;
  })) << "both closed";
  ASSERT_EQ(TapAt(515, 444), 0);
  const std::string launcher = Front().hwnd;
  ASSERT_EQ(TapAt(105, 95), 0);
  ASSERT_TRUE(NewFront(launcher));
  Photograph("27-boot-logo", {"The launcher's third page, its Boot Logo icon",
                              "the launcher's page button 3, then its icon at (105,95)"});
}

TEST_F(Gallery, TheSettings) { SettingsStates(); }

TEST_F(GalleryInChinese, TheSettings) { SettingsStates(); }

}  // namespace gallery
