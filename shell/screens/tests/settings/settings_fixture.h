// The settings screens alone, headless (SystemFixture): their skins written with one-colour
// pictures in the device skin's places, wallpapers and the boot-logo store of the device root,
// the clock set to a given date, and the digits of the time-setting screen read back.
#pragma once

#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/settings_probes.h"
#include "shell/testing/system_fixture.h"

#include <string>
#include <vector>

namespace settings_test {

using namespace system_test;

// Pictures, each of its own colour.
constexpr COLORREF kScreenTop = RGB(30, 36, 44);
constexpr COLORREF kSystemPanel = RGB(52, 64, 76);
constexpr COLORREF kResetPanel = RGB(70, 40, 40);
inline COLORREF Up(int i) { return RGB(20 + 8 * i, 200, 30); }
inline COLORREF Down(int i) { return RGB(20 + 8 * i, 30, 200); }
inline COLORREF Digit(int d) { return RGB(120 + 10 * d, 60, 20); }
inline COLORREF WallpaperColor(int i) { return RGB(10 + 12 * i, 90, 140); }

// The settings page's buttons in list order, with their commands, in the device skin's places.
struct PageButton {
  const char* name;
  int id;
  RECT rc;
};
inline const std::vector<PageButton>& PageButtons() {
  static const std::vector<PageButton> buttons = {
      {"time", 16001, {60, 96, 400, 160}},   {"loud", 16002, {420, 176, 760, 240}},
      {"reset", 16003, {420, 96, 760, 160}}, {"set1", 16004, {60, 256, 400, 320}},
      {"set2", 16005, {420, 256, 760, 320}}, {"set3", 16006, {60, 336, 400, 400}},
      {"set4", 16007, {60, 176, 400, 240}},
  };
  return buttons;
}
// The reset dialog's buttons in its own coordinates; it lies at (40, 116).
constexpr RECT kResetOk{130, 188, 330, 248}, kResetCancel{393, 188, 593, 248};
constexpr POINT kResetAt{40, 116};

// The time-setting screen's buttons: the arrows above and below each field, the forms, OK.
struct TimeButton {
  const char* name;
  int id;
  RECT rc;
};
const std::vector<TimeButton>& TimeButtons();
// The left edge and the number of digits of each field: year, month, day, hour, minute, second.
constexpr int kFieldLeft[] = {113, 255, 383, 511, 643, 667};
constexpr int kFieldDigits[] = {4, 2, 2, 2, 2, 2};
enum TimeField { kYear, kMonth, kDay, kHour, kMinute, kSecond };

POINT Centre(const RECT& r);
std::string ReadFile(const std::filesystem::path& file);
RECT Moved(RECT r, POINT by);
// The colour of a bitmap's first pixel.
COLORREF Colour(HBITMAP bitmap);

class SettingsFixture : public SystemFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // setting\SETTING.xml: the settings section, the reset dialog and the page (section "system").
  void WriteSettingsSkin();
  // setting\time.xml.
  void WriteTimeSkin();
  // Wallpaper i of the device, 800 x 480 of WallpaperColor(i).
  void WriteWallpaper(int i);
  void WriteConfig(int wallpaper, int logo);
  std::string Config() const;
  // A key of config.ini's [setting]; -1 when it is missing.
  int ConfigInt(const std::string& key) const;

  // The device clock at that date and time, the seconds at 0.
  static void SetClock(int year, int month, int day, int hour, int minute);
  static SYSTEMTIME Clock();

  // The number the time-setting screen's digits show in a field; -1 where a digit is missing.
  static int FieldShown(TimeField field);
  // The time-setting screen's button with that command.
  void TouchTime(int id);
};

}  // namespace settings_test
