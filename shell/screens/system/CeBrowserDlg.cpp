/*
 * Shows the SD card's folders and programs as an icon grid and walks m_szPath as entries are
 * opened. ListFolder fills m_arrItems from the path, DrawFileList lays the entries out with
 * CellAt, and the tap handler uses the same CellAt to turn a point back into an entry. A double
 * tap, the up button and the open button all end in OpenSelected, which stores a chosen program or
 * lists the new folder. Drawing goes to m_dcMem and shows once its rectangle is invalidated.
 * OnInitDialog must copy the bare path bar before the first DrawPath, since that copy later erases
 * text and button looks.
 */
#include "CeBrowserDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_font.h"

#include <algorithm>

namespace {

constexpr POINT kPathBarAt{22, 73};
constexpr SIZE kPathBarSize{757, 75};
constexpr int kCellStep = 135;  // from one cell to the next in a row
constexpr int kRowStep = 95;
constexpr int kIconWidth = 90;
constexpr int kIconHeight = 70;
constexpr int kLabelWidth = 100;
constexpr int kLevelSelected = 125;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0, green 64, blue 128.
constexpr COLORREF kSelectedFill = 0x804000;
constexpr COLORREF kLabelColor = RGB(255, 255, 255);
constexpr COLORREF kSelectedLabelColor = RGB(0, 0, 0);
constexpr DWORD kCardSettleMs = 1500;

RECT IconRect(POINT cell) { return RECT{cell.x, cell.y, cell.x + kIconWidth, cell.y + kIconHeight}; }
// The label reaches 5 pixels beyond the icon on both sides and fills the 25 rows below it: for the
// cell at 70,180 it runs from 65,250 to 165,275.
RECT LabelRect(POINT cell) { return RECT{cell.x - 5, cell.y + 70, cell.x + 95, cell.y + 95}; }

void CreateLabelFont(CFont& font) {
  LOGFONTW lf = {};
  // A positive height asks for a cell 23 pixels high, internal leading included; a negative one
  // would size the characters alone.
  lf.lfHeight = 23;
  lf.lfPitchAndFamily = 0x20;
  lstrcpynW(lf.lfFaceName, u"Arial", LF_FACESIZE);
  font.CreateFontIndirect(&lf);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCeBrowserDlg, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
ON_COMMAND(IDC_TITLE_TOP, &CCeBrowserDlg::OnBtnHome)
ON_COMMAND(IDC_BROWSER_UP, &CCeBrowserDlg::OnBtnUp)
ON_COMMAND(IDC_BROWSER_OPEN, &CCeBrowserDlg::OnBtnOpen)
END_MESSAGE_MAP()

CCeBrowserDlg::CCeBrowserDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_BROWSER, "browser", g_pBrowserSkin ? g_pBrowserSkin->m_szTop : nullptr) {}

// Without a skin the count is 0, which keeps the loops below from calling Button, where the skin
// pointer is used unchecked.
int CCeBrowserDlg::ButtonCount() const {
  return g_pBrowserSkin ? static_cast<int>(g_pBrowserSkin->m_lstButtons.GetSize()) : 0;
}

SkinButton* CCeBrowserDlg::Button(int i) const { return SkinButtonAt(g_pBrowserSkin->m_lstButtons, i); }

BOOL CCeBrowserDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  lstrcpynW(m_szPath, u"\\SDMMC", BROWSER_PATH_CHARS);
  CreateLabelFont(m_fontLabel);
  if (g_pBrowserSkin) {
    m_hUpPath = LoadSkinBitmap(g_pBrowserSkin->m_szUppath);
    m_hExePath = LoadSkinBitmap(g_pBrowserSkin->m_szExepath);
    m_hDirPath = LoadSkinBitmap(g_pBrowserSkin->m_szDirpath);
    m_hBackground = LoadSkinBitmap(g_pBrowserSkin->m_szBackground);
    // The skin may list more buttons than m_hBtnDn has room for, so the smaller count ends the
    // loop.
    for (int i = 0; i < std::min(ButtonCount(), BROWSER_BUTTONS); ++i)
      m_hBtnDn[i] = LoadSkinBitmap(Button(i)->szDnBmpPath);
  }
  DrawTransBmp(m_dcMem, nullptr, m_hBackground, kPathBarAt.x, kPathBarAt.y, 255);
  m_dcPathBar.CreateCompatibleDC(&m_dcMem);
  m_bmpPathBar.CreateCompatibleBitmap(&m_dcMem, kPathBarSize.cx, kPathBarSize.cy);
  m_dcPathBar.SelectObject(&m_bmpPathBar);
  // Taken after the background is drawn and before any path text, so the copy holds the empty bar.
  m_dcPathBar.BitBlt(0, 0, kPathBarSize.cx, kPathBarSize.cy, &m_dcMem, kPathBarAt.x, kPathBarAt.y, SRCCOPY);
  ListFolder();
  DrawPath();
  DrawFileList();
  return TRUE;
}

// The current folder's folders and programs, in the order the card gives them, after the up entry.
// A chosen program's own folder is listed.
void CCeBrowserDlg::ListFolder() {
  // The up entry goes in before the search, so the list has at least one entry even when the
  // folder cannot be read.
  m_arrItems.assign(1, BROWSER_UP_ENTRY);
  BrowserPath folder;
  lstrcpynW(folder, m_szPath, BROWSER_PATH_CHARS);
  // After a program is chosen the path still ends in its name: "\SDMMC\Nav\nav.exe" is cut to
  // "\SDMMC\Nav" and searched as "\SDMMC\Nav\*.*".
  if (IsProgramName(folder)) CutBrowserPath(folder);
  const std::u16string pattern = std::u16string(folder) + u"\\*.*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsProgramName(found.cFileName))
      m_arrItems.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The card came or went: the same folder listed again. The selection stays, within the entries.
void CCeBrowserDlg::Relist() {
  ListFolder();
  // Never below 0, thanks to the up entry, so both clamps get a valid range. With entry 6 selected
  // and only the up entry left, the selection falls to 0.
  const int last = static_cast<int>(m_arrItems.size()) - 1;
  m_nSel = std::clamp(m_nSel, 0, last);
  m_nFirst = std::clamp(m_nFirst, 0, last);
  DrawFileList();
  InvalidateRect(&m_rcList, FALSE);
}

// Walks the cells from the first, wrapping where less than an icon's width is left. With the list
// at 65,180 to 760,479 the columns start at 70, 205, 340, 475 and 610 and the rows at 180, 275 and
// 370, so k = 7 gives 340,275 and k = 15 gives FALSE.
BOOL CCeBrowserDlg::CellAt(int k, POINT& cell) const {
  int x = m_rcList.left + 5;
  int y = m_rcList.top;
  for (int i = 0;; ++i) {
    if (m_rcList.right - x < kIconWidth) {
      x = m_rcList.left + 5;
      y += kRowStep;
      if (m_rcList.bottom - y < kRowStep) return FALSE;
    }
    if (i == k) {
      cell = POINT{x, y};
      return TRUE;
    }
    x += kCellStep;
  }
}

HBITMAP CCeBrowserDlg::IconOf(int entry) const {
  if (entry == 0) return m_hUpPath;
  return IsProgramName(m_arrItems[entry].c_str()) ? m_hExePath : m_hDirPath;
}

// A name wider than the label ends in "..": its last four characters give way.
void CCeBrowserDlg::DrawLabel(const std::u16string& name, const RECT& box, COLORREF color) {
  // The label font has to be selected while the text is measured. Characters are added until the
  // width passes 100: if the twelfth does it, eight stay and ".." follows; at the fourth or sooner
  // only ".." is left.
  CFont* oldFont = m_dcMem.SelectObject(&m_fontLabel);
  std::u16string shown;
  for (char16_t ch : name) {
    shown += ch;
    CSize extent;
    GetTextExtentPoint32W(m_dcMem.GetSafeHdc(), shown.c_str(), static_cast<int>(shown.size()), &extent);
    if (extent.cx > kLabelWidth) {
      shown.resize(shown.size() > 4 ? shown.size() - 4 : 0);
      shown += u"..";
      break;
    }
  }
  m_dcMem.SelectObject(oldFont);
  DrawTextInRect(&m_dcMem, shown.c_str(), box.left, box.top, box.right, box.bottom, &m_fontLabel, color);
}

void CCeBrowserDlg::DrawEntry(int entry, POINT cell, BOOL bSelected) {
  const RECT label = LabelRect(cell);
  if (bSelected) {
    // The fill goes in first, because the icon and the label text are drawn over it.
    CBrush fill(kSelectedFill);
    CBrush* oldBrush = m_dcMem.SelectObject(&fill);
    m_dcMem.Rectangle(&label);
    m_dcMem.SelectObject(oldBrush);
  }
  DrawTransBmp(m_dcMem, nullptr, IconOf(entry), cell.x, cell.y, bSelected ? kLevelSelected : 255);
  DrawLabel(m_arrItems[entry], label, bSelected ? kSelectedLabelColor : kLabelColor);
}

void CCeBrowserDlg::DrawFileList() {
  RestoreBgRect(&m_rcList);
  POINT cell;
  // Ends at the last entry or the last cell, whichever comes first; the size is tested before
  // CellAt so that no entry past the end is drawn.
  for (int k = 0; m_nFirst + k < static_cast<int>(m_arrItems.size()) && CellAt(k, cell); ++k)
    DrawEntry(m_nFirst + k, cell, m_nFirst + k == m_nSel);
}

void CCeBrowserDlg::DrawPath() {
  WCHAR text[BROWSER_PATH_TEXT_CHARS];
  BrowserPathText(m_szPath, text);
  CFont* oldFont = m_dcMem.SelectObject(&g_fontTitle);
  m_dcMem.SetTextColor(g_clrTitleText);
  // Text is drawn without a background, so a former path must be erased with RestoreFromPathBar
  // first or both would show.
  m_dcMem.SetBkMode(TRANSPARENT);
  RECT r = m_rcPath;
  m_dcMem.DrawText(text, -1, &r, DT_SINGLELINE);
  m_dcMem.SelectObject(oldFont);
}

void CCeBrowserDlg::InvalidateCell(POINT cell) {
  const RECT icon = IconRect(cell);
  const RECT label = LabelRect(cell);
  InvalidateRect(&label, FALSE);
  InvalidateRect(&icon, FALSE);
}

// Takes r in screen coordinates and shifts it by the bar's origin: m_rcPath at 165,89 is read from
// 143,16 of the copy. The rectangle must lie inside the bar, 22,73 to 779,148, as nothing else was
// copied.
void CCeBrowserDlg::RestoreFromPathBar(const RECT& r) {
  m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcPathBar, r.left - kPathBarAt.x,
                 r.top - kPathBarAt.y, SRCCOPY);
}

void CCeBrowserDlg::OpenSelected() {
  if (m_nSel < 0 || m_nSel >= static_cast<int>(m_arrItems.size())) return;
  BrowserPath before;
  // OpenBrowserEntry overwrites m_szPath, so the former path is kept in case the program is
  // refused.
  lstrcpynW(before, m_szPath, BROWSER_PATH_CHARS);
  if (!OpenBrowserEntry(m_szPath, m_nSel, m_arrItems[m_nSel].c_str())) return;
  const BOOL bProgram = IsProgramName(m_szPath);
  // A program whose path the setting cannot hold whole is not chosen at all.
  if (bProgram && !ChooseNaviProgram(m_szPath)) {
    lstrcpynW(m_szPath, before, BROWSER_PATH_CHARS);
    return;
  }
  RestoreFromPathBar(m_rcPath);
  DrawPath();
  InvalidateRect(&m_rcPath, FALSE);
  // A chosen program lies in the folder already listed, so only the path bar changes and the grid
  // and selection stay.
  if (bProgram) return;
  ListFolder();
  m_nSel = 0;
  m_nFirst = 0;
  m_selected = {};
  m_selected.rcIcon = RECT{70, 180, 160, 275};
  lstrcpynW(m_selected.szName, BROWSER_UP_ENTRY, static_cast<int>(std::size(m_selected.szName)));
  m_highlighted = m_selected;
  DrawFileList();
  InvalidateRect(&m_rcList, FALSE);
}

void CCeBrowserDlg::OnBtnHome() { CCeBasicDlg::OnBtnHome(); }

void CCeBrowserDlg::OnBtnUp() {
  // Entry 0 is the up entry, so the button takes the same way as opening "[..]" in the grid.
  m_nSel = 0;
  OpenSelected();
}

void CCeBrowserDlg::OnBtnOpen() { OpenSelected(); }

void CCeBrowserDlg::DrawButtonLook(int i, BOOL bPressed) {
  const SkinButton* b = Button(i);
  if (bPressed) {
    // The pressed pictures were loaded by list position but are picked by command ID, so the
    // skin's first buttons must stand in ID order from IDC_BROWSER_UP. An ID outside the three
    // slots gets no pressed picture.
    const int slot = b->nID - IDC_BROWSER_UP;
    if (slot >= 0 && slot < BROWSER_BUTTONS) DrawTransBmp(m_dcMem, nullptr, m_hBtnDn[slot], b->rc.left, b->rc.top, 255);
  } else {
    // Every button's released look is the path bar it lies on, "return" included.
    RestoreFromPathBar(b->rc);
  }
  UpdateRect(&b->rc);
}

void CCeBrowserDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, point);
  const DWORD now = GetTickCount();
  const bool inList =
      point.x > m_rcList.left && point.x < m_rcList.right && point.y > m_rcList.top && point.y < m_rcList.bottom;
  if (inList) {
    POINT cell;
    for (int k = 0; CellAt(k, cell); ++k) {
      const int n = m_nFirst + k;
      if (n >= static_cast<int>(m_arrItems.size())) return;  // between icons where the entries ran out
      // Only the inside of the icon takes a tap, not its border or the label: for the cell at
      // 70,180 that is x 71 to 159 and y 181 to 249.
      if (point.x <= cell.x || point.x >= cell.x + kIconWidth || point.y <= cell.y || point.y >= cell.y + kIconHeight)
        continue;
      const int before = m_nSel;
      m_nSel = n;
      // The unsigned difference holds across the tick counter's wrap: a last tap at 0xFFFFFFF0 and
      // one now at 0x64 are 116 ms apart. The entry must also have been selected before this tap.
      if (now - m_dwLastTap < BROWSER_DOUBLE_TAP_MS && n == before) {
        OpenSelected();
      } else {
        POINT old;
        // The former selection is redrawn plain only if it is another entry and has a cell on the
        // screen. Its area starts 5 pixels left of the icon to take in the whole label fill.
        if (n != before && before >= m_nFirst && before < static_cast<int>(m_arrItems.size()) &&
            CellAt(before - m_nFirst, old)) {
          const RECT area{old.x - 5, old.y, old.x + 95, old.y + 95};
          RestoreBgRect(&area);
          DrawEntry(before, old, FALSE);
          InvalidateCell(old);
        }
        const RECT area{cell.x, cell.y, cell.x + kIconWidth, cell.y + 95};
        RestoreBgRect(&area);
        DrawEntry(n, cell, TRUE);
        m_selected.rcIcon = IconRect(cell);
        lstrcpynW(m_selected.szName, m_arrItems[n].c_str(), static_cast<int>(std::size(m_selected.szName)));
        m_highlighted = m_selected;
        InvalidateCell(cell);
      }
      break;
    }
  }
  // Stores the time read before any opening, so the time spent listing a folder counts towards the
  // next interval.
  m_dwLastTap = now;
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton* b = Button(i);
    // One press takes at most one button, and a button already marked as pressed is passed over.
    if (!PtInRect(&b->rc, point) || b->bPressed) continue;
    b->bPressed = 1;
    m_bTitleDown = TRUE;
    DrawButtonLook(i, TRUE);
    break;
  }
}

void CCeBrowserDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton* b = Button(i);
    if (!b->bPressed || !PtInRect(&b->rc, point)) continue;
    // The press mark stays set here, for TakePressedButton below; only the look goes back.
    DrawButtonLook(i, FALSE);
    m_bUpHandled = TRUE;
    break;
  }
  // The finger was lifted away from the pressed button: its look and its mark are both cleared, so
  // it does not fire.
  if (m_bTitleDown && !m_bUpHandled) {
    for (int i = 0; i < ButtonCount(); ++i) {
      SkinButton* b = Button(i);
      if (!b->bPressed) continue;
      DrawButtonLook(i, FALSE);
      b->bPressed = 0;
    }
  }
  if (!m_bReleasing) return;
  // The screen's own buttons come first.
  const SkinButton* fired = g_pBrowserSkin ? TakePressedButton(g_pBrowserSkin->m_lstButtons, ButtonCount()) : nullptr;
  if (fired) {
    m_bReleasing = FALSE;
  } else {
    fired = TakeReleasedTitleButton();
  }
  CommitPressedButton(*this, fired);
}

LRESULT CCeBrowserDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The cases break instead of returning, so the base class gets these messages too.
  switch (message) {
    case WM_USER_HIDEWINDOW: OnOK(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_SDCARD_IN:
      // The card's files are not all there the moment it is announced.
      Sleep(kCardSettleMs);
      Relist();
      break;
    case WM_USER_SDCARD_OUT: Relist(); break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CCeBrowserDlg::OnDestroy() {
  // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
  m_dcPathBar.DeleteDC();
  m_bmpPathBar.DeleteObject();
  DeleteSkinBitmap(m_hUpPath);
  DeleteSkinBitmap(m_hExePath);
  DeleteSkinBitmap(m_hDirPath);
  DeleteSkinBitmap(m_hBackground);
  DeleteSkinBitmaps(m_hBtnDn);
  m_arrItems.clear();
  m_fontLabel.DeleteObject();
  Default();
}
