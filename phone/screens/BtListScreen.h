// A phone sub-screen that shows one phone-book list as pages of rows, the selected entry's name
// and number in a panel beside it, its position in the list, and the state of the phone and of a
// download over the list: the base of the phone book and of the call history.
#pragma once

#include "BtSubScreen.h"
#include "NumberDialer.h"

#include <cstdint>
#include <memory>
#include <span>

class GPBMgrCommon;
class GPBRecord;

namespace kestrom::testing {
class ListScreenProbe;
}

// Where a list screen draws; row i lies 45 pixels below row 0.
struct BtListLayout {
  int rows;              // a page
  RECT firstRow;         // the tap rectangle of row 0
  int nameRight;         // the row's name cell ends here, its number cell starts one pixel further
  RECT nameLabel, name;  // the panel: labels and the selected entry's texts
  RECT numberLabel, number;
  RECT position;  // "%d/%d"
};

class CBtListScreen : public CBtSubScreen {
public:
  // dialer: who dials the numbers of the list (the main window, like pOwner).
  CBtListScreen(CWnd* pOwner, CNumberDialer& dialer, const BtListLayout& layout, const char* pszName,
                const char* pszScreenBmp, const char* pszMenuEntry, const char* pszListBg);

  // The phone's state over the list (the main window passes 2 when the hands-free profile has
  // connected): the list counters cleared, 0 "discondev", 1 "connecting", other states no text.
  void DrawState(int state);

protected:
  static constexpr RECT kStatusRect{170, 200, 445, 240};

  // The list shown; NULL when there is none.
  virtual GPBMgrCommon* ListManager() = 0;
  // The texts of an entry's row (and of the panel when it is selected).
  virtual void RowTexts(GPBRecord& record, LPCWSTR& name, LPCWSTR& number) = 0;
  // After the list was drawn; count is 0 for an empty list.
  virtual void OnListDrawn(int count) {}
  // A row was tapped and selects another entry.
  virtual void OnRowSelected() {}

  // The page of the selection, the panel, and the window invalidated; without a list nothing.
  void DrawRecords();
  // "%d/%d": the selected entry and the count; nothing for an empty list.
  void DrawPageInfo();
  void DrawList() {
    DrawRecords();
    DrawPageInfo();
  }
  void PageUp();
  void PageDown();
  void OnContentTouch(CPoint pt) override;
  // No hands-free link: "discondev" centred in r, the own buttons drawn again.
  void ShowDisconnected(const RECT& r);
  // A download's count of fetched records, put on the window at once.
  void DrawCounter(uint32_t count);
  // A language text of the phone's or a download's state, centred in the status area.
  void ShowStatus(const char* key, CFont& font);
  // The places cleared before a download's text, put on the window at once.
  void ClearForStatus(std::span<const RECT> areas);
  void ShowNoPhone() override;

  // The noname text of the language library, read once.
  LPCWSTR NoName();

  CNumberDialer& m_dialer;
  int m_nCurSel = 0;     // the selected entry's index in the list
  int m_nPageIndex = 0;  // the page shown
  int m_nCount = 0;      // entries when the list was last drawn

private:
  // The tests read the list's counters through this.
  friend class kestrom::testing::ListScreenProbe;

  RECT Row(int row) const;
  RECT NameCell(int row) const;
  RECT NumberCell(int row) const;
  // A selection or page left past the end of a list that shrank comes back to its last entry.
  void ClampToList();
  void DrawCell(LPCWSTR text, const RECT& r, COLORREF color);

  int m_nPageCount = 0;  // pages when the list was last drawn
  const BtListLayout& m_layout;
  CFont m_fontList;
  std::unique_ptr<WCHAR[]> m_pszNoName;
};
