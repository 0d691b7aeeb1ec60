// The navigation-program browser's path: up and open from "\SDMMC", programs told by their
// ending, the path bar's text, and names too long for the path or the stored setting.
#include "platform/testing/temp_device_root.h"
#include "shell/core/base/shell_config.h"
#include "shell/screens/system/BrowserPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kConfigHost = "ResidentFlash/config/config.ini";

// Runs one step from a given path and returns the path afterwards, so a refused step shows as the
// path unchanged. The path is copied into a buffer of the full size first, because the call edits
// it in place. The success flag is optional.
std::u16string Open(std::u16string from, int index, const std::u16string& name, bool* opened = nullptr) {
  BrowserPath path;
  lstrcpynW(path, from.c_str(), BROWSER_PATH_CHARS);
  const BOOL ok = OpenBrowserEntry(path, index, name.c_str());
  if (opened) *opened = ok;
  return path;
}

// The ending has to be wholly lower or wholly upper case, so "readme.Exe" is refused. The name
// before it may be empty, as in ".exe", but the dot is needed.
TEST(BrowserPaths, ProgramsEndInDotExeOrDotEXEOnly) {
  const struct {
    const WCHAR* name;
    BOOL program;
  } cases[] = {{u"NAVI.EXE", TRUE},      {u"navi.exe", TRUE}, {u".exe", TRUE},      {u"readme.Exe", FALSE},
               {u"navi.exe.txt", FALSE}, {u"exe", FALSE},     {u"navi.EXe", FALSE}, {u"", FALSE}};
  for (const auto& c : cases)
    EXPECT_EQ(IsProgramName(c.name), c.program) << std::string(c.name, c.name + lstrlenW(c.name));
}

// Index 0 goes up and other indexes open the name. A path that ends in a program counts as its
// folder: from \SDMMC\Navi\navi.exe, up starts at \SDMMC\Navi and gives \SDMMC, and opening Maps
// gives \SDMMC\Navi\Maps.
TEST(BrowserPaths, UpAndOpenWalkTheCard) {
  const struct {
    std::u16string from;
    int index;
    std::u16string name;
    std::u16string to;
    bool opened;
  } cases[] = {
      {u"\\SDMMC", 0, u"[..]", u"\\SDMMC", false},  // the root has no parent
      {u"\\SDMMC\\Navi", 0, u"[..]", u"\\SDMMC", true},
      {u"\\SDMMC\\Navi\\Maps", 0, u"[..]", u"\\SDMMC\\Navi", true},
      {u"\\SDMMC\\Navi\\navi.exe", 0, u"[..]", u"\\SDMMC", true},  // from a program: its folder's parent
      {u"\\SDMMC\\navi.exe", 0, u"[..]", u"\\SDMMC", true},
      {u"\\SDMMC", 3, u"Navi", u"\\SDMMC\\Navi", true},
      {u"\\SDMMC\\Navi", 2, u"navi.exe", u"\\SDMMC\\Navi\\navi.exe", true},
      {u"\\SDMMC\\Navi\\navi.exe", 1, u"Maps", u"\\SDMMC\\Navi\\Maps", true},  // from the program's folder
      {u"\\SDMMC\\Navi\\old.exe", 2, u"new.exe", u"\\SDMMC\\Navi\\new.exe", true},
      {u"/SDMMC/Navi", 0, u"[..]", u"/SDMMC", true},          // with no '\\' the last '/' counts
      {u"\\SDMMC/Navi", 0, u"[..]", u"\\SDMMC/Navi", false},  // a '\\' comes first, even at 0
  };
  for (const auto& c : cases) {
    bool opened = false;
    EXPECT_EQ(Open(c.from, c.index, c.name, &opened), c.to) << std::string(c.from.begin(), c.from.end());
    EXPECT_EQ(opened, c.opened);
  }
}

// The limit is 259 characters and a closing zero. One more character makes 260, and then nothing
// is appended, not even the separator. The last case has a name that would fill the buffer by
// itself.
TEST(BrowserPaths, APathLongerThan259CharactersIsRefusedWhole) {
  const std::u16string base = u"\\SDMMC\\" + std::u16string(200, u'a');  // 207 characters
  bool opened = false;
  const std::u16string fits(51, u'b');  // 207 + 1 + 51 = 259
  EXPECT_EQ(Open(base, 1, fits, &opened), base + u"\\" + fits);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Open(base, 1, fits + u"b", &opened), base);
  EXPECT_FALSE(opened);
  EXPECT_EQ(Open(base, 1, std::u16string(259, u'c'), &opened), base);
  EXPECT_FALSE(opened);
}

// Up to 19 characters are shown whole. At 20 the text is cut from the front: \SDMMC\Navi\abcdefgh
// loses its first four and the dots take their place, so the text is again 19 long.
TEST(BrowserPaths, ThePathBarShowsTheEndOfALongPath) {
  const struct {
    std::u16string path;
    std::u16string text;
  } cases[] = {
      {u"\\SDMMC", u"\\SDMMC"},
      {u"\\SDMMC\\Navi\\abcdefg", u"\\SDMMC\\Navi\\abcdefg"},  // 19 characters
      {u"\\SDMMC\\Navi\\abcdefgh", u"...MC\\Navi\\abcdefgh"},  // 20: "..." and the last 16
      {u"\\SDMMC\\" + std::u16string(250, u'x'), u"..." + std::u16string(16, u'x')},
  };
  for (const auto& c : cases) {
    WCHAR text[BROWSER_PATH_TEXT_CHARS];
    BrowserPathText(c.path.c_str(), text);
    EXPECT_EQ(std::u16string(text), c.text);
  }
}

TEST(BrowserPaths, AChosenProgramIsStoredOnlyWhenItsPathFitsTheSetting) {
  hu::testing::TempDeviceRoot root;
  // A second section stands before the one that is changed, so the setting has to be found and
  // replaced in a file that holds others.
  root.Write(kConfigHost, "[setting]\r\nlogo=100\r\n[navigation]\r\nsoftpath=\\ResidentFlash2\\Navi\\Navi.exe\r\n");
  // A choice goes to two places, the global path and the settings file, and both are checked.
  ASSERT_TRUE(ChooseNaviProgram(u"\\SDMMC\\Navi\\navi.exe"));
  EXPECT_STREQ(g_szNaviPath, "\\SDMMC\\Navi\\navi.exe");
  EXPECT_NE(root.Read(kConfigHost).find("softpath=\\SDMMC\\Navi\\navi.exe\r\n"), std::string::npos);

  // 255 bytes fit; a name of two-byte characters that needs 256 does not, nor is it cut.
  const std::u16string fits = u"\\SDMMC\\" + std::u16string(244, u'n') + u".exe";
  // 7 + 244 + 4 = 255 bytes, exactly the most that fits.
  ASSERT_TRUE(ChooseNaviProgram(fits.c_str()));
  EXPECT_EQ(std::string(g_szNaviPath).size(), 255u);
  // Only 134 characters, so a check that counted characters and not bytes would let this one
  // through.
  const std::u16string wide = u"\\SDMMC\\" + std::u16string(123, u'导') + u".exe";  // 7 + 246 + 4 bytes
  EXPECT_FALSE(ChooseNaviProgram(wide.c_str()));
  EXPECT_EQ(std::string(g_szNaviPath).size(), 255u) << "the earlier choice stands";
  // The file still holds the earlier path as well, so the refusal came before anything was
  // written.
  EXPECT_NE(root.Read(kConfigHost).find("softpath=\\SDMMC\\" + std::string(244, 'n') + ".exe\r\n"), std::string::npos);
}

}  // namespace
