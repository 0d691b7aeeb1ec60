// The service screen of mode 36: a four-digit access code on a keypad, then two pages: versions
// and memory, and the Bluetooth test mode. Run modally by the main window.
#pragma once

#include "skin/CeBasicDlg.h"

#include <memory>

#define IDD_SYSINFO 162
#define SYSINFO_ITEMS 16  // picture slots; a longer skin list is left at that
#define SYSINFO_KEYPAD_ITEMS 12
#define SYSINFO_ITEM_PAGE0 12
#define SYSINFO_ITEM_PAGE1 13
#define SYSINFO_ITEM_BTSET 14
#define SYSINFO_ITEM_LAST 15

#define IDC_SYSINFO_BACK 17200
#define IDC_SYSINFO_ENTER 17201
#define IDC_SYSINFO_DIGIT0 17202
#define IDC_SYSINFO_DIGIT9 17211
#define IDC_SYSINFO_PAGE0 17212
#define IDC_SYSINFO_PAGE1 17213
#define IDC_SYSINFO_TESTMODE 17214

namespace system_test {
class SysInfoProbe;
}

class CSysInfoDlg : public CCeBasicDlg {
public:
  explicit CSysInfoDlg(CWnd* pParent);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void ReleaseResources();

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy() { ReleaseResources(); }
  afx_msg void OnDigit(UINT nID);
  afx_msg void OnBtnBack();
  afx_msg void OnBtnEnter();
  afx_msg void OnBtnPage0();
  afx_msg void OnBtnPage1();
  afx_msg void OnBtnTestMode();
  afx_msg void OnBtnHome();
  afx_msg void OnBtnNothing();

protected:
  DECLARE_MESSAGE_MAP()

private:
  int ItemCount() const;
  SkinButton* Item(int i) const;
  void RedrawCodeBar();
  void RestoreFromPanel(const RECT& r);
  void DrawTexts();
  void DrawPageTexts();
  void DrawItems();
  void DrawItemLook(int i, BOOL bPressed);
  void DrawInfobgPart(int x, int y, int width, int height);
  void ShowPage(BYTE page);
  void ReadBoardDescription();
  void MoveItem(int i, int dx);

  // The tests see the screen's state through this one view of it.
  friend class system_test::SysInfoProbe;

  std::unique_ptr<WCHAR[]> m_pszVersion;  // "version" of section "system"
  std::unique_ptr<WCHAR[]> m_pszMemory;   // "memory"
  std::unique_ptr<WCHAR[]> m_pszApver;    // "apver"
  HBITMAP m_hItemBmp[SYSINFO_ITEMS] = {};
  HBITMAP m_hArrow0 = nullptr;
  HBITMAP m_hArrow1 = nullptr;
  HBITMAP m_hBtbar = nullptr;
  DWORD m_nCode = 0;
  BYTE m_nDigits = 0;
  BYTE m_nMode = 0;  // 0 code entry, 1 code error (drawn once), 2 unlocked
  BYTE m_nPage = 0;
  HBITMAP m_hInfobg = nullptr;
  HBITMAP m_hPasswordbar = nullptr;
  WCHAR m_szDesc[50] = {};
  CBitmap m_bmpPanel;
  CDC m_dcPanel;
};
