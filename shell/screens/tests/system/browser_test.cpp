// The navigation-program browser on a card in the device root: the grid of folders and programs,
// selecting and opening, choosing a program, the card coming and going, and names too long for
// the paths the shell keeps.
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/CeBrowserDlg.h"
#include "shell/testing/system_fixture.h"
#include "shell/testing/system_probes.h"
#include "skin/skin_doc.h"

#include <fstream>
#include <string>
#include <vector>

namespace system_test {
namespace {

namespace fs = std::filesystem;

// Every test picture is one flat colour, so a single pixel at a cell's centre tells which icon was
// drawn there, or that none was.
constexpr COLORREF kBrowserScreen = RGB(30, 30, 30), kPathBar = RGB(50, 60, 70);
constexpr COLORREF kUpIcon = RGB(200, 200, 40), kExeIcon = RGB(40, 200, 40), kDirIcon = RGB(40, 40, 200);
constexpr COLORREF kUpDown = RGB(220, 90, 10), kOpenDown = RGB(220, 10, 90);
constexpr RECT kUpButton{32, 83, 152, 139}, kOpenButton{659, 83, 769, 139};

// Top left corner of grid cell k: five cells to a row, 135 pixels apart, rows 95 apart. Cell 7 is
// column 2 of row 1, at (340, 275).
POINT Cell(int k) { return POINT{70 + 135 * (k % 5), 180 + 95 * (k / 5)}; }

// A COLORREF holds its bytes as 0x00BBGGRR, so this is blue 0x80, green 0x40 and no red.
constexpr COLORREF kSelectedLabel = 0x804000;

// Each test gets a skin, a config.ini and a small card on disk, opens the browser, then drives it
// by taps and reads the result from the probe, the pixels, the config file and g_szNaviPath.
class Browser : public SystemFixture {
protected:
  void SetUp() override {
    SystemFixture::SetUp();
    TestSkin(Root(), "setting", "browser")
        .Image("background", 757, 75, kPathBar)
        .Image("top", 800, 480, kBrowserScreen)
        .Image("uppath", 90, 70, kUpIcon)
        .Image("exepath", 90, 70, kExeIcon)
        .Image("dirpath", 90, 70, kDirIcon)
        .Button("up", 17005, kUpButton, CLR_INVALID, kUpDown)
        .Button("open", 17006, kOpenButton, CLR_INVALID, kOpenDown)
        .Write("navi.xml");
    // The skin's files are written above, before the record is built from them. If this fails, the
    // rest of SetUp is skipped.
    ASSERT_TRUE(BuildSkinRecord(g_pBrowserSkin));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // browser can read it. It names the same program as g_szNaviPath below, which lets a test see
    // whether both places changed or both stayed.
    std::ofstream(Root() / "ResidentFlash/config/config.ini")
        << "[language]\nlan=0\n[navigation]\nsoftpath=\\ResidentFlash2\\Navi\\Navi.exe\n";
    std::strcpy(g_szNaviPath, "\\ResidentFlash2\\Navi\\Navi.exe");
    // The card mixes names that are listed (navi.exe, tool.EXE) with names that must be left out:
    // readme.Exe for its mixed-case ending, data.bin and notes.txt for their type.
    Card("Navi/navi.exe");
    Card("Navi/readme.Exe");
    Card("Navi/data.bin");
    fs::create_directories(Root() / "SDMMC/Navi/Sub");
    fs::create_directories(Root() / "SDMMC/Music");
    Card("tool.EXE");
    Card("notes.txt");
  }
  void TearDown() override {
    SystemFixture::TearDown();
    DeleteSkinRecord(g_pBrowserSkin);
    // The path is a global that outlives the fixture, so it is emptied to keep a program chosen in
    // one test out of the next.
    g_szNaviPath[0] = 0;
  }
  // The name is relative to the card's root; missing parent folders are made on the way, so
  // "Navi/navi.exe" needs no earlier step.
  void Card(const std::string& file) {
    fs::create_directories((Root() / "SDMMC" / file).parent_path());
    std::ofstream(Root() / "SDMMC" / file) << "x";
  }
  // Sets m_browser, which Probe, Entries and Path dereference, so a test calls this before any of
  // them. Whatever must be in the first listing has to be on the card by then.
  void OpenBrowser() {
    m_browser = Open<CCeBrowserDlg>(IDD_BROWSER);
    m_ui.Run([&] { m_browser->ShowWindow(SW_SHOW); });
  }
  // The icons are 90 by 70, so 45 and 35 lead to the middle: cell 0 is tapped at (115, 215).
  void TapCell(int k) { Tap(Cell(k).x + 45, Cell(k).y + 35); }
  void TapButton(const RECT& r) { Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  BrowserProbe Probe() const { return BrowserProbe(*m_browser); }
  std::vector<std::u16string> Entries() const { return Probe().Entries(); }
  std::u16string Path() const { return Probe().Path(); }
  bool CellShows(int k, COLORREF icon) { return Shows(Cell(k).x + 45, Cell(k).y + 35, icon); }
  // A selected entry: its icon half over the wallpaper, its label on the selection's fill.
  bool CellSelected(int k, COLORREF icon) {
    const uint32_t p = At(Cell(k).x + 45, Cell(k).y + 35);
    // The label is probed 3 pixels left of the icon and 2 below its 70 rows, where only the
    // selection's fill is expected: (67, 252) for cell 0.
    return p != Pixel(icon) && p != Pixel(kWallpaper) && Shows(Cell(k).x - 3, Cell(k).y + 72, kSelectedLabel);
  }
  // Reads the file afresh on each call, so a test sees what the browser has written up to that
  // moment.
  std::string Config() {
    std::ifstream in(Root() / "ResidentFlash/config/config.ini");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  CCeBrowserDlg* m_browser = nullptr;
};

TEST_F(Browser, ListsTheFoldersAndProgramsOfTheCard) {
  OpenBrowser();
  EXPECT_EQ(Path(), u"\\SDMMC");
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"[..]", u"Music", u"Navi", u"tool.EXE"}));
  EXPECT_TRUE(CellSelected(0, kUpIcon));
  EXPECT_TRUE(CellShows(1, kDirIcon));
  EXPECT_TRUE(CellShows(2, kDirIcon));
  EXPECT_TRUE(CellShows(3, kExeIcon));
  // Four entries fill cells 0 to 3, so cell 4 must be bare wallpaper.
  EXPECT_TRUE(Shows(Cell(4).x + 45, Cell(4).y + 35, kWallpaper));
  // Any pixel that differs from the bar's flat colour counts as text, which keeps the check
  // independent of the font.
  EXPECT_TRUE(AnyPixel(RECT{165, 89, 653, 148}, [](uint32_t p) { return p != Pixel(kPathBar); })) << "the path";
  TapButton(kUpButton);
  EXPECT_EQ(Path(), u"\\SDMMC") << "the card is the top";
}

TEST_F(Browser, ATapSelectsASecondWithin300msOpens) {
  OpenBrowser();
  TapCell(2);
  EXPECT_EQ(Probe().Selected(), 2);
  EXPECT_TRUE(CellSelected(2, kDirIcon));
  EXPECT_TRUE(CellShows(0, kUpIcon)) << "the earlier selection is drawn plain again";
  // The limit is exclusive: a second tap exactly 300 ms later is a new first tap, while the one
  // after 299 ms further down opens the folder.
  Advance(300);
  TapCell(2);
  EXPECT_EQ(Path(), u"\\SDMMC") << "300 ms apart: still only selected";
  TapCell(1);
  Advance(100);
  TapCell(2);
  EXPECT_EQ(Path(), u"\\SDMMC") << "two different entries never open";
  // The time counts from the tap on entry 2 just above, not from the one on entry 1, which is 399
  // ms old by the next tap.
  Advance(299);
  TapCell(2);
  EXPECT_EQ(Path(), u"\\SDMMC\\Navi");
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"[..]", u"navi.exe", u"Sub"})) << "readme.Exe is no program";
  // Opening a folder puts the selection back on the up entry; the 2 that was selected before
  // belonged to the other list.
  EXPECT_EQ(Probe().Selected(), 0);
  EXPECT_TRUE(CellShows(1, kExeIcon));
}

TEST_F(Browser, ChoosingAProgramStoresItsPathAndLeavesTheGrid) {
  OpenBrowser();
  TapCell(2);
  TapButton(kOpenButton);
  ASSERT_EQ(Path(), u"\\SDMMC\\Navi");
  TapCell(1);
  // Mcu() hands over the frames gathered so far and empties the log, so the check below sees only
  // the beep of the next tap.
  Mcu();
  TapButton(kOpenButton);
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_BEEP));
  EXPECT_EQ(Path(), u"\\SDMMC\\Navi\\navi.exe");
  EXPECT_STREQ(g_szNaviPath, "\\SDMMC\\Navi\\navi.exe");
  // The newline in the searched text pins the end of the value, so a longer path with the same
  // beginning would not match.
  EXPECT_NE(Config().find("softpath=\\SDMMC\\Navi\\navi.exe\n"), std::string::npos) << Config();
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"[..]", u"navi.exe", u"Sub"}));
  TapCell(2);
  TapButton(kOpenButton);
  EXPECT_EQ(Path(), u"\\SDMMC\\Navi\\Sub") << "a folder opens from the program's folder";
  // Up leads from Sub to Navi, where entry 1 is navi.exe again. Once it is chosen the path ends in
  // the program's name, and one more up must drop both that name and Navi.
  TapButton(kUpButton);
  TapCell(1);
  TapButton(kOpenButton);
  TapButton(kUpButton);
  EXPECT_EQ(Path(), u"\\SDMMC") << "up from a program: the parent of its folder";
}

TEST_F(Browser, ATapWhereTheEntriesRanOutNeitherSelectsNorRestartsTheDoubleTap) {
  OpenBrowser();
  TapCell(2);
  Advance(150);
  // Cell 9 is the last of the second row, well past the four entries. Had this tap been
  // remembered, as a time or as an entry, the tap on 2 below could not complete the pair begun 150
  // + 149 = 299 ms before.
  TapCell(9);
  EXPECT_EQ(Probe().Selected(), 2);
  Advance(149);
  TapCell(2);
  EXPECT_EQ(Path(), u"\\SDMMC\\Navi") << "299 ms after the first tap on it";
}

TEST_F(Browser, FifteenCellsShowTheUpEntryAndTheFirstFourteen) {
  // Starting at 100 gives all twenty names three digits, d100 to d119. With the up entry that
  // makes 21 entries for 15 cells.
  for (int i = 0; i < 20; ++i) fs::create_directories(Root() / "SDMMC/Many" / ("d" + std::to_string(100 + i)));
  OpenBrowser();
  // Many sorts before Music and Navi, so it is entry 1. The clock does not move between the two
  // taps, which makes them a double tap.
  TapCell(1);
  TapCell(1);  // Many
  ASSERT_EQ(Path(), u"\\SDMMC\\Many");
  EXPECT_EQ(Entries().size(), 21u);
  for (int k = 1; k < 15; ++k) EXPECT_TRUE(CellShows(k, kDirIcon)) << k;
  EXPECT_EQ(Probe().First(), 0);
}

TEST_F(Browser, TheCardComingAndGoingListsTheFolderAgainWithTheSelectionWithinIt) {
  OpenBrowser();
  TapCell(3);
  ASSERT_EQ(Probe().Selected(), 3);
  fs::remove(Root() / "SDMMC/tool.EXE");
  fs::remove_all(Root() / "SDMMC/Music");
  // Two entries are left, so the selected index 3 no longer exists and is brought down to 1, which
  // is Navi; the open button below then acts on that entry.
  Post(WM_USER_SDCARD_OUT);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"[..]", u"Navi"}));
  EXPECT_EQ(Probe().Selected(), 1) << "within the entries";
  EXPECT_FALSE(CellShows(3, kExeIcon));
  TapButton(kOpenButton);
  EXPECT_EQ(Path(), u"\\SDMMC\\Navi");

  Card("Navi/other.exe");
  Post(WM_USER_SDCARD_IN);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"[..]", u"navi.exe", u"other.exe", u"Sub"}));
}

TEST_F(Browser, NamesTooLongForThePathOrTheSettingAreRefused) {
  const std::string folder(255, 'f');  // \SDMMC\ and 255 characters: past 259
  fs::create_directories(Root() / "SDMMC" / folder);
  // Fits the path, but not the setting in the 8-bit code page (two bytes a character).
  std::string wide;
  // In UTF-8 each character takes three bytes, so the folder's name has 180 bytes and the
  // program's 214, both within a 255-byte limit for file names.
  for (int i = 0; i < 60; ++i) wide += "导";
  fs::create_directories(Root() / "SDMMC" / wide);
  std::string program;
  for (int i = 0; i < 70; ++i) program += "航";
  Card(wide + "/" + program + ".exe");
  OpenBrowser();
  // In the card's order: fff..., Music, Navi, tool.EXE, 导...
  ASSERT_EQ(Entries().size(), 6u);
  ASSERT_EQ(Entries()[1].size(), 255u);
  TapCell(1);
  TapButton(kOpenButton);
  EXPECT_EQ(Path(), u"\\SDMMC") << "refused whole";
  TapCell(5);
  TapButton(kOpenButton);
  ASSERT_EQ(Entries().size(), 2u);
  TapCell(1);
  TapButton(kOpenButton);
  // The 7 is "\SDMMC\" and the 60 the folder's characters. A path that had taken the program would
  // be 142 long: a separator, 70 characters and ".exe" more.
  EXPECT_EQ(Path().size(), 7u + 60u) << "still in the folder";
  EXPECT_EQ(Path().find(u".exe"), std::u16string::npos);
  EXPECT_STREQ(g_szNaviPath, "\\ResidentFlash2\\Navi\\Navi.exe") << "the setting keeps the earlier program";
  EXPECT_NE(Config().find("softpath=\\ResidentFlash2\\Navi\\Navi.exe"), std::string::npos);
}

}  // namespace
}  // namespace system_test
