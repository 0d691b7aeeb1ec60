// The loading splash: the header of the medium being loaded (disc, USB or SD) and a spinner,
// while the media module loads. Modeless: made by the main window when a disc starts loading,
// given each further loading event with SetMode, destroyed on mode changes.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_LOADING 162
#define LOADING_TIMER_FRAME 1
#define LOADING_FRAME_MS 150
#define LOADING_FRAMES 12

// The spinner's next frame, kept from one loading screen to the next.
extern int g_nLoadingFrame;

namespace system_test {
class LoadingProbe;
}

class CLoadingDlg : public CCeBasicDlg {
public:
  CLoadingDlg(CWnd* pParent, int nKind);
  ~CLoadingDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A further loading event: the spinner starts again and the window shows with the kind's header.
  void SetMode(int nKind);

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnBtnHome();

protected:
  DECLARE_MESSAGE_MAP()

private:
  void DrawHeader();
  void NextFrame();

  // The tests see the screen's state through this one view of it.
  friend class system_test::LoadingProbe;

  HBITMAP m_hFrame[LOADING_FRAMES] = {};
  HBITMAP m_hSd = nullptr;
  HBITMAP m_hUsb = nullptr;
  HBITMAP m_hDisk = nullptr;
  int m_nKind = 0;  // 1 disc, 2 USB, 3 SD; another value draws no header
  BOOL m_bPainted = FALSE;
  BOOL m_bActive = FALSE;
};
