#include "VideoScreen.h"

#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "skin/screen_state.h"

BEGIN_MESSAGE_MAP(CVideoScreen, CCeBasicDlg)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CVideoScreen::CVideoScreen(CWnd* pParent, const char* pszName, BYTE byInput)
    : CCeBasicDlg(pParent, IDD_VIDEO, pszName, nullptr), m_byInput(byInput) {}

// A hidden screen takes no report: one that came meanwhile is not shown when it comes back.
LRESULT CVideoScreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsWindowVisible()) {
    if (message == WM_USER_HIDEWINDOW) {
      ShowWindow(SW_HIDE);
      OnHide();
    } else if (message == WM_MCU_VIDEOSIGNAL && wParam) {  // another program's copy has no pointer
      OnVideoSignal(reinterpret_cast<const BYTE*>(wParam));
    }
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// Every report of a lost picture is told back, the same one twice as well.
void CVideoScreen::OnVideoSignal(const BYTE* data) {
  if (m_byInput == 0 || data[0] != m_byInput) return;
  m_bySignal = data[1];
  if (m_bySignal > 1) return;
  if (m_bySignal == 1) SendStrToMcu(COM_CPU_TO_MCU_NOSIGNAL, nullptr);
  ShowNoSignal(m_bySignal == 1);
}

void CVideoScreen::SendTouchToMcu(BOOL bUp, CPoint pt) { SendTouch(bUp, pt.x, pt.y); }

void CVideoScreen::OnLButtonDown(UINT, CPoint pt) {
  if (!g_bBacksight) SendTouchToMcu(FALSE, pt);
}

void CVideoScreen::OnLButtonUp(UINT, CPoint pt) {
  if (!g_bBacksight) SendTouchToMcu(TRUE, pt);
}
