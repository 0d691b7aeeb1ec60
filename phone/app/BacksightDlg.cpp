/*
 * Lays a topmost black window of 800 by 480 over the screen and turns touches on it into MCU
 * points, FALSE for a press and TRUE for a release. WM_USER_HIDEWINDOW hides the window but does
 * not destroy it, so its owner still has to.
 */
#include "BacksightDlg.h"

#include "phone/host/SendToHome.h"
#include "shell/messages/ShellMessages.h"

namespace {

constexpr UINT kTemplate = 129;

}  // namespace

BEGIN_MESSAGE_MAP(CBacksightDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBacksightDlg::CBacksightDlg() : CDialog(kTemplate, nullptr) {
  OutputDebugStringW(u"---------------------BACKOFF ++++++++++\r\n");
}

BOOL CBacksightDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 800, 480, SWP_SHOWWINDOW);
  return TRUE;
}

void CBacksightDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
}

void CBacksightDlg::OnLButtonDown(UINT, CPoint pt) { SendMcuPoint(FALSE, pt.x, pt.y); }

void CBacksightDlg::OnLButtonUp(UINT, CPoint pt) { SendMcuPoint(TRUE, pt.x, pt.y); }

LRESULT CBacksightDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window already hidden skips this step; the message goes on to CDialog either way.
  if (message == WM_USER_HIDEWINDOW && IsWindowVisible()) {
    OutputDebugStringW(u"---------------BACKSIGHT ON_WM_USER_HIDEWINDOW\r\n");
    ShowWindow(SW_HIDE);
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CBacksightDlg::OnDestroy() {
  CDialog::OnDestroy();
  OutputDebugStringW(u"----------------------------CBacksightDlg---\r\n");
}
