// The now-playing page of the disc, USB and SD sources: the play state with a spinning disc, the
// elapsed and total time with a progress bar that seeks, the track, the title, artist and album
// lines, the repeat and random icons, and the track digits typed on the remote control. The CD
// screen and the media browser each own one, show it over themselves and hide it again; it tells
// its owner when it closes (WM_USER_PLAYCLOSED). Touches pass on to the MCU as touch points too.
#pragma once

#include "MediaKeys.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/screens/common/ScreenButtons.h"
#include "shell/screens/media_rules/MediaLabels.h"
#include "shell/screens/media_rules/PlayRules.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#include <memory>

#define IDD_DVDPLAY 162
#define DVDPLAY_BTN_PREV 19000
#define DVDPLAY_BTN_NEXT 19001
#define DVDPLAY_BTN_KEY11 19002
#define DVDPLAY_BTN_KEY10 19003
#define DVDPLAY_BTN_KEY14 19004
#define DVDPLAY_BTN_KEY15 19005
#define DVDPLAY_BTN_FUNCTION 19006
#define DVDPLAY_BTN_KEY16 19007
#define DVDPLAY_BTN_KEY17 19008
#define DVDPLAY_BTN_BACK 19009
#define DVDPLAY_BTN_CLOSE IDC_TITLE_TOP  // the title bar's home button closes the page

class CDvdPlayDlg : public CCeBasicDlg {
public:
  // nSourceMode: 6 disc, 26 USB, 27 SD; texts: the title, artist and album lines to show.
  CDvdPlayDlg(CWnd* pParent, UINT nSourceMode, const MediaTexts& texts);
  ~CDvdPlayDlg() override;

  // 0 stopped, 2 playing, 8 paused, 255 not reported yet.
  BYTE GetPlayState() const { return static_cast<BYTE>(m_nPlayState); }
  void StartAnimTimer();
  void SetSourceIcon(UINT nSourceMode);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnBtnPrev();
  afx_msg void OnBtnNext();
  afx_msg void OnBtnKey11() { SendKey(MCU_MEDIA_KEY_PLAYPAUSE); }
  afx_msg void OnBtnKey10() { SendKey(MCU_MEDIA_KEY_STOP); }
  afx_msg void OnBtnKey14() { SendKey(MCU_MEDIA_KEY_REWIND); }
  afx_msg void OnBtnKey15() { SendKey(MCU_MEDIA_KEY_FORWARD); }
  afx_msg void OnBtnFunction();
  afx_msg void OnBtnKey16();
  afx_msg void OnBtnKey17();
  afx_msg void OnBtnBack();
  afx_msg void OnBtnClose();

  DECLARE_MESSAGE_MAP()

private:
  // Notifications (DvdPlayMedia.cpp).
  void OnMcuMedia(BYTE code, LPARAM lParam);
  void OnPlayState(int state);
  void OnElapsed(const DWORD* hms);
  void OnTrackInfo(const BYTE* info);
  void OnRepeatRandom(int repeat, int random);
  void OnPlayingItem(const MediaItemRecord* item);
  void OnMediaText(const McuMediaTextRecord* text);
  void OnRemoteDigit(WPARAM digit);
  void OnLoudness(WPARAM on);

  // Drawing (DvdPlayDlg.cpp).
  void BuildPageBackground();
  HBITMAP SourceIcon() const;
  void RedrawTitleButtonsIn(const RECT& r);
  void DrawPage();
  void DrawButton(INT_PTR i);
  void Erase(const RECT& r);
  void DrawCentred(LPCWSTR text, const RECT& r);
  void DrawLine(LPCWSTR text, const RECT& r);
  void DrawTitle(LPCWSTR title);
  void DrawProgress(int seconds);
  void DrawTime(int seconds, const RECT& r);
  void ShowTip(PlayText text);
  void ShowModeTip(const char* key);
  void DrawDiscPicture(HBITMAP picture);
  void AnimateDisc();
  void SetSeekPosition(int x);
  void SendKey(BYTE key);

  CButtonImages<9> m_images;
  HBITMAP m_ahFreq[3] = {};
  HBITMAP m_ahRpt[6] = {};
  HBITMAP m_hStopFreq = nullptr;
  CWnd* m_pParent;
  int m_nPlayState = PLAY_STATE_UNKNOWN;
  BYTE m_byRandom = 0;
  BYTE m_abyKey[5] = {MCU_KEY_SRC_MEDIA};
  UINT m_nSourceMode;
  MediaTexts m_texts;
  BOOL m_bNotSeeking = TRUE;   // FALSE while the bar holds a chosen place (the drag and a second after)
  BOOL m_bSeekFinger = FALSE;  // the finger down began on the bar: its release sends the seek
  int m_nSeekPos = 0;
  int m_nRepeat = 0;
  int m_nCurTrack = 0;
  HBITMAP m_hSd = nullptr;
  HBITMAP m_hUsb = nullptr;
  HBITMAP m_hCd = nullptr;
  int m_nTotalTime = 0;
  BYTE m_byLastToggle = 0;
  WCHAR m_szTitle[MEDIA_TITLE_CHARS] = {};
  CBackgroundCopy m_page;
  HBITMAP m_hBar = nullptr;
  HBITMAP m_hBtmBar = nullptr;
  CRemoteDigits m_digits;
  WORD m_wTotalTracks = 0;
  WORD m_wShownTrack = 0;
  std::unique_ptr<WCHAR[]> m_apszText[PLAY_TEXT_COUNT];

  static int s_nDiscFrame;  // one disc turns for every page
};
