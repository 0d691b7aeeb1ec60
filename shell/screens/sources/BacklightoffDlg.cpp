#include "BacklightoffDlg.h"

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuFrame.h"

namespace {

// Taking the foreground back inside the activation that took it away nests each window's
// activation inside the other's, without end when that window holds on to the front as well:
// the screen comes back to the front from its own queue, once the activation is over.
constexpr UINT WM_BACKLIGHTOFF_FRONT = WM_APP + 1;

}  // namespace

BEGIN_MESSAGE_MAP(CBacklightoffDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CBacklightoffDlg::CBacklightoffDlg(CWnd* pParent) : CDialog(IDD_BACKLIGHTOFF, pParent) {}

BOOL CBacklightoffDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 800, 480, SWP_SHOWWINDOW);
  return TRUE;
}

LRESULT CBacklightoffDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BACKLIGHTOFF_FRONT) {
    if (g_BacklightStatus == 0 && IsWindowVisible()) SetForegroundWindow();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CBacklightoffDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
}

void CBacklightoffDlg::OnLButtonDown(UINT, CPoint) {}

// Whatever the key-beep setting and the reverse gear: the MCU takes it as the wish for light.
void CBacklightoffDlg::OnLButtonUp(UINT, CPoint) { SendStrToMcu(COM_CPU_TO_MCU_BEEP, nullptr); }

void CBacklightoffDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_ACTIVE && g_BacklightStatus == 0) PostMessage(WM_BACKLIGHTOFF_FRONT);
}
