/*
 * Shows which medium is loading and turns a spinner from a timer, drawing both into m_dcMem and
 * invalidating their rectangles. OnInitDialog loads the pictures and starts the timer; SetMode
 * changes the header, restarts the timer and shows the window again after a hide. Hiding and the
 * home button stop the timer. Taps and volume drawing wait for m_bPainted, which the first OnPaint
 * sets.
 */
#include "LoadingDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

namespace {

enum { kDisc = 1, kUsb = 2, kSd = 3 };
constexpr RECT kHeaderRect{0, 0, 290, 84};
constexpr RECT kSpinnerRect{331, 160, 469, 298};
constexpr WPARAM kKeepForMedia = 255;

}  // namespace

int g_nLoadingFrame = 0;

BEGIN_MESSAGE_MAP(CLoadingDlg, CCeBasicDlg)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(IDC_TITLE_TOP, &CLoadingDlg::OnBtnHome)
END_MESSAGE_MAP()

CLoadingDlg::CLoadingDlg(CWnd* pParent, int nKind)
    : CCeBasicDlg(pParent, IDD_LOADING, "loading", g_pLoadingSkin ? g_pLoadingSkin->m_szBackground : nullptr),
      m_nKind(nKind) {
  OutputDebugStringW(u"---------------------------CLoadingDlg+++++++++++++++++++++\r\n");
}

CLoadingDlg::~CLoadingDlg() { OutputDebugStringW(u"---------------------------CLoadingDlg-------------\r\n"); }

BOOL CLoadingDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pLoadingSkin) {
    m_hSd = LoadSkinBitmap(g_pLoadingSkin->m_szSd);
    m_hUsb = LoadSkinBitmap(g_pLoadingSkin->m_szUsb);
    m_hDisk = LoadSkinBitmap(g_pLoadingSkin->m_szDisk);
    LoadSkinBitmaps(m_hFrame, g_pLoadingSkin->m_aszFrame);
  }
  DrawHeader();
  SetTimer(LOADING_TIMER_FRAME, LOADING_FRAME_MS);
  return TRUE;
}

// A kind without a header leaves the one drawn before.
void CLoadingDlg::DrawHeader() {
  // Any other kind gives a null header, and then nothing is drawn.
  const HBITMAP header = m_nKind == kDisc ? m_hDisk : m_nKind == kUsb ? m_hUsb : m_nKind == kSd ? m_hSd : nullptr;
  if (header) DrawTransBmp(m_dcMem, nullptr, header, 0, 0, 255);
}

void CLoadingDlg::SetMode(int nKind) {
  // The timer may have been stopped by a hide or the home button, so it is set anew.
  // g_nLoadingFrame is not reset, and the spinner goes on from the frame it had reached.
  KillTimer(LOADING_TIMER_FRAME);
  SetTimer(LOADING_TIMER_FRAME, LOADING_FRAME_MS);
  // Must be set before DrawHeader, which picks the picture by it.
  m_nKind = nKind;
  DrawHeader();
  InvalidateRect(&kHeaderRect, FALSE);
  ShowWindow(SW_SHOWNORMAL);
}

void CLoadingDlg::NextFrame() {
  // Checked before it is used as an index: after frame 11 the counter stands at 12 and comes back
  // to 0 here. Twelve frames of 150 ms make a turn of 1.8 seconds.
  if (g_nLoadingFrame < 0 || g_nLoadingFrame >= LOADING_FRAMES) g_nLoadingFrame = 0;
  RestoreBgRect(&kSpinnerRect);
  DrawTransBmp(m_dcMem, nullptr, m_hFrame[g_nLoadingFrame], kSpinnerRect.left, kSpinnerRect.top, 255);
  InvalidateRect(&kSpinnerRect, FALSE);
  ++g_nLoadingFrame;
}

void CLoadingDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == LOADING_TIMER_FRAME) NextFrame();
}

void CLoadingDlg::OnPaint() {
  Default();
  m_bPainted = TRUE;
}

// The title buttons fire on the press, which takes the button's press with it, whichever button
// it was: none is left down for another screen's release to find.
void CLoadingDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (g_bBacksight || !m_bPainted) return;
  CCeBasicDlg::OnLButtonDown(nFlags, point);
  // The release is passed on at once with the same point, so the base class sees a whole tap
  // within this one press.
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  CommitPressedButton(*this, TakeReleasedTitleButton());
}

void CLoadingDlg::OnBtnHome() {
  CCeBasicDlg::OnBtnHome();
  KillTimer(LOADING_TIMER_FRAME);
}

LRESULT CLoadingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Hidden, it answers none of the shell's notifications.
  if (IsWindowVisible()) {
    switch (message) {
      case WM_USER_HIDEWINDOW:
        // The media modes keep it up while the media browser takes over.
        if (wParam != kKeepForMedia) {
          KillTimer(LOADING_TIMER_FRAME);
          ShowWindow(SW_HIDE);
        }
        break;
      case WM_ACTIVATE:
        if (wParam == WA_INACTIVE) m_bActive = FALSE;
        if (wParam == WA_ACTIVE) m_bActive = TRUE;
        break;
      case WM_USER_CLOCKTICK: DrawClock(); break;
      case WM_USER_VOLUME:
        if (m_bActive && m_bPainted) DrawVolume();
        break;
    }
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CLoadingDlg::OnDestroy() {
  // Stopped before the frames that NextFrame draws are deleted.
  KillTimer(LOADING_TIMER_FRAME);
  DeleteSkinBitmaps(m_hFrame);
  DeleteSkinBitmap(m_hSd);
  DeleteSkinBitmap(m_hUsb);
  DeleteSkinBitmap(m_hDisk);
  Default();
}
