/*
 * Shows and removes the no-signal picture as the MCU reports on the AV input, and passes touches
 * to the MCU. A report goes from WindowProc to OnVideoSignal, which changes the memory image and
 * then invalidates the window. The picture's handle is held from OnInitDialog to OnDestroy and may
 * be null all that time.
 */
#include "AVInDlg.h"

#include "McuFrame.h"
#include "ShellMessages.h"
#include "common.h"
#include "screen_state.h"
#include "skin_bitmaps.h"
#include "skin_records.h"

namespace {

constexpr BYTE kAvInput = 0x80;
constexpr POINT kNoSignalAt{210, 160};
constexpr RECT kNoSignalCell{210, 160, 600, 350};

}  // namespace

BEGIN_MESSAGE_MAP(CAVInDlg, CCeBasicDlg)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CAVInDlg::CAVInDlg(CWnd* pParent) : CCeBasicDlg(pParent, IDD_AVIN, "avin", nullptr) {}

// Without its skin record the screen still works: it tells the MCU of a lost signal and shows
// nothing for it.
BOOL CAVInDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  m_bySignal = 0;
  if (g_pAvinSkin) m_hNoSignal = LoadSkinBitmap(g_pAvinSkin->m_szNosignal);
  return TRUE;
}

void CAVInDlg::OnDestroy() {
  DeleteSkinBitmap(m_hNoSignal);
  CCeBasicDlg::OnDestroy();
}

// The message map finds this handler first, so a timer message does not reach a base class
// handler.
void CAVInDlg::OnTimer(UINT_PTR) {}

LRESULT CAVInDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A hidden screen acts on neither message; the base class still gets both.
  if (IsWindowVisible()) {
    if (message == WM_USER_HIDEWINDOW) ShowWindow(SW_HIDE);
    // Another program's copy crosses without its pointer.
    else if (message == WM_MCU_VIDEOSIGNAL && wParam) OnVideoSignal(reinterpret_cast<const BYTE*>(wParam));
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// data[0] names the input, data[1] its state: 1 draws the picture, 0 restores the background under
// it, and another value leaves the image alone.
void CAVInDlg::OnVideoSignal(const BYTE* data) {
  if (data[0] != kAvInput) return;
  m_bySignal = data[1];
  if (m_bySignal == 1) {
    SendStrToMcu(COM_CPU_TO_MCU_NOSIGNAL, nullptr);
    if (m_hNoSignal) DrawTransBmp(m_dcMem, nullptr, m_hNoSignal, kNoSignalAt.x, kNoSignalAt.y, 255);
  } else if (m_bySignal == 0) {
    RestoreBgRect(&kNoSignalCell);
  } else {
    return;
  }
  Invalidate(FALSE);
}

void CAVInDlg::OnLButtonDown(UINT, CPoint pt) {
  if (!g_bBacksight) SendTouch(FALSE, pt.x, pt.y);
}

void CAVInDlg::OnLButtonUp(UINT, CPoint pt) {
  if (!g_bBacksight) SendTouch(TRUE, pt.x, pt.y);
}
