/*
 * Gives the launcher window a complete synthetic skin and opens it on the UI thread. SetUp writes
 * the bitmaps, MainSkinXml produces the XML that refers to them by the same file names, and
 * OpenWithSkin loads that XML and creates the window. Close takes the window down again, both
 * between openings within a test and at TearDown.
 */
#include "home_fixture.h"

#include <tinyxml.h>

namespace home_test {

namespace fs = std::filesystem;

namespace {

std::string Path(const std::string& name) { return "\\ResidentFlash2\\app\\UI800480\\main\\" + name + ".bmp"; }

std::string Button(const std::string& name, const RECT& r, int id, const std::string& up, const std::string& dn) {
  return "<button><name LocX=\"" + std::to_string(r.left) + "\" LocY=\"" + std::to_string(r.top) + "\" width=\"" +
         std::to_string(r.right - r.left) + "\" height=\"" + std::to_string(r.bottom - r.top) + "\" id=\"" +
         std::to_string(id) + "\">" + name + "</name><uppath>" + Path(up) + "</uppath><dnpath>" + Path(dn) +
         "</dnpath></button>";
}

}  // namespace

// The first 19 buttons are launcher icons and those after them page buttons. commandOf receives
// the icon number counted from 1; without it the command is 10000 plus the button's index, so icon
// 1 gets 10000.
std::string MainSkinXml(int buttons, const std::function<int(int icon)>& commandOf) {
  std::string xml = "<skin><mainwindow><background1>" + Path("bar") + "</background1>";
  for (int n = 0; n <= 10; ++n)
    xml +=
        "<number" + std::to_string(n) + ">" + Path("clock" + std::to_string(n)) + "</number" + std::to_string(n) + ">";
  // Elements count from 0 but picture files from 1: text0 shows caption1.bmp.
  for (int t = 0; t < 19; ++t)
    xml += "<text" + std::to_string(t) + ">" + Path("caption" + std::to_string(t + 1)) + "</text" + std::to_string(t) +
           ">";
  xml += "<invalid>" + Path("badge") + "</invalid><buttons>";
  for (int i = 0; i < buttons; ++i) {
    if (i < 19) {
      const std::string icon = std::to_string(i + 1);
      xml += Button(kIconNames[i], SlotRect(i), commandOf ? commandOf(i + 1) : 10000 + i, "up" + icon, "dn" + icon);
    } else {
      // Index 19 is the first page button: page "1", rectangle 0, command 10019.
      const std::string page = std::to_string(i - 18);
      xml += Button("page" + page, PageButtonRect(i - 19), 10000 + i, "pageup" + page, "pagedn" + page);
    }
  }
  xml += "</buttons></mainwindow><font><FontSize><NameTextSize size=\"22\"/></FontSize></font></skin>";
  return xml;
}

void HomeFixture::SetUp() {
  // The base goes first.
  DeviceScreenFixture::SetUp();
  const fs::path root = m_line.Root();
  const fs::path main = root / "ResidentFlash2/app/UI800480/main";
  WriteBmp(main / "bar.bmp", 800, 80, kBar);
  WriteBmp(main / "badge.bmp", 32, 32, kBadge);
  for (int n = 0; n <= 10; ++n) WriteBmp(main / ("clock" + std::to_string(n) + ".bmp"), 20, 40, ClockDigit(n));
  for (int icon = 1; icon <= 19; ++icon) {
    WriteBmp(main / ("up" + std::to_string(icon) + ".bmp"), 150, 140, IconUp(icon));
    WriteBmp(main / ("dn" + std::to_string(icon) + ".bmp"), 150, 140, IconDown(icon));
    WriteBmp(main / ("caption" + std::to_string(icon) + ".bmp"), 150, 20, Caption(icon));
  }
  // Files count pages from 1, the colour helpers from 0. With three pages of pictures, MainSkinXml
  // can be asked for up to 22 buttons.
  for (int page = 1; page <= 3; ++page) {
    WriteBmp(main / ("pageup" + std::to_string(page) + ".bmp"), 70, 52, PageUp(page - 1));
    WriteBmp(main / ("pagedn" + std::to_string(page) + ".bmp"), 70, 52, PageDown(page - 1));
  }
  const fs::path volume = root / "ResidentFlash2/app/UI800480/volume";
  std::string volumeXml = "<skin><volume>";
  for (int d = 0; d < 10; ++d) {
    WriteBmp(volume / ("num" + std::to_string(d) + ".bmp"), 16, 30, VolumeDigit(d));
    volumeXml += "<num" + std::to_string(d) + ">\\ResidentFlash2\\app\\UI800480\\volume\\num" + std::to_string(d) +
                 ".bmp</num" + std::to_string(d) + ">";
  }
  WriteBmp(volume / "mute.bmp", 25, 40, kMuteIcon);
  WriteBmp(volume / "volumn.bmp", 25, 40, kVolumeIcon);
  volumeXml +=
      "<mute>\\ResidentFlash2\\app\\UI800480\\volume\\mute.bmp</mute>"
      "<volumn>\\ResidentFlash2\\app\\UI800480\\volume\\volumn.bmp</volumn></volume></skin>";
  std::ofstream(volume / "volume.xml") << volumeXml;

  // Each slot holds the icon of its own position, counted from 1: slot 0 holds icon 1.
  for (int slot = 0; slot < MAIN_INDEX_COUNT; ++slot) g_anMainIndex[slot] = slot + 1;
  g_bHomeEntered = TRUE;
}

// Takes ownership of home, which Close deletes, so it must come from new; with null a plain
// CHomeDlg is made.
void HomeFixture::OpenWithSkin(const std::string& skinXml, CHomeDlg* home) {
  // A test that opens the window again (a case a window) has the last one closed, its record gone.
  Close();
  DeleteSkinRecord(g_pMainSkin);
  // The stream is a temporary, so the XML is flushed and closed before LoadSkinDoc reads it.
  std::ofstream(m_line.Root() / "uiconfig.xml") << skinXml;
  ASSERT_TRUE(LoadSkinDoc("\\uiconfig.xml"));
  g_pMainSkin = new CMainSkin(SkinDocRoot());
  m_home = home ? home : new CHomeDlg();
  // The window is created on the UI thread, and Close destroys it there too.
  m_ui.Run([&] { m_home->Create(102); });
}

// Does nothing without an open window, so it can be called repeatedly. The button records are
// reached through the dialog object, so they are freed before it is deleted.
void HomeFixture::Close() {
  if (!m_home) return;
  m_ui.Run([&] {
    m_home->DestroyWindow();
    // The shell's one main window keeps its launcher records for the life of the program;
    // this program opens one a test.
    FreeSkinButtons(Probe().Entries());
    delete m_home;
  });
  m_home = nullptr;
}

void HomeFixture::TearDown() {
  // The window has to go before the base's TearDown frees the shared skin.
  Close();
  g_bHomeEntered = FALSE;
  DeviceScreenFixture::TearDown();
}

}  // namespace home_test
