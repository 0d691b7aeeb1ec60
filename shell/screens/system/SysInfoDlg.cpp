/*
 * Asks for the access code on a keypad, then shows two pages: versions and memory on page 0, the
 * Bluetooth test mode on page 1. m_nMode is 0 while digits are typed, 1 only while the error is
 * drawn and 2 once unlocked; DrawTexts goes by it and by m_nPage. Items are shown or hidden by
 * moving their rectangles 800 pixels sideways in the skin's own records, which also decides what a
 * tap can hit. Those records outlast the dialog, so ReleaseResources has to move them back.
 */
#include "SysInfoDlg.h"

#include <common.h>
#include <language.h>
#include <pkfuncs.h>
#include "AccessCode.h"
#include "shell/core/base/BtServices.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Shares its top left corner with the panel, so it is restored from 0,0 of m_dcPanel.
constexpr RECT kCodeBar{72, 116, 456, 183};
constexpr RECT kInfoArea{39, 75, 800, 480};
constexpr RECT kPageArea{39, 75, 766, 435};
constexpr POINT kPanelAt{72, 116};
constexpr SIZE kPanelSize{661, 237};
constexpr POINT kInfobgAt{39, 75};
constexpr POINT kBtbarAt{65, 107};
constexpr SIZE kTestModeItem{96, 38};
constexpr int kOffScreen = 800;  // items kept this far to the right are not shown
constexpr DWORD kPressShowMs = 50;
constexpr int kCodeDigits = ACCESS_CODE_DIGITS;
constexpr UINT kEtoOptions = 0x404;

// The text belongs to the caller and is freed as an array when the pointer goes. It can be null,
// so users test it or go through OrEmpty.
std::unique_ptr<WCHAR[]> SystemText(const char* key) {
  return std::unique_ptr<WCHAR[]>(GetLanCharacter("system", key));
}
const WCHAR* OrEmpty(const std::unique_ptr<WCHAR[]>& text) { return text ? text.get() : u""; }

}  // namespace

BEGIN_MESSAGE_MAP(CSysInfoDlg, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
ON_COMMAND_RANGE(IDC_SYSINFO_DIGIT0, IDC_SYSINFO_DIGIT9, &CSysInfoDlg::OnDigit)
ON_COMMAND(IDC_SYSINFO_BACK, &CSysInfoDlg::OnBtnBack)
ON_COMMAND(IDC_SYSINFO_ENTER, &CSysInfoDlg::OnBtnEnter)
ON_COMMAND(IDC_SYSINFO_PAGE0, &CSysInfoDlg::OnBtnPage0)
ON_COMMAND(IDC_SYSINFO_PAGE1, &CSysInfoDlg::OnBtnPage1)
ON_COMMAND(IDC_SYSINFO_TESTMODE, &CSysInfoDlg::OnBtnTestMode)
ON_COMMAND(IDC_TITLE_TOP, &CSysInfoDlg::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CSysInfoDlg::OnBtnNothing)
END_MESSAGE_MAP()

CSysInfoDlg::CSysInfoDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_SYSINFO, "system", g_pSysInfoSkin ? g_pSysInfoSkin->m_szTitle : nullptr) {}

// Bounded by SYSINFO_ITEMS because the result also limits the index into m_hItemBmp; 0 without a
// skin, so Item is not reached with a null one.
int CSysInfoDlg::ItemCount() const {
  if (!g_pSysInfoSkin) return 0;
  return static_cast<int>(std::min<INT_PTR>(g_pSysInfoSkin->m_lstButtons.GetSize(), SYSINFO_ITEMS));
}

SkinButton* CSysInfoDlg::Item(int i) const { return SkinButtonAt(g_pSysInfoSkin->m_lstButtons, i); }

BOOL CSysInfoDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pSysInfoSkin) {
    for (int i = 0; i < ItemCount(); ++i) m_hItemBmp[i] = LoadSkinBitmap(Item(i)->szDnBmpPath);
    m_hArrow0 = LoadSkinBitmap(g_pSysInfoSkin->m_szArrow0);
    m_hArrow1 = LoadSkinBitmap(g_pSysInfoSkin->m_szArrow1);
    m_hBtbar = LoadSkinBitmap(g_pSysInfoSkin->m_szBtbar);
    m_hInfobg = LoadSkinBitmap(g_pSysInfoSkin->m_szInfobg);
    m_hPasswordbar = LoadSkinBitmap(g_pSysInfoSkin->m_szPasswordbar);
  }
  // Whatever the members hold is dropped first, the DC before its bitmap, so that new ones can be
  // attached.
  m_dcPanel.DeleteDC();
  m_bmpPanel.DeleteObject();
  m_dcPanel.CreateCompatibleDC(&m_dcMem);
  m_bmpPanel.CreateCompatibleBitmap(&m_dcMem, kPanelSize.cx, kPanelSize.cy);
  m_dcPanel.SelectObject(&m_bmpPanel);
  // The panel copy is made before any text or pressed key is drawn, so it can erase both later.
  DrawTransBmp(m_dcPanel, nullptr, m_hPasswordbar, 0, 0, 255);
  DrawTransBmp(m_dcMem, nullptr, m_hInfobg, kInfobgAt.x, kInfobgAt.y, 255);
  m_dcMem.BitBlt(kPanelAt.x, kPanelAt.y, kPanelSize.cx, kPanelSize.cy, &m_dcPanel, 0, 0, SRCCOPY);
  m_pszVersion = SystemText("version");
  m_pszMemory = SystemText("memory");
  m_pszApver = SystemText("apver");
  DrawTexts();
  ReadBoardDescription();
  // The flag follows the stored services when they can be read; otherwise it keeps the value it
  // had.
  if (DWORD services = 0; ReadBtServices(services)) g_bBtTestMode = services == BT_SERVICES_TEST_MODE;
  return TRUE;
}

// The board's description, cut to what the screen keeps and always ended; none when the value is
// missing or no text.
void CSysInfoDlg::ReadBoardDescription() {
  // Emptied first, so each failure below leaves an empty description.
  m_szDesc[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Ident", 0, 0, &key) != ERROR_SUCCESS) return;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, u"Desc", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // A registry string may be stored without its terminator, so one zero is added that the second
    // query cannot overwrite: 10 bytes give 6 characters of room, of which 10 bytes, or 5
    // characters, are offered.
    std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
    DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(WCHAR));
    if (RegQueryValueExW(key, u"Desc", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) == ERROR_SUCCESS)
      lstrcpynW(m_szDesc, text.data(), static_cast<int>(std::size(m_szDesc)));
  }
  RegCloseKey(key);
}

LRESULT CSysInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW: OnOK(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// Takes r in screen coordinates, which must lie inside the panel at 72,116 to 733,353, the only
// part the copy holds.
void CSysInfoDlg::RestoreFromPanel(const RECT& r) {
  m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcPanel, r.left - kPanelAt.x, r.top - kPanelAt.y,
                 SRCCOPY);
}

void CSysInfoDlg::RedrawCodeBar() {
  // Texts are drawn transparently, so the former stars or error are wiped before DrawTexts runs.
  RestoreFromPanel(kCodeBar);
  DrawTexts();
  InvalidateRect(&kCodeBar, FALSE);
}

void CSysInfoDlg::DrawTexts() {
  CFont* oldFont = m_dcMem.SelectObject(&g_fontName);
  m_dcMem.SetTextColor(g_clrNormalText);
  m_dcMem.SetBkMode(TRANSPARENT);
  // While locked, the prompt is followed by one star for each digit, at x 150, 170, 190 and 210,
  // or in mode 1 by the error in their place. Unlocked, only page 0 has texts.
  if (m_nMode == 0 || m_nMode == 1) {
    const auto prompt = SystemText("inputps");
    if (prompt) m_dcMem.ExtTextOut(120, 90, kEtoOptions, nullptr, prompt.get(), lstrlenW(prompt.get()), nullptr);
    if (m_nMode == 0) {
      for (int i = 0; i < m_nDigits; ++i) m_dcMem.ExtTextOut(150 + 20 * i, 130, kEtoOptions, nullptr, u"*", 1, nullptr);
    } else if (const auto error = SystemText("pserr")) {
      m_dcMem.ExtTextOut(150, 130, kEtoOptions, nullptr, error.get(), lstrlenW(error.get()), nullptr);
    }
  } else if (m_nPage == 0) {
    DrawPageTexts();
  }
  m_dcMem.SelectObject(oldFont);
}

// The version and memory page. Labels come from the language file, so every line is bounded.
void CSysInfoDlg::DrawPageTexts() {
  if (!g_pSysInfoSkin) return;
  const CSysInfoSkin& skin = *g_pSysInfoSkin;
  WCHAR line[160];
  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  // A shift by 20 turns bytes into whole megabytes, rounded down: 134217728 becomes 128.
  swprintf(line, std::size(line), u"%s%d MB/%d MB", OrEmpty(m_pszMemory), static_cast<int>(memory.dwAvailPhys >> 20),
           static_cast<int>(memory.dwTotalPhys >> 20));
  DrawTextAt(&m_dcMem, line, skin.m_ptMemorytext.x, skin.m_ptMemorytext.y, &g_fontName);

  BYTE xldr[2] = {}, eboot[2] = {};
  if (!KernelIoControl(IOCTL_HAL_GET_XLDR_VERSION, nullptr, 0, xldr, sizeof xldr, nullptr)) {
    OutputDebugStringW(u"AP Xldr Ver Get NG\r\n");
    // A failed call may leave the bytes in any state, so the version is shown as 0.0.
    xldr[0] = xldr[1] = 0;
  }
  if (!KernelIoControl(IOCTL_HAL_GET_EBOOT_VERSION, nullptr, 0, eboot, sizeof eboot, nullptr)) {
    OutputDebugStringW(u"AP Eboot Ver Get NG\r\n");
    eboot[0] = eboot[1] = 0;
  }
  WCHAR xldrText[24], ebootText[24];
  // wsprintfW takes no buffer size, but two bytes give at most "Xldr:255.255" or "Eboot:255.255",
  // well within 24 characters.
  wsprintfW(xldrText, u"Xldr:%d.%d", xldr[0], xldr[1]);
  wsprintfW(ebootText, u"Eboot:%d.%d", eboot[0], eboot[1]);
  swprintf(line, std::size(line), u"%s          %s", xldrText, ebootText);
  DrawTextAt(&m_dcMem, line, skin.m_ptFlashtext.x, skin.m_ptFlashtext.y, &g_fontName);

  WCHAR shell[51];
  swprintf(shell, std::size(shell), u"%sV12.07", OrEmpty(m_pszApver));
  DrawTextAt(&m_dcMem, shell, skin.m_ptVertext.x, skin.m_ptVertext.y, &g_fontName);

  const WCHAR* version = OrEmpty(m_pszVersion);
  // The page reads bytes 1 to 13: 1 to 4 for the MCU, 5 to 8 for the DVD, 9 and 10 for the TFT, 11
  // for the IAP, and 12 and 13 for the last line.
  const BYTE* info = g_McuInfo;
  swprintf(line, std::size(line), u"MCU %s%d.%d.%d.%d", version, info[1], info[2], info[3], info[4]);
  DrawTextAt(&m_dcMem, line, skin.m_ptMcutext.x, skin.m_ptMcutext.y, &g_fontName);
  swprintf(line, std::size(line), u"BSP %s%s", version, m_szDesc);
  DrawTextAt(&m_dcMem, line, skin.m_ptBsptext.x, skin.m_ptBsptext.y, &g_fontName);
  swprintf(line, std::size(line), u"DVD %s%d.%d.%d.%d", version, info[5], info[6], info[7], info[8]);
  DrawTextAt(&m_dcMem, line, skin.m_ptBsptext.x, skin.m_ptBsptext.y + 40, &g_fontName);
  swprintf(line, std::size(line), u"TFT %s%d.%d", version, info[9], info[10]);
  DrawTextAt(&m_dcMem, line, skin.m_ptT113text.x, skin.m_ptT113text.y, &g_fontName);
  swprintf(line, std::size(line), u"IAP %s%d", version, info[11]);
  DrawTextAt(&m_dcMem, line, skin.m_ptT113text.x + 250, skin.m_ptT113text.y, &g_fontName);
  swprintf(line, std::size(line), u"MDI:%d LD电流:%d", info[12], info[13]);
  DrawTextAt(&m_dcMem, line, skin.m_ptBsptext.x + 250, skin.m_ptBsptext.y + 40, &g_fontName);
}

// Changes the rectangle in the skin's record, which drawing and hit testing both use, so an item
// moved off the screen can be neither seen nor tapped.
void CSysInfoDlg::MoveItem(int i, int dx) { OffsetRect(&Item(i)->rc, dx, 0); }

// The keypad leaves the screen once it is unlocked; the page items come onto it, and the others
// (the test mode) only on page 1.
void CSysInfoDlg::DrawItems() {
  // Positions are settled before anything is drawn. Each move tests the side the item is on, so
  // calling this again does not shift it twice: a page item at 900 comes to 100 and stays there.
  for (int i = 0; i < ItemCount(); ++i) {
    const SkinButton* item = Item(i);
    if (i < SYSINFO_KEYPAD_ITEMS) {
      if (item->rc.left < kOffScreen) MoveItem(i, kOffScreen);
    } else if (std::strcmp(item->szName, "page") == 0 || m_nPage == 1) {
      if (item->rc.left > kOffScreen) MoveItem(i, -kOffScreen);
    }
  }
  for (int i = 0; i < ItemCount(); ++i) {
    const SkinButton* item = Item(i);
    if (item->rc.left >= kOffScreen || std::strcmp(item->szName, "logo") == 0) continue;
    // The item's picture is the look of the test mode switched on; when it is off, the bar drawn
    // beneath shows instead.
    if (std::strcmp(item->szName, "btset") == 0 && !(m_nPage == 1 && g_bBtTestMode)) continue;
    DrawTransBmp(m_dcMem, nullptr, m_hItemBmp[i], item->rc.left, item->rc.top, 255);
  }
}

void CSysInfoDlg::DrawInfobgPart(int x, int y, int width, int height) {
  DrawTransBmp(m_dcMem, nullptr, m_hInfobg, x, y, x - 25, y - 100, width, height, 255);
}

void CSysInfoDlg::DrawItemLook(int i, BOOL bPressed) {
  const RECT& rc = Item(i)->rc;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (m_nMode == 2) RestoreBgRect(&rc);
  // For the page arrows m_hItemBmp is the released look and the arrow pictures the pressed one.
  // For the other items m_hItemBmp is the pressed look, and the released one comes from the panel.
  if (i == SYSINFO_ITEM_PAGE0 || i == SYSINFO_ITEM_PAGE1) {
    DrawInfobgPart(rc.left, rc.top, width, height);
    const HBITMAP look = bPressed ? (i == SYSINFO_ITEM_PAGE0 ? m_hArrow0 : m_hArrow1) : m_hItemBmp[i];
    DrawTransBmp(m_dcMem, nullptr, look, rc.left, rc.top, 255);
  } else if (bPressed) {
    DrawTransBmp(m_dcMem, nullptr, m_hItemBmp[i], rc.left, rc.top, 255);
  } else if (i != SYSINFO_ITEM_LAST) {
    RestoreFromPanel(rc);
  }
  UpdateRect(&rc);
}

void CSysInfoDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, point);
  for (int i = 0; i < ItemCount(); ++i) {
    SkinButton* item = Item(i);
    if (!PtInRect(&item->rc, point) || item->bPressed) continue;
    item->bPressed = 1;
    m_bTitleDown = TRUE;
    const bool testMode = std::strcmp(item->szName, "btset") == 0;
    // The test mode item gets no pressed look; OnBtnTestMode draws its new state itself.
    if (!testMode) DrawItemLook(i, TRUE);
    // Press and release are both handled in this one call, so the pause is what keeps the pressed
    // look visible.
    Sleep(kPressShowMs);
    m_bReleasing = TRUE;
    if (!testMode) DrawItemLook(i, FALSE);
    break;
  }
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  // Copied before TakeReleasedTitleButton runs, so the item check below goes by the state the
  // release left.
  const BOOL bReleasing = m_bReleasing;
  if (const SkinButton* title = TakeReleasedTitleButton()) {
    CommitPressedButton(*this, title);
    return;
  }
  // The screen's own items run at once.
  const SkinButton* item =
      bReleasing && g_pSysInfoSkin ? TakePressedButton(g_pSysInfoSkin->m_lstButtons, ItemCount()) : nullptr;
  if (!item) return;
  Beep();
  // Sent, not posted: the command has been carried out when this returns.
  SendMessage(WM_COMMAND, item->nID, 0);
}

void CSysInfoDlg::OnDigit(UINT nID) {
  if (m_nDigits >= kCodeDigits) return;
  // Relies on the ten digit IDs being consecutive. Typing 0, 5, 1, 2 gives 0, 5, 51, 512;
  // m_nDigits is 4 by then, which is how a leading zero still counts.
  m_nCode = m_nCode * 10 + (nID - IDC_SYSINFO_DIGIT0);
  ++m_nDigits;
  RedrawCodeBar();
}

void CSysInfoDlg::OnBtnBack() {
  if (m_nDigits == 0) return;
  --m_nDigits;
  // Integer division drops the last digit typed: 512 becomes 51.
  m_nCode /= 10;
  RedrawCodeBar();
}

void CSysInfoDlg::OnBtnEnter() {
  // With fewer than four digits the code is not checked at all, and the entry is treated as wrong.
  if (m_nDigits == kCodeDigits && AccessCodeMatches(m_nCode)) {
    // Set before the drawing calls, because DrawTexts chooses the page texts by it.
    m_nMode = 2;
    RestoreBgRect(&kInfoArea);
    DrawTransBmp(m_dcMem, nullptr, m_hInfobg, kInfobgAt.x, kInfobgAt.y, 255);
    DrawItems();
    DrawTexts();
    InvalidateRect(&kInfoArea, FALSE);
    return;
  }
  // Mode 1 lasts only for this redraw. The error stays in the picture while the mode is already
  // back at 0, so the next digit replaces it with a star.
  m_nMode = 1;
  m_nCode = 0;
  m_nDigits = 0;
  RedrawCodeBar();
  m_nMode = 0;
}

void CSysInfoDlg::ShowPage(BYTE page) {
  // Set first, because DrawItems and DrawTexts both depend on the new page.
  m_nPage = page;
  RestoreBgRect(&kPageArea);
  DrawTransBmp(m_dcMem, nullptr, m_hInfobg, kInfobgAt.x, kInfobgAt.y, 255);
  if (page == 1) DrawTransBmp(m_dcMem, nullptr, m_hBtbar, kBtbarAt.x, kBtbarAt.y, 255);
  DrawItems();
  DrawTexts();
  InvalidateRect(&kPageArea, FALSE);
}

void CSysInfoDlg::OnBtnPage0() {
  // Does nothing when page 0 is already shown. ShowPage only brings items onto the screen, so the
  // test mode item is moved off it separately afterwards.
  if (m_nPage != 1) return;
  ShowPage(0);
  // On page 0 the test mode cannot be pressed.
  if (ItemCount() > SYSINFO_ITEM_BTSET && Item(SYSINFO_ITEM_BTSET)->rc.left < kOffScreen)
    MoveItem(SYSINFO_ITEM_BTSET, kOffScreen);
}

void CSysInfoDlg::OnBtnPage1() {
  if (m_nPage != 0) return;
  ShowPage(1);
}

void CSysInfoDlg::OnBtnTestMode() {
  g_bBtTestMode = !g_bBtTestMode;
  if (ItemCount() > SYSINFO_ITEM_BTSET) {
    const RECT& rc = Item(SYSINFO_ITEM_BTSET)->rc;
    const RECT area{rc.left, rc.top, rc.left + kTestModeItem.cx, rc.top + kTestModeItem.cy};
    RestoreBgRect(&area);
    // The setting is written only when the current services can be read; the flag, the picture and
    // the broadcast change either way.
    if (DWORD services = 0; ReadBtServices(services)) WriteBtTestMode(g_bBtTestMode);
    DrawInfobgPart(rc.left, rc.top, kTestModeItem.cx, kTestModeItem.cy);
    // On is the item's own picture; off is the whole bar drawn again at its place.
    if (g_bBtTestMode) {
      DrawTransBmp(m_dcMem, nullptr, m_hItemBmp[SYSINFO_ITEM_BTSET], rc.left, rc.top, 255);
    } else {
      DrawTransBmp(m_dcMem, nullptr, m_hBtbar, kBtbarAt.x, kBtbarAt.y, 255);
    }
  }
  ::SendMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_MODY_TESTMODE, g_bBtTestMode, 0);
  Invalidate(TRUE);
}

void CSysInfoDlg::OnBtnHome() { CCeBasicDlg::OnBtnHome(); }

// Handling the title's back command here with an empty method ends it in this class, before the
// base class's message map is searched.
void CSysInfoDlg::OnBtnNothing() {}

// Puts the items back where the skin has them, for the next opening.
void CSysInfoDlg::ReleaseResources() {
  // Items are moved only after unlocking, so in the other modes they still stand where the skin
  // put them. Testing each item's side first leaves alone a test mode item that OnBtnPage0 has
  // already moved out.
  if (m_nMode == 2) {
    for (int i = 0; i < ItemCount(); ++i) {
      const LONG left = Item(i)->rc.left;
      if (i < SYSINFO_KEYPAD_ITEMS && left >= kOffScreen) MoveItem(i, -kOffScreen);
      if (i >= SYSINFO_KEYPAD_ITEMS && left < kOffScreen) MoveItem(i, kOffScreen);
    }
  }
  DeleteSkinBitmaps(m_hItemBmp);
  DeleteSkinBitmap(m_hArrow0);
  DeleteSkinBitmap(m_hArrow1);
  DeleteSkinBitmap(m_hBtbar);
  DeleteSkinBitmap(m_hInfobg);
  DeleteSkinBitmap(m_hPasswordbar);
  m_dcPanel.DeleteDC();
  m_bmpPanel.DeleteObject();
  m_pszVersion.reset();
  m_pszMemory.reset();
  m_pszApver.reset();
  Default();
}
