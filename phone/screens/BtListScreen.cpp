/*
 * Draws a paged list into the memory picture and takes its touches, while the derived screen
 * supplies the list and the texts of a row. DrawRecords reads the count from the list manager,
 * brings selection and page back into range, draws the page and the panel, then calls OnListDrawn.
 * Paging and row taps only move the selection and the page and call DrawList, so they work with
 * the count of the last drawing. DrawState zeroes those counters, which leaves paging and row taps
 * without effect until the list is drawn again.
 */
#include "BtListScreen.h"

#include <language.h>
#include "bt/include/GPBMgr.h"
#include "phone/common/PhoneLayout.h"
#include "phone/host/SendToHome.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_font.h"

#include <algorithm>

using kestrom::kWhite;

namespace {

constexpr int kRowHeight = 45;
constexpr RECT kListArea{185, 95, 460, 360};
constexpr RECT kStateArea{170, 95, 750, 400};
constexpr RECT kCounterRect{260, 250, 320, 290};
constexpr COLORREF kSelectedColor = RGB(0, 0, 255);
constexpr UINT kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

RECT Lower(RECT r, int by) {
  r.top += by;
  r.bottom += by;
  return r;
}

}  // namespace

// The layout is kept by reference, so it must outlive the screen.
CBtListScreen::CBtListScreen(CWnd* pOwner, CNumberDialer& dialer, const BtListLayout& layout, const char* pszName,
                             const char* pszScreenBmp, const char* pszMenuEntry, const char* pszListBg)
    : CBtSubScreen(pOwner, pszName, pszScreenBmp, pszMenuEntry, pszListBg), m_dialer(dialer), m_layout(layout) {
  // The list's own face whatever the language.
  LOGFONTW logFont{};
  logFont.lfHeight = 30;
  logFont.lfWeight = 800;
  lstrcpyW(logFont.lfFaceName, u"Tahoma");
  m_fontList.CreateFontIndirect(&logFont);
}

// With a first row from 95 to 140, row 4 lies 4 * 45 = 180 pixels lower, from 275 to 320.
RECT CBtListScreen::Row(int row) const { return Lower(m_layout.firstRow, row * kRowHeight); }

RECT CBtListScreen::NameCell(int row) const {
  RECT cell = Row(row);
  cell.right = m_layout.nameRight;
  return cell;
}

RECT CBtListScreen::NumberCell(int row) const {
  RECT cell = Row(row);
  cell.left = m_layout.nameRight + 1;
  return cell;
}

// m_pszNoName owns the text and releases it with delete[], so callers must not free it. A missing
// text gives an empty string and is looked up again at the next call.
LPCWSTR CBtListScreen::NoName() {
  if (!m_pszNoName) m_pszNoName.reset(GetLanCharacter("bt", "noname"));
  return m_pszNoName ? m_pszNoName.get() : u"";
}

// Needs m_nCount and m_nPageCount already fresh. With 12 entries in pages of 5, a selection of 14
// becomes 11 and the page 11 / 5 = 2. For an empty list min gives -1, which max lifts to 0.
void CBtListScreen::ClampToList() {
  if (m_nCurSel < m_nCount && m_nPageIndex < m_nPageCount) return;
  m_nCurSel = std::max(0, std::min(m_nCurSel, m_nCount - 1));
  m_nPageIndex = m_nCurSel / m_layout.rows;
}

void CBtListScreen::DrawCell(LPCWSTR text, const RECT& r, COLORREF color) {
  m_dcMem.SetTextColor(color);
  RECT box = r;
  m_dcMem.DrawText(text, -1, &box, kCellFormat);
}

void CBtListScreen::DrawRecords() {
  GPBMgrCommon* manager = ListManager();
  if (!manager) return;
  CFont* oldFont = m_dcMem.SelectObject(&m_fontList);
  m_dcMem.SetBkMode(TRANSPARENT);
  // A text of the list's state reaches left of the list: it makes way too. So do the rows, which
  // may reach right of or below the list's area: an ellipsis left there would stay.
  const RECT rows{m_layout.firstRow.left, m_layout.firstRow.top, m_layout.firstRow.right,
                  Row(m_layout.rows - 1).bottom};
  for (const RECT& r :
       {kListArea, rows, kStatusRect, m_layout.nameLabel, m_layout.name, m_layout.numberLabel, m_layout.number})
    Erase(r);
  m_nCount = static_cast<int>(manager->GetCount());
  // Rounds up: 11 entries in pages of 5 give 10 / 5 + 1 = 3. An empty list still counts one page,
  // because -1 / 5 is 0.
  m_nPageCount = (m_nCount - 1) / m_layout.rows + 1;
  ClampToList();
  const int first = m_nPageIndex * m_layout.rows;
  for (int i = first; i < first + m_layout.rows && i < m_nCount; ++i) {
    GPBRecord* record = manager->GetAt(i);
    if (!record) continue;
    LPCWSTR name = nullptr;
    LPCWSTR number = nullptr;
    RowTexts(*record, name, number);
    const bool selected = i == m_nCurSel;
    if (selected) {
      WCHAR* nameLabel = GetLanCharacter("bt", "name");
      WCHAR* numberLabel = GetLanCharacter("bt", "number");
      DrawCell(nameLabel ? nameLabel : u"", m_layout.nameLabel, kWhite);
      DrawCell(name, m_layout.name, kWhite);
      DrawCell(numberLabel ? numberLabel : u"", m_layout.numberLabel, kWhite);
      DrawCell(number, m_layout.number, kWhite);
      delete[] nameLabel;
      delete[] numberLabel;
    }
    const COLORREF color = selected ? kSelectedColor : kWhite;
    DrawCell(name, NameCell(i - first), color);
    DrawCell(number, NumberCell(i - first), color);
  }
  m_dcMem.SelectObject(oldFont);
  Invalidate(FALSE);
  OnListDrawn(m_nCount);
}

void CBtListScreen::DrawPageInfo() {
  Erase(m_layout.position);
  if (m_nCount != 0) {
    WCHAR text[24];
    wsprintfW(text, u"%d/%d", m_nCurSel + 1, m_nCount);
    DrawTextFitted(&m_dcMem, text, m_layout.position, &g_fontName, g_clrTimeText);
  }
  UpdateRect(&m_layout.position);
}

void CBtListScreen::PageUp() {
  if (m_nPageIndex <= 0) return;
  m_nCurSel -= m_layout.rows;
  --m_nPageIndex;
  DrawList();
}

void CBtListScreen::PageDown() {
  if (m_nCount == 0 || m_nPageIndex >= m_nPageCount - 1) return;
  ++m_nPageIndex;
  m_nCurSel += m_layout.rows;
  // The last page may be short: with 13 entries in pages of 5, index 9 would move to 14, past the
  // last index 12, so the page's first entry, 10, is selected.
  if (m_nCurSel > m_nCount - 1) m_nCurSel = m_nPageIndex * m_layout.rows;
  DrawList();
}

void CBtListScreen::OnContentTouch(CPoint pt) {
  for (int row = 0; row < m_layout.rows; ++row) {
    // PtInRect leaves out the bottom edge, so a point on the border of two rows hits the lower one
    // only.
    const RECT tap = Row(row);
    if (!PtInRect(&tap, pt)) continue;
    const int index = m_nPageIndex * m_layout.rows + row;
    // The entry already selected, and the rows below the last entry, take no touch.
    if (index == m_nCurSel || index > m_nCount - 1) return;
    m_nCurSel = index;
    // The hook runs with the new index set but before the redraw, so what it changes can still
    // show.
    OnRowSelected();
    DrawList();
    SendBeep();
    return;
  }
}

void CBtListScreen::DrawState(int state) {
  m_nCurSel = m_nPageCount = m_nPageIndex = m_nCount = 0;
  Erase(kStateArea);
  Erase(kStatusRect);
  if (state == 0) ShowStatus("discondev", g_fontName);
  if (state == 1) ShowStatus("connecting", g_fontName);
  // The cleared area reaches into the own buttons.
  DrawOwnButtons();
}

void CBtListScreen::ShowNoPhone() { DrawState(0); }

void CBtListScreen::ShowStatus(const char* key, CFont& font) {
  Erase(kStatusRect);
  DrawLanguageText(key, kStatusRect, font);
  UpdateRect(&kStatusRect);
}

void CBtListScreen::ClearForStatus(std::span<const RECT> areas) {
  for (const RECT& area : areas) EraseNow(area);
}

void CBtListScreen::ShowDisconnected(const RECT& r) {
  Erase(r);
  DrawLanguageText("discondev", r, g_fontTitle);
  UpdateRect(&r);
  DrawOwnButtons();
}

// The number lies just below the status area, so a download's text stays beside it, and inside the
// list's area, so the next DrawRecords erases it.
void CBtListScreen::DrawCounter(uint32_t count) {
  Erase(kCounterRect);
  WCHAR text[16];
  wsprintfW(text, u"%d", static_cast<int>(count));
  DrawLeft(text, kCounterRect, g_fontTitle, kWhite);
  UpdateRect(&kCounterRect);
}
