// The main window's touches, painting and slide-in.
#include "KestromApp.h"
#include "KestromDlg.h"
#include "bt/include/GCallApp.h"
#include "phone/common/BandSlide.h"
#include "phone/common/BtMenuBar.h"
#include "phone/common/BtSkin.h"
#include "phone/common/ButtonPress.h"
#include "phone/host/SendToHome.h"
#include "skin/screen_state.h"

namespace {

constexpr DWORD kKeyPressShowMs = 100;

// The first key of the pad that holds the point and is not pressed; -1 for none.
int HitPadKey(CPtrArray& list, CPoint pt) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(list, i);
    if (IsBtDialKey(button) && !button.bPressed && PtInRect(&button.rc, pt)) return static_cast<int>(i);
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
  if (!m_paint.m_bPainted) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  if (g_pBtSkin) {
    const int menu = m_touch.m_bMenuEnabled ? HitBtMenuButton(pt, BT_DIAL_KEY_NAME) : -1;
    if (menu >= 0) PressBtMenuButton(*this, m_pad.m_dcPad, menu, m_touch.m_bPressPending);
    const int key = HitPadKey(g_pBtSkin->m_lstDial, pt);
    if (key >= 0) PressPadKey(key);
  }
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  ExeBtnCmd();
  Default();
}

void CKestromDlg::PressPadKey(int i) {
  SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstDial, i);
  ShowPress(button, kKeyPressShowMs, m_touch.m_bPressPending, [&] {
    DrawPadKey(i);
    UpdateRect(&button.rc);
  });
}

void CKestromDlg::ExeBtnCmd() {
  if (!m_touch.m_bPressPending && !m_bUpHandled) return;
  m_touch.m_bPressPending = FALSE;
  m_bUpHandled = FALSE;
  SkinButton* fired = TakeReleasedTitleButton();
  if (!fired && g_pBtSkin) fired = FirstPressed(g_pBtSkin->m_lstDial);
  if (!fired) fired = FirstPressedBtMenuButton();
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
  if (nState != WA_ACTIVE) m_paint.m_bPainted = FALSE;
  m_paint.m_bSlidePending = nState == WA_ACTIVE;
}

void CKestromDlg::OnPaint() {
  CPaintDC dc(this);
  // Shown for the music screen the shell opens next: nothing of the pad shows meanwhile.
  if (!m_paint.m_bShown) return;
  if (m_paint.m_bSlidePending && !m_paint.m_bSlideEnabled) {
    // Brought to the front on request: no slide this time, and no touches until the next paint.
    dc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
    m_paint.m_bSlideEnabled = TRUE;
    return;
  }
  if (m_paint.m_bSlidePending) {
    SlideIn(dc);
  } else {
    dc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  }
  m_paint.m_bPainted = TRUE;
  if (!m_paint.m_bFirstPaintDone) {
    m_paint.m_bFirstPaintDone = TRUE;
    if (g_bStartShow) {
      m_touch.m_bMenuEnabled = TRUE;
      m_paint.m_bSlidePending = FALSE;
    }
  }
}

void CKestromDlg::SlideIn(CDC& windowDc) {
  SlideCentreBandIn(windowDc, m_dcMem);
  OutputDebugStringW(u"--------------------------------------蓝牙界面 滑动\r\n");
  m_paint.m_bSlidePending = FALSE;
}
