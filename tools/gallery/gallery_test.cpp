// Every screen as a driver sees it: the unit's real processes, each screen reached as a person or
// the car would reach it, photographed into the gallery and put to the text check. The launcher,
// the shell's screens without their media, and the settings.
#include <set>
#include <string>

#include "gallery_fixture.h"

namespace gallery {

TEST_F(Gallery, TheLauncherPages) {
  Photograph("01-home-page1", "the unit started: the launcher's first page");
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("02-home-page2", "a swipe to the left on the launcher");
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("03-home-page3", "another swipe to the left");
}

namespace {

struct State {
  int mode;
  const char* name;
  const char* how;
};

}  // namespace

// The shell's screens as the MCU enters their modes, each from the home screen. A source key
// without its medium changes the MCU's mode while the screen before it stays.
TEST_F(Gallery, TheShellsScreens) {
  const State states[] = {
      {2, "10-radio", "from the home screen, the MCU enters the radio (mode 2)"},
      {6, "11-dvd-key-no-disc",
       "from the home screen, the DVD key without a disc: the MCU's mode changes (6), the home screen stays"},
      {7, "12-ipod-none-connected", "from the home screen, the MCU enters the iPod (mode 7), none connected"},
      {5, "13-avin-no-signal", "from the home screen, the MCU enters AV-in (mode 5), no signal"},
      {26, "14-usb-key-no-stick",
       "from the home screen, the USB key without a stick: the MCU's mode changes (26), the home screen stays"},
      {27, "15-sd-key-no-card",
       "from the home screen, the SD key without a card: the MCU's mode changes (27), the home screen stays"},
      {32, "16-audio", "from the home screen, the MCU enters the audio page (mode 32)"},
      {18, "17-warning", "from the home screen, the MCU enters the driving warning (mode 18)"},
  };
  for (const State& s : states) {
    EnterMode(1);
    EnterMode(s.mode);
    Photograph(s.name, s.how, s.mode == 2 ? kRadioUnitUnderLocal : std::set<std::string>{});
  }
  EnterMode(40);
  // The game's start prompt runs on past its rectangle over the board by design, until the next
  // message or deal restores the board.
  Photograph("40-game", "the MCU enters the game (mode 40)", {"cut \"祝您玩的愉快"});

  // Without the navigation program the MCU's question for the map card is answered with the
  // splash's not-found form, over the launcher.
  fs::remove(Device() / "ResidentFlash2" / "Navi" / "Navi.exe");
  const size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"frame", "55", "03", "10", "07", "05", "E1"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 08 00", mark); })) << "no card, says the shell";
  Photograph("18-navi-splash", "no navigation program on the unit; the MCU asks for the map card (0x07 {5})");
}

constexpr State kSettings[] = {
    {11, "20-settings", "the MCU enters the settings (mode 11)"},
    {34, "21-time", "the MCU enters the calendar (mode 34)"},
    {28, "22-wallpaper", "the MCU enters the wallpapers (mode 28)"},
    {35, "23-calibration", "the MCU enters the touch calibration (mode 35)"},
    {36, "24-system", "the MCU enters the system information (mode 36)"},
    {16, "25-wheel", "the MCU enters the wheel keys (mode 16)"},
};

// The settings' screens, then the two that open from others: the time setting from the calendar's
// Time button and the boot logos from the launcher's last page.
void Gallery::SettingsStates(const std::string& language) {
  // The calendar draws its day numbers white, Sundays' and Saturdays' red, on light grey cells.
  const std::set<std::string> calendarNumbers = {"#FFFFFF on #B7B7B7", "#D21414 on #B7B7B7"};
  for (const State& s : kSettings) {
    EnterMode(1);
    EnterMode(s.mode);
    Photograph(s.name, "from the home screen, " + std::string(s.how) + language, {}, Motion::Still,
               s.mode == 34 ? calendarNumbers : std::set<std::string>{});
  }
  EnterMode(34);
  const std::string calendar = Front().hwnd;
  ASSERT_EQ(TapAt(615, 111), 0);
  ASSERT_TRUE(NewFront(calendar));
  Photograph("26-time-set", "the calendar's Time button" + language);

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
  Photograph("27-boot-logo", "the launcher's third page, its Boot Logo icon" + language);
}

TEST_F(Gallery, TheSettings) { SettingsStates(""); }

TEST_F(GalleryInChinese, TheSettings) { SettingsStates(", in Chinese"); }

}  // namespace gallery
