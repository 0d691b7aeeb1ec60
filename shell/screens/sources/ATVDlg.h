// The analog TV's screen: the MCU's tuner shows its picture behind it. Every touch goes to the
// MCU, as a touch point and scaled for the TV module; "No Signal" shows while the MCU reports no
// picture on the TV input; and it can run the audio page over itself.
#pragma once

#include "VideoScreen.h"

#include <memory>

#define IDD_ATV IDD_VIDEO

class CFunctionDlg;

class CATVDlg : public CVideoScreen {
public:
  explicit CATVDlg(CWnd* pParent);

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnHide() override { EndAudioPage(); }
  void ShowNoSignal(BOOL bNoSignal) override;
  void SendTouchToMcu(BOOL bUp, CPoint pt) override;
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  // Runs the audio page modally over this screen; FALSE when this screen was destroyed meanwhile
  // (the main window left the TV mode), and must then not be touched.
  BOOL RunAudioPage();
  void EndAudioPage();

  CFunctionDlg* m_pAudioPage = nullptr;  // while it runs
  // Gone with the screen: tells a handler that outlived it, in the audio page's loop, that it has.
  std::shared_ptr<char> m_alive = std::make_shared<char>();
};
