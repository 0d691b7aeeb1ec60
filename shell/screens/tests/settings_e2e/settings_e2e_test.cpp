// The settings screens end to end: the window server, the MCU simulator, the shell and the phone
// program as real processes on a copy of the device image; the finger is winctl, and the frame
// log, the screenshots, the settings file and the boot-picture device show what came of it.
#include "hu/text.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/screen_e2e.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Frame;
using e2e::PauseBetweenPresses;
using e2e::SkinPicture;
using e2e::WaitUntil;
using shell_test::McuFrame;

std::u16string Numbered(const std::u16string& stem, int n) { return stem + hu::FromUtf8(std::to_string(n)) + u".bmp"; }
const std::string kBeep = Frame(McuFrame(0x05));
std::string SettingKey(BYTE key, BYTE value) { return Frame(McuFrame(0x41, {11, key, value})); }

// The time frame's bytes after its command: year (2), month, day, hour, minute, second.
std::vector<int> TimeOf(const std::string& frame) {
  std::istringstream bytes(frame);
  std::vector<int> values;
  for (std::string hex; bytes >> hex;) values.push_back(std::stoi(hex, nullptr, 16));
  return std::vector<int>(values.begin() + 4, values.end() - 1);
}

// A number of the settings file as the shell wrote it; -1 when it is missing.
int ConfigInt(const fs::path& device, const std::string& key) {
  std::ifstream in(device / "ResidentFlash/config/config.ini");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
  return -1;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The title bar's clock as a screen shows it, pixel for pixel.
using Face = std::vector<uint32_t>;
Face ClockFace(const hu::Surface& shot) {
  Face face;
  for (int y = 0; y < 60 && y < shot.height; ++y)
    for (int x = 560; x < 680 && x < shot.width; ++x) face.push_back(shot.Row(y)[x] & 0xFFFFFF);
  return face;
}

// The clock's text is centred and its digits are of one width: the hours lie left of the
// colon's place and the minutes right of it, wherever the text stands.
Face Columns(const Face& face, int from, int to) {
  Face part;
  for (size_t row = 0; row < face.size() / 120; ++row)
    part.insert(part.end(), face.begin() + row * 120 + from, face.begin() + row * 120 + to);
  return part;
}
Face Hours(const Face& face) { return Columns(face, 0, 52); }
Face Minutes(const Face& face) { return Columns(face, 68, 120); }

std::u16string PhonePicture(const std::u16string& name) { return SkinPicture(u"bt", name); }

class SettingsEndToEnd : public e2e::ScreenEndToEnd {
protected:
  void SetUp() override { StartAtHome("hu-settings"); }
  void EnterSettings() {
    Enter(MODE_SETTINGS);
    ASSERT_TRUE(WaitForPictures({{SkinPicture(u"setting", u"set4_dn"), 60, 176}})) << "the page, the key beep on";
  }
  // The digit of the device's pictures stem0..stem9 that best matches the screen at (x, y).
  static int DigitAt(const hu::Surface& shot, const std::u16string& stem, int x, int y) {
    int best = -1;
    double bestMatch = 0;
    for (int d = 0; d <= 9; ++d) {
      const double match = Match(shot, Numbered(stem, d).c_str(), x, y);
      if (match > bestMatch) {
        bestMatch = match;
        best = d;
      }
    }
    return best;
  }
  void ShowThePhone() {
    Enter(MODE_PHONE);
    EXPECT_TRUE(WaitForPictures({{PhonePicture(u"dial_dn"), 10, 405}})) << "the phone's screen";
  }
  // The phone program's clock, read once two shots agree on it.
  Face SettledClockFace() {
    Face face;
    EXPECT_TRUE(WaitUntil([&] { return std::exchange(face, ClockFace(Shot())) == face; })) << "the phone's clock";
    return face;
  }
  // The phone program's screen and the faces of its clock with the colon on and off: its text is
  // centred, so each shows the digits elsewhere.
  std::set<Face> PhoneClockFaces() {
    ShowThePhone();
    std::set<Face> faces;
    EXPECT_TRUE(WaitUntil([&] {
      faces.insert(SettledClockFace());
      return faces.size() >= 2;
    })) << "the colon blinks";
    return faces;
  }
  // The hour stepped on the time-setting screen from the settings page, then OK; time holds the
  // time command's year (2 bytes), month, day, hour, minute and second.
  void StepTheHour(std::vector<int>& time) {
    EnterSettings();
    ASSERT_EQ(TapCentre(60, 96, 340, 64), 0);  // Date and Time
    ASSERT_TRUE(WaitForPictures({{SkinPicture(u"time", u"24h_dn"), 172, 384}})) << "the time screen";
    const std::u16string digit = u"\\ResidentFlash2\\app\\UI800480\\time\\num";
    const auto shownHour = [&] {
      const hu::Surface shot = Shot();
      return DigitAt(shot, digit, 511, 249) * 10 + DigitAt(shot, digit, 526, 249);
    };
    const int newHour = (shownHour() + 1) % 24;
    PauseBetweenPresses();
    ASSERT_EQ(TapCentre(494, 180, 64, 52), 0);  // hour +
    ASSERT_TRUE(WaitUntil([&] { return shownHour() == newHour; }));
    PauseBetweenPresses();
    const size_t mark = LogMark();
    ASSERT_EQ(TapCentre(600, 384, 160, 56), 0);  // OK
    ASSERT_TRUE(WaitUntil([&] {
      for (const std::string& frame : ShellFramesSince(mark))
        if (frame.rfind("55 09 10 07 ", 0) == 0) time = TimeOf(frame);
      return !time.empty();
    })) << "the time command";
    EXPECT_EQ(time[4], newHour) << "the MCU has the hour set";
  }
  // The share of r's pixels that the screen shows as the picture has them at the same place.
  static double Like(const hu::Surface& shot, const char16_t* picture, const RECT& r) {
    HBITMAP bitmap = SHLoadDIBitmap(picture);
    const hu::Surface image = hu::gdi::BitmapSurface(bitmap);
    DeleteObject(bitmap);
    int same = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x, ++all) same += (shot.Row(y)[x] & 0xFFFFFF) == (image.Row(y)[x] & 0xFFFFFF);
    return all ? static_cast<double>(same) / all : 0.0;
  }
};

// --- the settings page's switches and the factory reset

TEST_F(SettingsEndToEnd, EachSwitchSendsOneFrameWithItsInvertedState) {
  EnterSettings();
  struct Switch {
    const char* picture;
    int left, top;
    BYTE key;
    bool keyBeepAfter;  // the key beep is on after this switch
  };
  // From the MCU's defaults: the key beep on, the others off; the key beep last.
  const Switch switches[] = {{"set1", 60, 256, 26, true},
                             {"set2", 420, 256, 19, true},
                             {"set3", 60, 336, 20, true},
                             {"loud", 420, 176, 9, true},
                             {"set4", 60, 176, 10, false}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.picture);
    const bool on = std::string(s.picture) != "set4";
    size_t mark = LogMark();
    ASSERT_EQ(TapCentre(s.left, s.top, 340, 64), 0);
    EXPECT_TRUE(WaitUntil([&] {
      return ShellFramesSince(mark) == std::vector<std::string>{kBeep, SettingKey(s.key, on)};
    })) << "the beep of the press, then the switch's new state";
    const std::u16string down = SkinPicture(u"setting", hu::FromUtf8(std::string(s.picture) + "_dn"));
    EXPECT_TRUE(WaitUntil([&] { return (Match(Shot(), down.c_str(), s.left, s.top) > 0.95) == on; }));
    PauseBetweenPresses();
    mark = LogMark();
    ASSERT_EQ(TapCentre(s.left, s.top, 340, 64), 0);
    const std::vector<std::string> back = s.keyBeepAfter ? std::vector<std::string>{kBeep, SettingKey(s.key, !on)}
                                                         : std::vector<std::string>{SettingKey(s.key, !on)};
    EXPECT_TRUE(WaitUntil([&] { return ShellFramesSince(mark) == back; })) << "and back";
    PauseBetweenPresses();
  }
}

TEST_F(SettingsEndToEnd, TheFactoryResetWithEverySettingAtItsDefaultSendsOnlyTheMcusReset) {
  EnterSettings();
  ASSERT_EQ(TapCentre(420, 96, 340, 64), 0);  // Factory Reset
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"setting", u"resetpanel"), 40, 116}})) << "the question";
  const std::string config = ReadAll(Device() / "ResidentFlash/config/config.ini");
  PauseBetweenPresses();
  const size_t mark = LogMark();
  ASSERT_EQ(TapCentre(40 + 130, 116 + 188, 200, 60), 0);  // Reset
  EXPECT_TRUE(WaitUntil([&] {
    return ShellFramesSince(mark) == std::vector<std::string>{kBeep, SettingKey(0x30, 0)};
  }));
  EXPECT_TRUE(WaitUntil([&] { return !Shows(SkinPicture(u"setting", u"resetpanel").c_str(), 40, 116); })) << "closed";
  // The next touch's frames follow the reset's directly: the reset sent nothing more.
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(60, 256, 340, 64), 0);  // a switch
  EXPECT_TRUE(WaitUntil([&] {
    return ShellFramesSince(mark) == std::vector<std::string>{kBeep, SettingKey(0x30, 0), kBeep, SettingKey(26, 1)};
  }));
  EXPECT_EQ(ReadAll(Device() / "ResidentFlash/config/config.ini"), config);
  EXPECT_FALSE(fs::exists(Device() / "dev/DSK9")) << "the default boot picture is not written again";
}

// --- the clock, from the time-setting screen to the MCU, the home screen and the phone program

TEST_F(SettingsEndToEnd, TheClockSetOnTheTimeScreenReachesTheMcuTheHomeClockAndThePhoneProgram) {
  // The phone program's clock keeps its minutes and shows another hour once the hour is stepped;
  // should the minute turn meanwhile, the hour is stepped once more.
  bool phoneFollowed = false;
  for (int attempt = 0; attempt < 3 && !phoneFollowed; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::set<Face> before = PhoneClockFaces();
    std::vector<int> time;
    ASSERT_NO_FATAL_FAILURE(StepTheHour(time));
    if (attempt == 0) {
      // The home screen's clock, within its half-second tick; the minute may turn meanwhile.
      Enter(MODE_HOME);
      const std::u16string clock = u"\\ResidentFlash2\\app\\UI800480\\main\\clock";
      EXPECT_TRUE(WaitUntil([&] {
        const hu::Surface shot = Shot();
        const int shown = DigitAt(shot, clock, 25, 405) * 10 + DigitAt(shot, clock, 55, 405);
        return shown == time[4] || (time[5] == 59 && shown == (time[4] + 1) % 24);
      })) << "the home clock";
    }
    // The phone program's clock shows the new hour within its tick, unless the minute turns first.
    ShowThePhone();
    // A face with the colon as one before shows its minutes where that one did.
    EXPECT_TRUE(WaitUntil([&] {
      const Face after = SettledClockFace();
      for (const Face& face : before)
        if (Minutes(after) == Minutes(face)) return phoneFollowed = Hours(after) != Hours(face);
      return true;
    }));
  }
  EXPECT_TRUE(phoneFollowed) << "the phone program's clock";
}

// --- the wallpaper behind the phone program's screen

TEST_F(SettingsEndToEnd, AWallpaperChosenInTheShellShowsBehindThePhoneProgramsScreen) {
  // Right of the dial pad's panel the phone's screen lets the wallpaper through.
  constexpr RECT kBesidePad{620, 100, 790, 380};
  Enter(MODE_PHONE);
  ASSERT_TRUE(WaitUntil([&] { return Like(Shot(), u"\\ResidentFlash2\\app\\skin\\skin0.bmp", kBesidePad) > 0.95; }))
      << "the first wallpaper behind the phone";
  Enter(MODE_WALLPAPER);
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"skin", u"thumb2"), 520, 90}})) << "the wallpaper screen";
  ASSERT_EQ(TapCentre(520, 90, 179, 109), 0);
  ASSERT_TRUE(WaitUntil([&] {
    return Like(Shot(), u"\\ResidentFlash2\\app\\skin\\skin2.bmp", RECT{0, 210, 50, 390}) > 0.95;
  })) << "the preview";
  PauseBetweenPresses();
  ASSERT_EQ(Tap(740, 30), 0);  // Home: the choice is made the shell's
  ASSERT_TRUE(WaitUntil([&] { return ConfigInt(Device(), "mainbmpindex") == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return LogCount(e2e::ReportLine(MODE_HOME)) >= 2; })) << "home again";
  Enter(MODE_PHONE);
  EXPECT_TRUE(WaitUntil([&] { return Like(Shot(), u"\\ResidentFlash2\\app\\skin\\skin2.bmp", kBesidePad) > 0.95; }))
      << "the chosen wallpaper behind the phone";
}

// --- the boot logo on the boot-picture device

TEST_F(SettingsEndToEnd, ABootLogoIsWrittenToTheDeviceByteForByteAndARefusedWriteShowsTheFailure) {
  ASSERT_EQ(Tap(515, 443), 0);  // the launcher's third page
  PauseBetweenPresses();
  ASSERT_EQ(Tap(105, 95), 0);  // Boot Logo
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"logo", u"panel"), 0, 70}})) << "the boot-logo screen";
  ASSERT_EQ(TapCentre(133, 95, 130, 125), 0);  // the second logo
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(420, 405, 180, 62), 0);  // Apply
  ASSERT_TRUE(WaitForPictures({{SkinPicture(u"logo", u"tip1"), 213, 146}})) << "written";
  const fs::path store = Device() / "ResidentFlash2/app/logo";
  std::string expected = ReadAll(store / "logobg.bin").substr(8);
  const std::string logo = ReadAll(store / "0002.bin").substr(8);
  for (size_t row = 0; row < 250; ++row) expected.replace((100 + row) * 1600 + 200 * 2, 800, logo, row * 800, 800);
  EXPECT_EQ(ReadAll(Device() / "dev/DSK9"), expected);
  EXPECT_EQ(ConfigInt(Device(), "logo"), 1);

  std::ofstream(Device() / "dev/DSK9.fault") << "write";
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(270, 95, 130, 125), 0);  // the third logo
  PauseBetweenPresses();
  ASSERT_EQ(TapCentre(420, 405, 180, 62), 0);
  EXPECT_TRUE(WaitForPictures({{SkinPicture(u"logo", u"tip2"), 213, 146}})) << "the failure";
  EXPECT_EQ(ReadAll(Device() / "dev/DSK9"), expected) << "the picture before stays";
  EXPECT_EQ(ConfigInt(Device(), "logo"), 1);
}

}  // namespace
