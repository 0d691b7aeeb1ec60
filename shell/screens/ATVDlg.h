// The analog TV's screen: the MCU's tuner shows its picture behind it, so the screen has no
// buttons of its own; every touch goes to the MCU, as a touch point and scaled for the TV module.
// It shows "No Signal" while the MCU reports no picture on the TV input, and it can run the audio
// page over itself.
#pragma once

#include <memory>

#include "CeBasicDlg.h"

#define IDD_ATV 162

class CFunctionDlg;

class CATVDlg : public CCeBasicDlg {
public:
  explicit CATVDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  DECLARE_MESSAGE_MAP()

private:
  void OnVideoSignal(const BYTE* data);
  void SendTouchToMcu(BOOL bUp, CPoint pt);
  // Runs the audio page modally over this screen; FALSE when this screen was destroyed meanwhile
  // (the main window left the TV mode), and must then not be touched.
  BOOL RunAudioPage();
  void EndAudioPage();

  BYTE m_bySignal = 0;
  CFunctionDlg* m_pAudioPage = nullptr;  // while it runs
  // Gone with the screen: tells a handler that outlived it, in the audio page's loop, that it has.
  std::shared_ptr<char> m_alive = std::make_shared<char>();
};
