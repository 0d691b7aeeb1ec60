// The iPod screen: a play page (play state, track counter, title, artist and album, elapsed and
// total time with a progress bar, repeat and random icons) and a list page (up to six browse rows
// and a page counter) on one window. The MCU drives the iPod and both pages: what shows comes from
// its reports (WM_MCU_IPOD), and every button and row tap is an iPod key frame.
//
// The main window makes the screen on the first entry into the iPod modes, keeps it, and switches
// its page with WM_USER_IPODPLAY and WM_USER_IPODLIST; another mode only hides it.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/common/HoldTimers.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#include <vector>

#define IDD_IPOD 161
#define IDC_IPOD_PLAYPAUSE 13000
#define IDC_IPOD_PREV 13001
#define IDC_IPOD_NEXT 13002
#define IDC_IPOD_STOP 13003
#define IDC_IPOD_AUDIO 13004
#define IDC_IPOD_NUMBER 13005
#define IDC_IPOD_LIST 13006
#define IDC_IPOD_REPEAT 13007
#define IDC_IPOD_RANDOM 13008
#define IDC_IPOD_PAGEUP 13009  // the list page's two, the last of the screen's buttons
#define IDC_IPOD_PAGEDOWN 13010

class CDvdManNumDlg;
#define IPOD_BUTTON_FIRST IDC_IPOD_PLAYPAUSE
#define IPOD_BUTTON_COUNT 11  // IDC_IPOD_PLAYPAUSE..IDC_IPOD_PAGEDOWN
#define IPOD_ROW_COUNT 6

// One row of the list page.
struct IpodListItem {
  short nRow;  // 0..5
  int nKind;   // 1 category, 0 item
  WCHAR szText[255];
};

class CDlgIpod : public CCeBasicDlg {
public:
  explicit CDlgIpod(CWnd* pParent);
  ~CDlgIpod() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnBtnBack();
  afx_msg void OnBtnKey4() { SendIpodKey(4); }
  afx_msg void OnBtnPrev();
  afx_msg void OnBtnNext();
  afx_msg void OnBtnKey3() { SendIpodKey(3); }
  afx_msg void OnBtnFunction();
  afx_msg void OnBtnNumber();
  afx_msg void OnBtnKey26() { SendIpodKey(26); }
  afx_msg void OnBtnKey6() { SendIpodKey(6); }
  afx_msg void OnBtnKey7() { SendIpodKey(7); }
  afx_msg void OnBtnKey14() { SendIpodKey(14); }
  afx_msg void OnBtnKey15() { SendIpodKey(15); }
  DECLARE_MESSAGE_MAP()

private:
  // What the MCU reports, by sub-code.
  void OnMcuIpod(WPARAM sub, LPARAM lParam);
  void OnPlayState(int state);
  void DrawStateWord();
  void OnCounter(const DWORD* values);
  void OnTextLine(int line, LPCWSTR text);
  void OnRandom(int value);
  void OnRepeat(int value);
  void OnTime(const DWORD* values);
  void OnListItem(int item, LPCWSTR text);
  void OnPages(const WORD* values);
  void OnBrowsing(int value);
  void OnLeave(WPARAM mode);
  void SetPage(int page);

  void BuildBackgroundCopy();
  void DrawStaticLayer();
  void Erase(const RECT& r) { m_back.Erase(*this, r); }
  void DrawImage(HBITMAP image, int x, int y);
  void DrawIcons();
  void DrawRandomIcon();
  void DrawRepeatIcon();
  void DrawListButtons(BOOL bShown);
  void ShowTip(LPCWSTR text);
  void ShowModeTip(LPCWSTR text);
  void DrawProgress(DWORD elapsed);
  void DrawRow(int row);
  void ClearRows();
  const IpodListItem* RowItem(int row) const;
  void AddRow(int row, int kind, LPCWSTR text);

  INT_PTR ButtonCount() const;
  SkinButton* Button(INT_PTR i) const;
  // The images of a button by its command id; NULL for an id not of the screen.
  HBITMAP* ButtonImages(const SkinButton* button);
  BOOL OnThisPage(const SkinButton* button) const;
  void DrawButton(SkinButton* button, BOOL bDown);
  INT_PTR ButtonAt(CPoint pt) const;
  static int RowAt(CPoint pt);
  void Fire();
  void SendIpodKey(BYTE key);
  void ReleaseImages();

  HBITMAP m_hBtnBmp[IPOD_BUTTON_COUNT][2] = {};
  HBITMAP m_hRepeat[3] = {};
  HBITMAP m_hRandom[2] = {};
  CDvdManNumDlg* m_pNumDlg = nullptr;
  int m_nPage = 0;
  HBITMAP m_hMusic[IPOD_ROW_COUNT] = {};
  BYTE m_KeyFrame[3] = {MCU_KEY_SRC_IPOD, 0, 0};
  int m_nRandom = 0;
  int m_nRepeat = 0;
  int m_nPlayState = -1;
  BOOL m_bStateWordShown = FALSE;  // the tip cell shows the play state's word, not a tip
  HBITMAP m_hBg = nullptr;
  HBITMAP m_hBarBg = nullptr;
  BOOL m_bSeekHeld = FALSE;
  unsigned int m_nTotalCount = 0;
  int m_nPrevRow = -1;
  int m_nSelRow = -1;
  HBITMAP m_hSelBar = nullptr;
  std::vector<IpodListItem> m_aRows;
  CRITICAL_SECTION m_cs;
  BOOL m_bTouched = FALSE;
  CBackgroundCopy m_back;
  unsigned int m_nTotalTime = 0;
  BOOL m_bButtonDown = FALSE;
  CHoldTimers m_holds{*this};
};
