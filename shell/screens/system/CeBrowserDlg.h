// The navigation-program browser of mode 31: the SD card's folders and programs from "\SDMMC" as
// an icon grid under a path bar. A second tap on an entry, or the open button, enters a folder or
// chooses a program, whose path becomes the navigation program's. Run modally by the main window.
#pragma once

#include "BrowserPath.h"
#include "skin/CeBasicDlg.h"

#include <string>
#include <vector>

#define IDD_BROWSER 162
#define BROWSER_BUTTONS 3
#define BROWSER_DOUBLE_TAP_MS 300

#define IDC_BROWSER_UP 17005
#define IDC_BROWSER_OPEN 17006

struct BrowserEntryRecord {
  RECT rcIcon;  // the icon's cell: left, top, left + 90, top + 70
  WCHAR szName[256];
};

namespace system_test {
class BrowserProbe;
}

class CCeBrowserDlg : public CCeBasicDlg {
public:
  explicit CCeBrowserDlg(CWnd* pParent);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnBtnHome();
  afx_msg void OnBtnUp();
  afx_msg void OnBtnOpen();

protected:
  DECLARE_MESSAGE_MAP()

private:
  int ButtonCount() const;
  SkinButton* Button(int i) const;
  void ListFolder();
  void Relist();
  void OpenSelected();
  // The k-th cell of the grid (0 the first shown); FALSE once the rows run out.
  BOOL CellAt(int k, POINT& cell) const;
  HBITMAP IconOf(int entry) const;
  void DrawFileList();
  void DrawEntry(int entry, POINT cell, BOOL bSelected);
  void DrawLabel(const std::u16string& name, const RECT& box, COLORREF color);
  void DrawPath();
  void InvalidateCell(POINT cell);
  void RestoreFromPathBar(const RECT& r);
  void DrawButtonLook(int i, BOOL bPressed);

  // The tests see the screen's state through this one view of it.
  friend class system_test::BrowserProbe;

  int m_nFirst = 0;
  RECT m_rcList{65, 180, 760, 479};
  BrowserEntryRecord m_selected = {};
  BrowserEntryRecord m_highlighted = {};  // the copy made at the last highlight
  DWORD m_dwLastTap = 0;
  CDC m_dcPathBar;
  CBitmap m_bmpPathBar;
  std::vector<std::u16string> m_arrItems;  // entry 0 is always the up entry
  int m_nSel = 0;
  HBITMAP m_hUpPath = nullptr;
  HBITMAP m_hExePath = nullptr;
  HBITMAP m_hDirPath = nullptr;
  HBITMAP m_hBtnDn[BROWSER_BUTTONS] = {};
  RECT m_rcPath{165, 89, 653, 148};
  HBITMAP m_hBackground = nullptr;
  BrowserPath m_szPath = {};
  CFont m_fontLabel;  // the entries' labels: Arial, 23 pixels
};
