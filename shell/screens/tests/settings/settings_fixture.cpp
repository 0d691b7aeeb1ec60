/*
 * Prepares the device files and shared globals the settings screens start from, and reads back
 * what they show and store. SetUp puts the globals and config.ini at their defaults before a test
 * adds its own skins, and TearDown frees the records and the wallpaper, which would otherwise
 * carry over to the next test. Skins are made of one-colour pictures whose colours follow from an
 * index. The reading side relies on this: it samples a pixel and compares it with the same colour
 * functions, so the order of the button lists matters to both sides.
 */
#include "settings_fixture.h"

#include "platform/testing/test_bitmaps.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/shell_config.h"
#include "skin/skin_doc.h"

#include <fstream>
#include <sstream>

namespace settings_test {

// Reads in binary mode, so picture bytes come back unchanged. A missing file gives an empty
// string, not an error.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// One skin file of several sections: each written alone first, then joined.
void JoinSections(const std::filesystem::path& folder, const std::vector<std::string>& parts, const std::string& file) {
  std::string sections;
  for (const std::string& part : parts) {
    const std::string text = ReadFile(folder / part);
    // Takes what lies between the first opening tag, whose length is 6, and the last closing one.
    // Both tags must be present in each part.
    const size_t begin = text.find("<skin>") + 6, end = text.rfind("</skin>");
    sections += text.substr(begin, end - begin);
    // The parts are only steps on the way; removing them leaves the joined file alone in the
    // folder.
    std::filesystem::remove(folder / part);
  }
  std::ofstream(folder / file) << "<skin>" << sections << "</skin>";
}

}  // namespace

// Built once and never changed, so addresses into the list stay valid. A button's index picks its
// colours: 0 to 4 are the upper arrows, 5 to 9 the lower ones, 10 to 16 the rest. "am" and "pm"
// share one id and both "second" arrows share one name, so a search finds the first of each pair.
const std::vector<TimeButton>& TimeButtons() {
  static const std::vector<TimeButton> buttons = [] {
    std::vector<TimeButton> list;
    const char* names[] = {"year", "month", "day", "hour", "minute"};
    const int upIds[] = {20001, 20002, 20003, 20007, 20008};
    const int downIds[] = {20004, 20005, 20006, 20009, 20010};
    const int left[] = {111, 238, 366, 494, 626};
    for (int i = 0; i < 5; ++i) list.push_back({names[i], upIds[i], {left[i], 180, left[i] + 64, 232}});
    for (int i = 0; i < 5; ++i) list.push_back({names[i], downIds[i], {left[i], 290, left[i] + 64, 342}});
    list.push_back({"12h", 20013, {60, 384, 160, 440}});
    list.push_back({"24h", 20014, {172, 384, 272, 440}});
    list.push_back({"am", 10201, {330, 384, 420, 440}});
    list.push_back({"pm", 10201, {430, 384, 520, 440}});
    list.push_back({"ok", 20011, {600, 384, 760, 440}});
    list.push_back({"second", 3409, {700, 180, 760, 232}});
    list.push_back({"second", 20012, {700, 290, 760, 342}});
    return list;
  }();
  return buttons;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

RECT Moved(RECT r, POINT by) {
  OffsetRect(&r, by.x, by.y);
  return r;
}

// Borrows the bitmap; the caller still owns it. The old object is selected back before the context
// is deleted, so that the bitmap is free to be deleted or selected elsewhere.
COLORREF Colour(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, 0, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

void SettingsFixture::SetUp() {
  SystemFixture::SetUp();
  g_nWallpaper = 0;
  g_nLogoIndex = 100;
  g_bBtTestMode = FALSE;
  WriteConfig(0, 100);
}

// The base class is torn down first, then the globals it does not know are freed. Clearing
// g_hWallpaper keeps the next TearDown from deleting the same bitmap twice.
void SettingsFixture::TearDown() {
  SystemFixture::TearDown();
  DeleteSkinRecord(g_pSettingSkin);
  DeleteSkinRecord(g_pResetSkin);
  DeleteSkinRecord(g_pSystemPageSkin);
  DeleteSkinRecord(g_pTimeSkin);
  DeleteSkinRecord(g_pLogoSkin);
  if (g_hWallpaper) DeleteObject(g_hWallpaper);
  g_hWallpaper = nullptr;
}

void SettingsFixture::WriteSettingsSkin() {
  const std::filesystem::path folder = Root() / "ResidentFlash2/app/UI800480/setting";
  TestSkin(Root(), "setting", "setting").Image("top", 800, 480, kScreenTop).Write("part1.xml");
  // The dialog's buttons take colours 20 and 21, well apart from the page's 0 to 6, so a sampled
  // button cannot be taken for one of the page's.
  TestSkin reset(Root(), "setting", "reset");
  reset.Button("resetok", 16008, kResetOk, Up(20), Down(20));
  reset.Button("resetcancel", 16009, kResetCancel, Up(21), Down(21));
  reset.Image("background", 723, 261, kResetPanel).Write("part2.xml");
  TestSkin page(Root(), "setting", "system");
  for (size_t i = 0; i < PageButtons().size(); ++i) {
    const PageButton& b = PageButtons()[i];
    page.Button(b.name, b.id, b.rc, Up(static_cast<int>(i)), Down(static_cast<int>(i)));
  }
  page.Image("background", 760, 390, kSystemPanel).Write("part3.xml");
  JoinSections(folder, {"part1.xml", "part2.xml", "part3.xml"}, "SETTING.xml");
}

void SettingsFixture::WriteTimeSkin() {
  TestSkin skin(Root(), "setting", "time");
  for (size_t i = 0; i < TimeButtons().size(); ++i) {
    const TimeButton& b = TimeButtons()[i];
    skin.Button(b.name, b.id, b.rc, Up(static_cast<int>(i)), Down(static_cast<int>(i)));
  }
  skin.Image("background", 760, 390, kSystemPanel).Image("top", 800, 480, kScreenTop);
  // The digits are 15 pixels wide, the step FieldShown() uses to go from one to the next.
  for (int d = 0; d <= 9; ++d) skin.Image("num" + std::to_string(d), 15, 22, Digit(d));
  skin.Write("time.xml");
}

void SettingsFixture::WriteWallpaper(int i) {
  WriteBmp(Root() / ("ResidentFlash2/app/skin/skin" + std::to_string(i) + ".bmp"), 800, 480, WallpaperColor(i));
}

// Replaces the whole file, so anything a screen stored before is lost.
void SettingsFixture::WriteConfig(int wallpaper, int logo) {
  std::ofstream(Root() / "ResidentFlash/config/config.ini")
      << "[language]\nlan=0\n[setting]\nmainbmpindex=" << wallpaper << "\nlogo=" << logo << "\n";
}

std::string SettingsFixture::Config() const { return ReadFile(Root() / "ResidentFlash/config/config.ini"); }

int SettingsFixture::ConfigInt(const std::string& key) const {
  const std::string config = Config();
  // The newline in front ties the match to the start of a line, so a key that merely ends in the
  // same letters is not taken. For "logo" the value starts 4 + 2 characters further on, past the
  // newline and the equals sign.
  const size_t at = config.find("\n" + key + "=");
  return at == std::string::npos ? -1 : std::stoi(config.substr(at + key.size() + 2));
}

void SettingsFixture::SetClock(int year, int month, int day, int hour, int minute) {
  // Zeroing the structure is what puts seconds and milliseconds at 0.
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  ASSERT_TRUE(SetLocalTime(&t));
}

SYSTEMTIME SettingsFixture::Clock() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

// Reads the digits from left to right at the middle of each 15-pixel cell. For the year, which
// starts at 113, the samples are at 120, 135, 150 and 165, and 2024 builds up as 2, 20, 202, 2024.
// One cell without a digit colour makes the whole field -1.
int SettingsFixture::FieldShown(TimeField field) {
  int value = 0;
  for (int i = 0; i < kFieldDigits[field]; ++i) {
    const uint32_t pixel = At(kFieldLeft[field] + 15 * i + 7, 260);
    int digit = -1;
    for (int d = 0; d <= 9; ++d)
      if (pixel == Pixel(Digit(d))) digit = d;
    if (digit < 0) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// Goes by command and touches the first button that has it; an unknown command fails the test but
// lets it run on.
void SettingsFixture::TouchTime(int id) {
  for (const TimeButton& b : TimeButtons()) {
    if (b.id != id) continue;
    const POINT p = Centre(b.rc);
    Tap(p.x, p.y);
    return;
  }
  ADD_FAILURE() << "no button " << id;
}

}  // namespace settings_test
