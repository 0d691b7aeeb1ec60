// The launcher: 19 icons on three pages, the page buttons, the highlight of the current mode's
// icon, the media badges, the page slide on the display overlay and the icons' commands.
#include <common.h>
#include "HomeCommands.h"
#include "HomeDrawing.h"
#include "libs/plavex/Plavex.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/LogoDlg.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int kPageButton0 = HOME_ICON_COUNT;  // "page1"; "page2" and "page3" follow
constexpr int kPageCount = 3;
constexpr int kStripWidth = HOME_PAGE_WIDTH * kPageCount;
constexpr int kSlotsPerPage = 8;

// The page buttons' band of the bottom bar, and the part of the window refreshed with it.
constexpr RECT kPageButtonsBar{280, 400, 580, 480};
constexpr RECT kPageButtonsShown{280, 380, 580, 480};
constexpr RECT kPageArea{0, 0, HOME_PAGE_WIDTH, HOME_PAGE_HEIGHT};

// The slide draws this band of the overlay; the bottom bar stays visible below it.
constexpr int kSlideTop = 20;
constexpr int kSlideHeight = 390;
constexpr int kSlideStep = 40;
constexpr int kSlideFineFrom = 600;  // past this offset the slide slows down to settle
constexpr int kSlideFineStep = 10;
constexpr int kSlideEnd = 800;
constexpr int kJumpLastOffset = 760;
constexpr DWORD kJumpPauseMs = 20;

// The badge sits over the icon's corner.
constexpr int kBadgeDx = 60;
constexpr int kBadgeDy = 34;

struct IconMode {
  const char* name;
  int mode;
};
constexpr IconMode kIconModes[] = {
    {"radio", MODE_RADIO},
    {"dvd", MODE_DISC},
    {"gps", MODE_NAVIGATION},
    {"bt", MODE_PHONE},
    {"avin", MODE_AVIN},
    {"usb", MODE_USB},
    {"sd", MODE_SD},
    {"settings", MODE_SETTINGS},
    {"btmusic", MODE_BT_MUSIC},
    {"wheel", MODE_WHEEL},
    {"navipath", MODE_NAVI_BROWSER},
    {"eq", MODE_AUDIO},
    {"wall", MODE_WALLPAPER},
    {"date", MODE_CALENDAR},
    {"touch", MODE_CALIBRATION_TIP},
    {"sys", MODE_SYSTEM_INFO},
    {"tilo", MODE_TILE_GAME},
    {"wzq", MODE_CHESS},
};

// The media devices of the MCU's media-state notification, by number; 5 has no icon.
constexpr const char* kBadgeIcons[] = {"dvd", "usb", "sd", "ipod", "gps", nullptr};

// Modes that never highlight an icon: none yet, home, and the screens shown over the launcher.
bool ModeWithoutHighlight(int mode) {
  return mode == MODE_NONE || mode == MODE_HOME || mode == MODE_WARNING || mode == MODE_DVD || mode == MODE_CD;
}

// Where the caption of a slot lies in the strips: four to a row, two rows a page.
POINT CaptionInStrip(int slot) {
  const int page = slot / kSlotsPerPage;
  const int place = slot % kSlotsPerPage;
  return POINT{HOME_PAGE_WIDTH * page + 30 + 187 * (place % 4), place < 4 ? 179 : 362};
}

void CopyLook(SkinButton& to, const SkinButton& from) {
  memcpy(to.szName, from.szName, sizeof to.szName);
  to.nID = from.nID;
  memcpy(to.szUpBmpPath, from.szUpBmpPath, sizeof to.szUpBmpPath);
  memcpy(to.szDnBmpPath, from.szDnBmpPath, sizeof to.szDnBmpPath);
}

void CreateStrip(CHomeDlg& home, CDC& dc, CBitmap& bitmap) {
  dc.DeleteDC();
  bitmap.DeleteObject();
  CClientDC window(&home);
  dc.CreateCompatibleDC(&window);
  bitmap.CreateCompatibleBitmap(&window, kStripWidth, HOME_PAGE_HEIGHT);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, kStripWidth, HOME_PAGE_HEIGHT, RGB(0, 0, 0));
}

// One leg of the slide: the overlay shows the icon strip from `from` page towards the adjacent
// `to` page. The window under it shows the bare wallpaper from the leg's first step on.
class CPageSlide {
public:
  CPageSlide(CHomeDlg& home, CDC& overlay, CDC& iconStrip) : m_home(home), m_overlay(overlay), m_iconStrip(iconStrip) {}

  // settle: the last 200 pixels in fine steps up to 790; else coarse steps up to 760 only.
  void Leg(int from, int to, bool wholeFirst, bool settle, DWORD pauseAfterFirst) {
    const int direction = to > from ? 1 : -1;
    if (wholeFirst) Frame(from, 0, direction);
    bool first = true;
    for (int d = kSlideStep; d < kSlideEnd;) {
      if (first) {
        // The overlay covers the window from here on, so the window can lose its icons unseen.
        first = false;
        UpdateOverlay(1, 0);
        m_home.UpdateRect(&kPageArea);
        if (pauseAfterFirst) Sleep(pauseAfterFirst);
      } else {
        Frame(from, d, direction);
      }
      if (!settle && d >= kJumpLastOffset) break;
      d += settle && d >= kSlideFineFrom ? kSlideFineStep : kSlideStep;
    }
  }

private:
  // The pages lie side by side in the strip: two neighbours moved by d are one 800-wide window.
  void Frame(int from, int d, int direction) {
    const int sourceLeft = HOME_PAGE_WIDTH * from + direction * d;
    m_overlay.BitBlt(0, kSlideTop, HOME_PAGE_WIDTH, kSlideHeight, &m_iconStrip, sourceLeft, kSlideTop, SRCCOPY);
    FilpOverlayFrame();
  }

  CHomeDlg& m_home;
  CDC& m_overlay;
  CDC& m_iconStrip;
};

}  // namespace

// The launcher's steps on the main window's state.
struct CHomeDlg::LauncherSteps {
  static int FirstEntryNamed(const CHomeDlg& home, const char* name, int count) {
    for (int i = 0; i < count && i < home.m_arrButtons.GetSize(); ++i)
      if (strcmp(Drawing::HomeEntry(home, i)->szName, name) == 0) return i;
    return -1;
  }

  static void MoveIcons(CHomeDlg& home, int dx) {
    if (!Drawing::HasLauncher(home)) return;
    for (int i = 0; i < HOME_ICON_COUNT; ++i) OffsetRect(&Drawing::HomeEntry(home, i)->rc, dx, 0);
  }

  // An icon's cell refilled from the wallpaper with the icon's image and its caption on it, in the
  // off-screen image when the icon is on the page shown, and in the page strip.
  static void RedrawIconCell(CHomeDlg& home, int i, HBITMAP image) {
    const RECT& rc = Drawing::HomeEntry(home, i)->rc;
    const int stripLeft = rc.left + HOME_PAGE_WIDTH * home.m_nPage;
    const int wallpaperLeft = ((stripLeft % HOME_PAGE_WIDTH) + HOME_PAGE_WIDTH) % HOME_PAGE_WIDTH;
    const HBITMAP caption = home.m_ahTextBmp[i];
    CWallpaperSource wallpaper(home);
    if (rc.left >= 0 && rc.left <= HOME_PAGE_WIDTH) {
      wallpaper.CopyTo(home.m_dcMem, rc.left, rc.top, HOME_CELL_WIDTH, HOME_CELL_HEIGHT, rc.left, rc.top);
      DrawTransBmp(home.m_dcMem, nullptr, image, rc.left, rc.top, 255);
      DrawTransBmp(home.m_dcMem, nullptr, caption, rc.left, rc.top + HOME_CAPTION_DY, 255);
    }
    if (home.m_dcPageStrip.GetSafeHdc()) {
      wallpaper.CopyTo(home.m_dcPageStrip, stripLeft, rc.top, HOME_CELL_WIDTH, HOME_CELL_HEIGHT, wallpaperLeft, rc.top);
      DrawTransBmp(home.m_dcPageStrip, nullptr, image, stripLeft, rc.top, 255);
      DrawTransBmp(home.m_dcPageStrip, nullptr, caption, stripLeft, rc.top + HOME_CAPTION_DY, 255);
    }
    const RECT cell{rc.left, rc.top, rc.left + HOME_CELL_WIDTH, rc.top + HOME_CELL_HEIGHT};
    home.InvalidateRect(&cell, FALSE);
  }

  // Icons at their rectangles (page-0 coordinates) and the captions at their places, into a strip.
  static void DrawStripContents(CHomeDlg& home, CDC& strip) {
    for (int i = 0; i < HOME_ICON_COUNT && Drawing::HasLauncher(home); ++i) {
      const RECT& rc = Drawing::HomeEntry(home, i)->rc;
      DrawTransBmp(strip, nullptr, home.m_ahBtnBmp[i][0], rc.left, rc.top, 255);
    }
    for (int slot = 0; slot < HOME_ICON_COUNT; ++slot) {
      const POINT at = CaptionInStrip(slot);
      DrawTransBmp(strip, nullptr, home.m_ahTextBmp[slot], at.x, at.y, 255);
    }
  }

  static void ShowPage(CHomeDlg& home, int page) {
    if (home.m_nPrevPage == page || !Drawing::HasLauncher(home)) return;
    home.m_bSliding = TRUE;
    home.m_nPage = page;
    home.DrawPageButtons();
    home.RestoreWallpaperArea();
    home.AnimatePageSlide();
    home.CommitPage();
    UpdateOverlay(0, 0);
    home.m_bSliding = FALSE;
    home.HighlightModeButton(home.m_nHighlightMode);
  }
};

void CHomeDlg::BuildMenuButtons() {
  if (!g_pMainSkin) return;
  CPtrArray& list = g_pMainSkin->m_lstMain;
  // Entry i of the launcher is read from entry i of the skin's list (and the icons from the
  // saved order): a shorter list would put page buttons in icon slots and icons out of place.
  if (list.GetSize() < HOME_ENTRY_COUNT) {
    OutputDebugStringW(u"[ORVANE] the main skin has fewer than 22 launcher buttons: no launcher\r\n");
    FreeSkinButtons(list);
    return;
  }
  for (int i = 0; i < HOME_ENTRY_COUNT; ++i) {
    auto* entry = new SkinButton{};
    entry->rc = SkinButtonAt(list, i)->rc;
    if (i < HOME_ICON_COUNT) {
      int icon = g_anMainIndex[i];
      if (icon < 1 || icon > HOME_ICON_COUNT) icon = i + 1;
      CopyLook(*entry, *SkinButtonAt(list, icon - 1));
      m_anEntryIcon[i] = icon;
    } else {
      CopyLook(*entry, *SkinButtonAt(list, i));
    }
    m_arrButtons.Add(entry);
  }
  FreeSkinButtons(list);
}

void CHomeDlg::LoadMenuImages() {
  LoadTitleBitmaps();
  if (!g_pMainSkin) return;
  m_hBarBmp = LoadSkinBitmap(g_pMainSkin->m_szBackground1);
  m_hBadgeBmp = LoadSkinBitmap(g_pMainSkin->m_szInvalid);
  for (int n = 0; n < 11; ++n) m_ahNumBmp[n] = LoadSkinBitmap(g_pMainSkin->m_aszNumber[n]);
  for (int slot = 0; slot < HOME_ICON_COUNT; ++slot) {
    const int icon = m_anEntryIcon[slot];
    if (icon >= 1 && icon <= HOME_ICON_COUNT) m_ahTextBmp[slot] = LoadSkinBitmap(g_pMainSkin->m_aszText[icon - 1]);
  }
  for (int i = 0; i < m_arrButtons.GetSize(); ++i) {
    const SkinButton* entry = Drawing::HomeEntry(*this, i);
    m_ahBtnBmp[i][0] = LoadSkinBitmap(entry->szUpBmpPath);
    m_ahBtnBmp[i][1] = LoadSkinBitmap(entry->szDnBmpPath);
  }
}

void CHomeDlg::DrawHomePage(CDC* pDC) {
  const HDC window = pDC ? pDC->GetSafeHdc() : nullptr;
  for (int i = 0; i < m_arrButtons.GetSize(); ++i) {
    const SkinButton* entry = Drawing::HomeEntry(*this, i);
    if (entry->rc.left >= HOME_PAGE_WIDTH + 1) continue;
    const bool down = strcmp(entry->szName, "page1") == 0;
    DrawTransBmp(m_dcMem, window, m_ahBtnBmp[i][down ? 1 : 0], entry->rc.left, entry->rc.top, 255);
  }
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    const POINT at = CaptionInStrip(slot);
    DrawTransBmp(m_dcMem, window, m_ahTextBmp[slot], at.x, at.y, 255);
  }
}

void CHomeDlg::BuildPageStrip() {
  CreateStrip(*this, m_dcPageStrip, m_bmpPageStrip);
  {
    CWallpaperSource wallpaper(*this);
    for (int page = 0; page < kPageCount; ++page)
      wallpaper.CopyTo(m_dcPageStrip, HOME_PAGE_WIDTH * page, 0, HOME_PAGE_WIDTH, HOME_PAGE_HEIGHT, 0, 0);
  }
  LauncherSteps::DrawStripContents(*this, m_dcPageStrip);
}

void CHomeDlg::BuildIconStrip() {
  CreateStrip(*this, m_dcIconStrip, m_bmpIconStrip);
  LauncherSteps::DrawStripContents(*this, m_dcIconStrip);
}

void CHomeDlg::RebuildStrips() {
  const int toPageZero = HOME_PAGE_WIDTH * m_nPage;
  LauncherSteps::MoveIcons(*this, toPageZero);
  BuildPageStrip();
  BuildIconStrip();
  LauncherSteps::MoveIcons(*this, -toPageZero);
}

void CHomeDlg::DrawIcon(int i) {
  if (i < 0 || i >= m_arrButtons.GetSize()) return;
  const SkinButton* entry = Drawing::HomeEntry(*this, i);
  const RECT& rc = entry->rc;
  const HBITMAP image = m_ahBtnBmp[i][!m_bReleasing && entry->bPressed ? 1 : 0];
  if (i < HOME_ICON_COUNT) {
    RestoreBgRect(&rc);
  } else {
    if (i - kPageButton0 == m_nPage) return;
    Drawing::ComposeBarArea(*this, rc);
  }
  DrawTransBmp(m_dcMem, nullptr, image, rc.left, rc.top, 255);
}

void CHomeDlg::DrawPageButtons() {
  if (!Drawing::HasLauncher(*this)) return;
  Drawing::ComposeBarArea(*this, kPageButtonsBar);
  for (int page = 0; page < kPageCount; ++page) {
    const RECT& rc = Drawing::HomeEntry(*this, kPageButton0 + page)->rc;
    DrawTransBmp(m_dcMem, nullptr, m_ahBtnBmp[kPageButton0 + page][page == m_nPage ? 1 : 0], rc.left, rc.top, 255);
  }
  UpdateRect(&kPageButtonsShown);
}

void CHomeDlg::HighlightModeButton(int mode) {
  if (m_drag.m_bDragDrawn || !g_dcScratch.GetSafeHdc() || !m_dcMem.GetSafeHdc() || ModeWithoutHighlight(mode)) return;
  if (m_nHighlightMode != mode) {
    const int previous = FindButtonForMode(m_nHighlightMode);
    if (previous != HOME_NO_BUTTON) LauncherSteps::RedrawIconCell(*this, previous, m_ahBtnBmp[previous][0]);
  }
  const int current = FindButtonForMode(mode);
  if (current != HOME_NO_BUTTON) LauncherSteps::RedrawIconCell(*this, current, m_ahBtnBmp[current][1]);
}

int CHomeDlg::FindButtonForMode(int mode) const {
  for (int i = 0; i < m_arrButtons.GetSize(); ++i) {
    const char* name = Drawing::HomeEntry(*this, i)->szName;
    for (const IconMode& known : kIconModes)
      if (known.mode == mode && strcmp(known.name, name) == 0) return i;
  }
  return HOME_NO_BUTTON;
}

void CHomeDlg::ShowMediaBadge(int dev) {
  if (dev < 0 || dev >= static_cast<int>(std::size(kBadgeIcons)) || !kBadgeIcons[dev]) return;
  const int i = LauncherSteps::FirstEntryNamed(*this, kBadgeIcons[dev], HOME_ICON_COUNT);
  if (i < 0) return;
  const RECT& rc = Drawing::HomeEntry(*this, i)->rc;
  DrawTransBmp(m_dcMem, nullptr, m_hBadgeBmp, rc.left + kBadgeDx, rc.top + kBadgeDy, 255);
  InvalidateRect(&rc, FALSE);
}

void CHomeDlg::HideMediaBadge(int dev) {
  if (dev < 0 || dev >= static_cast<int>(std::size(kBadgeIcons)) || !kBadgeIcons[dev]) return;
  const int i = LauncherSteps::FirstEntryNamed(*this, kBadgeIcons[dev], HOME_ICON_COUNT);
  if (i < 0) return;
  const RECT& rc = Drawing::HomeEntry(*this, i)->rc;
  DrawTransBmp(m_dcMem, nullptr, m_ahBtnBmp[i][0], rc.left, rc.top, 255);
  InvalidateRect(&rc, FALSE);
}

void CHomeDlg::AnimatePageSlide() {
  if (m_nMode != MODE_HOME || !m_dcIconStrip.GetSafeHdc()) return;
  HDC overlayDc = nullptr;
  if (GetOverlayDC(overlayDc) != 0) return;
  CDC overlay;
  overlay.Attach(overlayDc);
  CPageSlide slide(*this, overlay, m_dcIconStrip);
  const int from = m_nPrevPage;
  const int to = m_nPage;
  if (from - to == 2 || to - from == 2) {
    // A jump between the outer pages passes the middle one, quickly and without settling.
    slide.Leg(from, 1, false, false, to == 0 ? kJumpPauseMs : 0);
    slide.Leg(1, to, true, true, 0);
  } else {
    slide.Leg(from, to, true, true, 0);
  }
  overlay.Detach();
  ReleaseOverlayDC(overlayDc);
}

void CHomeDlg::CommitPage() {
  LauncherSteps::MoveIcons(*this, HOME_PAGE_WIDTH * (m_nPrevPage - m_nPage));
  m_nPrevPage = m_nPage;
  m_dcMem.BitBlt(0, 0, HOME_PAGE_WIDTH, HOME_PAGE_HEIGHT, &m_dcPageStrip, HOME_PAGE_WIDTH * m_nPage, 0, SRCCOPY);
  UpdateRect(&kPageArea);
}

void CHomeDlg::OnPage1() { LauncherSteps::ShowPage(*this, 0); }
void CHomeDlg::OnPage2() { LauncherSteps::ShowPage(*this, 1); }
void CHomeDlg::OnPage3() { LauncherSteps::ShowPage(*this, 2); }

// The keys of the commands ID_MENU_FIRST..ID_MENU_LAST_KEYED, in order, each beside its command's
// id and the name of its icon in the device skin.
constexpr BYTE kLauncherKeys[] = {
    MCU_KEY_DISC,             // 10000 dvd
    MCU_KEY_IPOD,             // 10001 ipod
    MCU_KEY_RADIO,            // 10002 radio
    MCU_KEY_AVIN,             // 10003 avin
    MCU_KEY_PHONE,            // 10004 bt
    MCU_KEY_SETTINGS,         // 10005 settings
    MCU_KEY_WHEEL,            // 10006 wheel
    MCU_KEY_NAVI_BROWSER,     // 10007 navipath
    MCU_KEY_BT_MUSIC,         // 10008 btmusic
    MCU_KEY_SD,               // 10009 sd
    MCU_KEY_EQ,               // 10010 eq
    MCU_KEY_CALENDAR,         // 10011 date
    MCU_KEY_CALIBRATION_TIP,  // 10012 touch
    MCU_KEY_WALLPAPER,        // 10013 wall
    MCU_KEY_NAVIGATION,       // 10014 gps
    MCU_KEY_USB,              // 10015 usb
};
static_assert(std::size(kLauncherKeys) == ID_MENU_LAST_KEYED - ID_MENU_FIRST + 1);

void CHomeDlg::OnBtnMenu(UINT nID) {
  BYTE key = 0;
  if (nID >= ID_MENU_FIRST && nID <= ID_MENU_LAST_KEYED)
    key = kLauncherKeys[nID - ID_MENU_FIRST];
  else if (nID == ID_MENU_SYSTEM_INFO)
    key = MCU_KEY_SYSTEM_INFO;
  else
    return;
  // The wallpaper screen that the MCU's answer opens reads this record.
  if (nID == ID_MENU_WALLPAPER) BuildSkinRecord(g_pWallpaperSkin);
  SendSystemKey(key);
}

// The boot-logo screen, without asking the MCU: it runs here until it closes.
void CHomeDlg::OnBtnLogo() {
  BuildSkinRecord(g_pLogoSkin);
  CLogoDlg logo(nullptr);
  logo.DoModal();
}

void CHomeDlg::OnBtnTilo() { SendSystemKey(MCU_KEY_GAME); }
