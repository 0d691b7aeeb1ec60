// The media browser of the disc, USB and SD sources. The media module behind the MCU owns the
// files: it sends one page of at most six items at a time, the list's position and counts, the
// category and a list status (WM_MCU_MEDIA), and the browser draws them and answers with media
// keys: category tabs, paging, the tapped row. A tapped song opens the now-playing page, which the
// browser owns and brings back by itself after 10 s without a touch during play; it also opens the
// number pad and loads the media labels that the CD screen and the now-playing page use too.
//
// The main window makes it hidden for the first media mode or disc and keeps it for the life of
// the shell.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/screens/common/ScreenButtons.h"
#include "shell/screens/media_rules/MediaLabels.h"
#include "shell/screens/media_rules/MediaPageList.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDD_USB 162
#define USB_BTN_MUSIC 18000  // the four category tabs 18000..18003, in the skin's order
#define USB_BTN_FILE 18003
#define USB_BTN_NUMBER 18004
#define USB_BTN_PAGEUP 18005
#define USB_BTN_PAGEDOWN 18006
#define USB_BTN_HOME 10200

class CDvdManNumDlg;
class CDvdPlayDlg;
namespace media_test {
template <class Screen>
class PageOwnerProbe;
}

class CUSBDlg : public CCeBasicDlg {
public:
  explicit CUSBDlg(CWnd* pParent);
  ~CUSBDlg() override;

  // What the main window asks of the browser.
  void SetSourceMode(int nMode);  // 6, 26 or 27: the source header; the message area is cleared
  void SetPlayState(int nState) { m_nPlayState = nState; }  // the media module's code 6
  void ClearPlayState() { m_nPlayState = 0; }
  BOOL IsPlayState1() const { return m_nPlayState == 1 || m_nPlayState == 17 || m_nPlayState == 19; }
  BOOL IsPlayState18() const { return m_nPlayState == 18; }
  int GetPlayStatus() const { return m_nPlayStatus; }
  void ResetTimer();
  void DestroyPlayDlg();
  // A disc is loading: the last medium's items go, and the list area with them.
  void ClearList() { m_list.Clear(); }
  void ClearListArea();

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnMouseMove(UINT, CPoint) {}
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnBtnCategory(UINT nID);
  afx_msg void OnBtnNumber();
  afx_msg void OnBtnPageUp();
  afx_msg void OnBtnPageDown();

  DECLARE_MESSAGE_MAP()

private:
  // Notifications (UsbMedia.cpp).
  void OnMcuMedia(BYTE code, LPARAM lParam);
  void OnElapsed(const DWORD* hms);
  void ClearElapsed();
  void OnPosition(const BYTE* info);
  void OnCategory(int category);
  void OnListStatus(int status);
  void OnListItem(const MediaItemRecord* item);
  void UnmarkLastPlaying(int newRow);
  void OnFolder(LPCWSTR path);
  void OnSkinChange();
  void OnLeave();

  // Drawing (UsbDlg.cpp).
  void BuildPageBackground();
  void DrawPage();
  void DrawButton(INT_PTR i, ButtonLook look);
  void DrawSourceHeader();
  void ShowPageItem(int row, const MediaItemRecord& item);
  void DrawCategoryTab();
  void DrawTabsUp();
  void ShowListStatus(int status);
  void TapRow(int row);
  void ShowPlayDlg();
  void SendKey(BYTE key);

  // The tests see the pages the screen owns through this one view of them.
  friend class media_test::PageOwnerProbe<CUSBDlg>;

  BYTE m_abyKey[3] = {MCU_KEY_SRC_MEDIA, 0, 0};
  CButtonImages<7, 3> m_images;
  int m_nPlayStatus = 0;
  int m_nCategory = 255;
  CDvdPlayDlg* m_pPlayDlg = nullptr;
  CDvdManNumDlg* m_pNumDlg = nullptr;
  HBITMAP m_ahIcon[17] = {};
  CMediaPageList m_list;
  MediaItemRecord m_LastDvdPlay = {};
  int m_freshSatus = 255;
  int m_nFileNumber = 0;
  int m_nFirstItem = 0;
  int m_nPlayState = 0;
  WORD m_wTotalFiles = 0;
  WCHAR m_szPosition[65] = {};
  WCHAR m_szTotalTime[16] = {};
  int m_nSourceMode = 0;
  MediaTexts m_texts = {};
  int m_nLastSelIndex = -1;
  HBITMAP m_hHighlight = nullptr;
  HBITMAP m_hPanel = nullptr;
  HBITMAP m_hBtmBar = nullptr;
  HBITMAP m_hSd = nullptr;
  HBITMAP m_hUsb = nullptr;
  HBITMAP m_hCd = nullptr;
  CBackgroundCopy m_page;
  BOOL m_bActive = FALSE;
};
