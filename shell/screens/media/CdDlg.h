// The CD screen: the disc's tracks six to a page, the current track and its time in the title
// strip. It owns the now-playing page, made hidden with the screen and shown when a track is
// chosen or when the list was left alone for 10 s during play, and the number pad. The main
// window makes it on the first entry into the CD mode and destroys it when another source takes
// over; the MCU reports the disc with WM_MCU_MEDIA.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/screens/common/ScreenButtons.h"
#include "shell/screens/media_rules/CdTrackList.h"
#include "shell/screens/media_rules/MediaLabels.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDD_CD 162
#define CD_BTN_NUMPAD 24000
#define CD_BTN_PAGEUP 24001
#define CD_BTN_PAGEDOWN 24002
#define CD_BTN_HOME IDC_TITLE_TOP

class CDvdManNumDlg;
class CDvdPlayDlg;
namespace media_test {
template <class Screen>
class PageOwnerProbe;
}

class CCdDlg : public CCeBasicDlg {
public:
  explicit CCdDlg(CWnd* pParent);
  ~CCdDlg() override;

  // The main window enters the CD mode again: a playing disc's page comes back.
  void ShowPlayInfoIfPlaying();

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnBtnNumPad();
  afx_msg void OnBtnPageUp();
  afx_msg void OnBtnPageDown();

  DECLARE_MESSAGE_MAP()

private:
  void OnMcuMedia(BYTE code, LPARAM lParam);
  void OnElapsed(const DWORD* hms);
  void OnTrackInfo(const BYTE* info);
  void OnPlayClosed();
  void OnLeave();

  void BuildPageBackground();
  void DrawPage();
  void DrawRow(int row, const MediaItemRecord& record);
  void DrawListPage(int page);
  void DrawTitleText(LPCWSTR text, const RECT& r);
  void DrawButton(INT_PTR i);
  void PlayRow(int row);
  void ShowPlayDlg();
  void PostPressedCommand();

  // The tests see the pages the screen owns through this one view of them.
  friend class media_test::PageOwnerProbe<CCdDlg>;

  BYTE m_abyKey[4] = {MCU_KEY_SRC_MEDIA, 0, 0, 0};
  CButtonImages<3> m_images;
  WORD m_wTotalTracks = 0;
  WCHAR m_szTotalTime[16] = {};
  int m_nCurTrack = 0;
  CCdTrackList m_tracks;
  int m_nSelRow = -1;
  HBITMAP m_hBar = nullptr;
  HBITMAP m_hCda = nullptr;
  int m_nPage = 0;
  CDvdPlayDlg* m_pPlayDlg = nullptr;
  MediaTexts m_texts = {};
  CDvdManNumDlg* m_pNumDlg = nullptr;
  HBITMAP m_hPanel = nullptr;
  HBITMAP m_hBtmBar = nullptr;
  CBackgroundCopy m_page;
};
