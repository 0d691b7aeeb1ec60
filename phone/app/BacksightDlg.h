// The reverse-camera overlay: while a call is up and the reverse gear is engaged, a full-screen
// black window lies on top of everything and passes every touch to the shell as a touch point, so
// that the MCU's camera picture can be used. The main window creates and destroys it.
#pragma once

#include <afxwin.h>

class CBacksightDlg : public CDialog {
public:
  CBacksightDlg();

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()
};
