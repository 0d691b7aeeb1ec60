// The Bluetooth music screen: it opens the phone's music stream with its remote-control link,
// sends the remote-control keys (previous, play/pause, stop, next), follows the steering-wheel
// music keys and decides whether the stream is heard: while it is open, but not while the phone
// rings or the shell asks for silence. The main window runs it modally, from its menu bar or
// because the shell chose the Bluetooth music source; it tells the shell as music starts and ends.
#pragma once

#include "phone/common/BtSkin.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDC_AVRCP_PREV 15000
#define IDC_AVRCP_PLAY 15001
#define IDC_AVRCP_STOP 15002
#define IDC_AVRCP_NEXT 15003

class CA2DPDlg : public CCeBasicDlg {
public:
  // bOpenedByShell: the shell chose the music source (its home key then goes back through the
  // shell), else the phone's menu bar opened it.
  CA2DPDlg(CWnd* pParent, BOOL bOpenedByShell);

  BOOL OnInitDialog() override;
  // Opens what the phone's music needs by the links there are: the remote control beside a
  // stream, else the stream.
  void ConnectA2dp();
  // "play" with a phone connected, else "discon".
  void DrawState();
  void ExeBtnCmd();
  void DrawButton(int i);

  afx_msg void OnBtnBack();
  afx_msg void OnBtnClose();
  afx_msg void OnBtnPrev();
  afx_msg void OnBtnPlay();
  afx_msg void OnBtnStop();
  afx_msg void OnBtnNext();

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

  DECLARE_MESSAGE_MAP()

private:
  void LoadBitmaps();
  void PaintScreen();
  void SlideLabelIn(CDC& windowDc);
  // An AV/C panel key to the kept phone, with the music faded in first when asked.
  void SendKey(UINT operation, BOOL bFadeFirst);
  void Close();

  HBITMAP m_ahButtonBmp[AVRCP_MAX_BUTTONS][2] = {};  // up, down, in list order
  HBITMAP m_hLabelBmp = nullptr;
  HBITMAP m_hMenubarBmp = nullptr;
  BOOL m_bPainted = FALSE;
  int m_nSlideCount = 0;
  CBackgroundCopy m_clean;  // wallpaper, title strip and menu bar: areas are erased from it
  BOOL m_bOpenedByShell = FALSE;
  BOOL m_bSlidePending = FALSE;
  // A button's down picture has been shown; the touch's end fires it.
  BOOL m_bPressPending = FALSE;
};
