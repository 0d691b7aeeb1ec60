// The main window's touches, painting and slide-in.
#include "BandSlide.h"
#include "BtSkin.h"
#include "ButtonPress.h"
#include "GCallApp.h"
#include "KestromApp.h"
#include "KestromDlg.h"
#include "SendToHome.h"
#include "screen_state.h"

namespace {

constexpr DWORD kMenuPressShowMs = 50;
constexpr DWORD kKeyPressShowMs = 100;

// The first button of the list that holds the point and is not pressed, of the pad's keys or of
// the others; -1 for none.
int HitButton(CPtrArray& list, CPoint pt, bool dialKeys) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(list, i);
    if (IsBtDialKey(button) == dialKeys && !button.bPressed && PtInRect(&button.rc, pt)) return static_cast<int>(i);
  }
  return -1;
}

SkinButton* FirstPressed(CPtrArray& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (SkinButton* button = SkinButtonAt(list, i); button->bPressed) return button;
  return nullptr;
}

}  // namespace

void CKestromDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) {
    // The camera's picture is the MCU's: the touch is for it, during a call.
    if (InCall()) SendMcuPoint(FALSE, pt.x, pt.y);
    return;
  }
  if (!m_bPainted) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  if (g_pBtSkin) {
    const int menu = m_bMenuEnabled ? HitButton(g_pBtSkin->m_lstBt, pt, false) : -1;
    if (menu >= 0) PressButton(*SkinButtonAt(g_pBtSkin->m_lstBt, menu), kMenuPressShowMs, TRUE, menu);
    const int key = HitButton(g_pBtSkin->m_lstDial, pt, true);
    if (key >= 0) PressButton(*SkinButtonAt(g_pBtSkin->m_lstDial, key), kKeyPressShowMs, FALSE, key);
  }
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  ExeBtnCmd();
  Default();
}

// A menu entry or a key of the pad.
void CKestromDlg::PressButton(SkinButton& button, DWORD showMs, BOOL bMenu, int index) {
  const auto draw = [&] {
    if (bMenu) {
      DrawMenuButton(index);
    } else {
      DrawPadKey(index);
    }
    UpdateRect(&button.rc);
  };
  ShowPress(button, showMs, m_bPressPending, draw);
}

void CKestromDlg::ExeBtnCmd() {
  if (!m_bPressPending && !m_bUpHandled) return;
  m_bPressPending = FALSE;
  m_bUpHandled = FALSE;
  SkinButton* fired = TakeReleasedTitleButton();
  if (!fired && g_pBtSkin) fired = FirstPressed(g_pBtSkin->m_lstDial);
  if (!fired && g_pBtSkin) fired = FirstPressed(g_pBtSkin->m_lstBt);
  if (!fired) return;
  SendBeep();
  fired->bPressed = 0;
  PostMessage(WM_COMMAND, LOWORD(fired->nID));
}

void CKestromDlg::OnLButtonUp(UINT, CPoint pt) {
  if (!g_bBacksight) {
    Default();
    return;
  }
  if (InCall()) SendMcuPoint(TRUE, pt.x, pt.y);
}

void CKestromDlg::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  if (nState != WA_ACTIVE) m_bPainted = FALSE;
  m_bSlidePending = nState == WA_ACTIVE;
}

void CKestromDlg::OnPaint() {
  CPaintDC dc(this);
  // Shown for the music screen the shell opens next: nothing of the pad shows meanwhile.
  if (!m_bShown) return;
  if (m_bSlidePending && !m_bSlideEnabled) {
    // Brought to the front on request: no slide this time, and no touches until the next paint.
    dc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
    m_bSlideEnabled = TRUE;
    return;
  }
  if (m_bSlidePending) {
    SlideIn(dc);
  } else {
    dc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  }
  m_bPainted = TRUE;
  if (!m_bFirstPaintDone) {
    m_bFirstPaintDone = TRUE;
    if (g_bStartShow) {
      m_bMenuEnabled = TRUE;
      m_bSlidePending = FALSE;
    }
  }
}

void CKestromDlg::SlideIn(CDC& windowDc) {
  SlideCentreBandIn(windowDc, m_dcMem);
  OutputDebugStringW(u"--------------------------------------蓝牙界面 滑动\r\n");
  m_bSlidePending = FALSE;
}
