// What the screens in front of the MCU's video picture share (the TV, the AV input, disc and
// file video): no buttons of their own, every touch passed to the MCU while the reverse-gear
// camera is not shown, and, only while visible, the leave message and the no-signal report of
// the screen's own input.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_VIDEO 162

class CVideoScreen : public CCeBasicDlg {
public:
  // byInput: the first byte of the MCU's video-signal report that is this screen's (0x80 the AV
  // input, 0x81 the TV), 0 for none.
  CVideoScreen(CWnd* pParent, const char* pszName, BYTE byInput);

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // After the leave message has hidden the screen.
  virtual void OnHide() {}
  // The input's picture came back (FALSE) or is gone (TRUE): the MCU has been told of a loss.
  virtual void ShowNoSignal(BOOL bNoSignal) {}
  // A press (bUp FALSE) or release to the MCU; by default the base's touch point, which beeps
  // on the press.
  virtual void SendTouchToMcu(BOOL bUp, CPoint pt);

  afx_msg void OnTimer(UINT_PTR nIDEvent) {}
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  DECLARE_MESSAGE_MAP()

private:
  void OnVideoSignal(const BYTE* data);

  BYTE m_byInput;
  BYTE m_bySignal = 0;
};
