/*
 * Draws its picture and text into the memory bitmap during initialisation, then tells the MCU that
 * mode 18 is on. Afterwards it redraws the clock and volume when told to, hides on request, and
 * leaves touches to the base dialog. Both title buttons lead home.
 */
#include "Warning.h"

#include <common.h>
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/draw_text.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"

namespace {

constexpr BYTE kWarningMode = 18;

}  // namespace

BEGIN_MESSAGE_MAP(CWarning, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(IDC_TITLE_TOP, &CWarning::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CWarning::OnBtnHome)
END_MESSAGE_MAP()

CWarning::CWarning(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_WARNING, "warning", g_pMainSkin ? g_pMainSkin->m_szWarningTitle : nullptr) {}

BOOL CWarning::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pMainSkin) {
    if (HBITMAP warning = LoadSkinBitmap(g_pMainSkin->m_szWarning)) {
      DrawTransBmp(m_dcMem, nullptr, warning, 170, 180, 255);
      DeleteObject(warning);
    }
  }
  // Drawn after the picture, so the text lies on top where the two overlap.
  DrawTextAt(&m_dcMem, u"驾驶时请勿观看！", 260, 210, &g_fontTitle);
  const BYTE mode = kWarningMode;
  SendToMcu(1, COM_CPU_TO_MCU_MODE, &mode);
  return TRUE;
}

// While g_bBacksight is set a press is dropped. Releases are still handled, so a press begun
// before the flag rose can end.
void CWarning::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!g_bBacksight) CCeBasicDlg::OnLButtonDown(nFlags, point);
}

void CWarning::OnLButtonUp(UINT nFlags, CPoint point) {
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  CommitPressedButton(*this, TakeReleasedTitleButton());
}

void CWarning::OnBtnHome() { CCeBasicDlg::OnBtnHome(); }

LRESULT CWarning::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW: ShowWindow(SW_HIDE); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}
