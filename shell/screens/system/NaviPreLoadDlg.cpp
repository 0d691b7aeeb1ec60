/*
 * Shows one of two pictures, picked once in OnInitDialog by m_bLoading, which is fixed at
 * construction. The same flag decides whether the window hides itself on a title button or on
 * losing activation; while loading it does neither.
 */
#include "NaviPreLoadDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

BEGIN_MESSAGE_MAP(CNaviPreLoadDlg, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNaviPreLoadDlg::CNaviPreLoadDlg(CWnd* pParent, BOOL bLoading)
    : CCeBasicDlg(pParent, IDD_NAVIPRELOAD, "naviload",
                  g_pNaviPreloadSkin ? g_pNaviPreloadSkin->m_szTitlebar : nullptr),
      m_bLoading(bLoading) {
  OutputDebugStringW(u"--------------------------CNaviPreLoadDlg+++\r\n");
}

CNaviPreLoadDlg::~CNaviPreLoadDlg() { OutputDebugStringW(u"--------------------------CNaviPreLoadDlg---\r\n"); }

BOOL CNaviPreLoadDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pNaviPreloadSkin) {
    m_hLoading = LoadSkinBitmap(g_pNaviPreloadSkin->m_szLoading);
    m_hNoFound = LoadSkinBitmap(g_pNaviPreloadSkin->m_szNofound);
  }
  DrawTransBmp(m_dcMem, nullptr, m_bLoading ? m_hLoading : m_hNoFound, 112, 160, 255);
  return TRUE;
}

// While the program starts the splash cannot be dismissed; the not-found form goes on any title
// button, whose command is not sent.
void CNaviPreLoadDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!g_bBacksight) {
    CCeBasicDlg::OnLButtonDown(nFlags, point);
    CCeBasicDlg::OnLButtonUp(nFlags, point);
    // Taken in both forms, so the button's press is used up even when the tap has no effect.
    const SkinButton* released = TakeReleasedTitleButton();
    if (!m_bLoading && released) {
      Beep();
      // Only hidden: the window and its pictures last until it is destroyed.
      ShowWindow(SW_HIDE);
    }
  }
  Default();
}

LRESULT CNaviPreLoadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    case WM_ACTIVATE:
      // The low word holds the activation state and the high word the minimized flag, so only the
      // low word is compared. The loading form stays up when another window becomes active.
      if (LOWORD(wParam) == WA_INACTIVE && !m_bLoading) ShowWindow(SW_HIDE);
      break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CNaviPreLoadDlg::OnDestroy() {
  DeleteSkinBitmap(m_hLoading);
  DeleteSkinBitmap(m_hNoFound);
  Default();
}
