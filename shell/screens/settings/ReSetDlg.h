// The factory-reset confirmation over the settings page: OK puts the shell's own settings back
// (wallpaper, boot logo, Bluetooth test mode) and asks the MCU to reset its own; cancel closes.
// A plain dialog, modal on the settings page's stack, 723 x 261 at (40, 116) above every window.
//
// When the default boot picture cannot be written the logo setting stays as it was, the dialog
// stays up with the boot-logo screen's failure picture, and OK tries again.
#pragma once

#include <afxwin.h>

#define IDD_RESET 162
#define IDC_RESET_OK 16008
#define IDC_RESET_CANCEL 16009

class CReSetDlg : public CDialog {
public:
  explicit CReSetDlg(CWnd* pParent);
  ~CReSetDlg() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT ReleaseResources(WPARAM, LPARAM);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT, CPoint) {}
  afx_msg void OnBtnOk();
  DECLARE_MESSAGE_MAP()

private:
  // Steps 1 to 4 of the reset; FALSE when the boot picture could not be written.
  BOOL ResetSettings();
  void ShowLogoFailure();
  void CopyToWindow(const RECT& r);
  void Fire();
  void ReleaseImages();

  HBITMAP m_hBtnDnBmp[2] = {};
  HBITMAP m_hPanel = nullptr;
  CDC m_dcWork;  // the dialog's picture: the panel and a pressed button
  CBitmap m_bmpWork;
  CDC m_dcClean;  // the panel alone, from which a released button is restored
  CBitmap m_bmpClean;
  BOOL m_bReleasing = FALSE;
  BOOL m_bPressed = FALSE;
};
