// The black screen that covers everything while the MCU has the backlight off. It stays in front
// while the backlight is off; a tap on it asks the MCU for the key beep, which also wakes the
// backlight. The main window shows it on the MCU's backlight-off report and removes it when the
// backlight comes back.
#pragma once

#include <afxwin.h>

#define IDD_BACKLIGHTOFF 162

class CBacklightoffDlg : public CDialog {
public:
  explicit CBacklightoffDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()
};
