/*
 * Adds debug output to the shared video screen around start, hiding and touches, and brings the
 * window to the front before the base class sets it up. The screen's behaviour otherwise stays
 * with CVideoScreen.
 */
#include "DvdDlg.h"

#include "shell/messages/ShellMessages.h"

CDvdDlg::CDvdDlg(CWnd* pParent) : CVideoScreen(pParent, "dvd", 0) {}

// The picture comes up in front of whatever showed, and takes the touches at once.
BOOL CDvdDlg::OnInitDialog() {
  OutputDebugStringW(u"---------------------DVD init\r\n");
  SetForegroundWindow();
  SetActiveWindow();
  CVideoScreen::OnInitDialog();
  return TRUE;
}

LRESULT CDvdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the base class handles the message, which may change the visibility; both lines
  // then appear or neither does.
  const bool hiding = message == WM_USER_HIDEWINDOW && IsWindowVisible();
  if (hiding) OutputDebugStringW(u"-----------------dvd hide window++\r\n");
  const LRESULT result = CVideoScreen::WindowProc(message, wParam, lParam);
  if (hiding) OutputDebugStringW(u"------------------dvd hide window--\r\n");
  return result;
}

void CDvdDlg::SendTouchToMcu(BOOL bUp, CPoint pt) {
  OutputDebugStringW(bUp ? u"--------------------CDvdDlg::OnLButtonUp\r\n"
                         : u"--------------------CDvdDlg::OnLButtonDown\r\n");
  CVideoScreen::SendTouchToMcu(bUp, pt);
}
