// The main window's touches, painting and slide-in.
#include "BtSkin.h"
#include "GCallApp.h"
#include "KestromApp.h"
#include "KestromDlg.h"
#include "SendToHome.h"
#include "Unziplib.h"
#include "screen_state.h"

namespace {

constexpr DWORD kMenuPressShowMs = 50;
constexpr DWORD kKeyPressShowMs = 100;
constexpr RECT kSlideBand{0, 75, 800, 394};
constexpr DWORD kSlideStepMs = 10;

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

// The down picture shows for a moment, then the button is up again with its press pending.
void CKestromDlg::PressButton(SkinButton& button, DWORD showMs, BOOL bMenu, int index) {
  const auto draw = [&] {
    if (bMenu) {
      DrawMenuButton(index);
    } else {
      DrawPadKey(index);
    }
    UpdateRect(&button.rc);
  };
  button.bPressed = 1;
  draw();
  Sleep(showMs);
  m_bPressPending = TRUE;
  draw();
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

// The centre band comes in from the right over the wallpaper.
void CKestromDlg::SlideIn(CDC& windowDc) {
  const int width = kSlideBand.right - kSlideBand.left;
  const int height = kSlideBand.bottom - kSlideBand.top;
  CDC saved;
  saved.CreateCompatibleDC(&m_dcMem);
  CBitmap band;
  band.CreateCompatibleBitmap(&m_dcMem, width, height);
  CBitmap* oldBand = saved.SelectObject(&band);
  saved.BitBlt(0, 0, width, height, &m_dcMem, kSlideBand.left, kSlideBand.top, SRCCOPY);
  if (HBITMAP wallpaper = SHRELoadBgBmp()) {
    CDC paper;
    paper.CreateCompatibleDC(&m_dcMem);
    HGDIOBJ oldPaper = ::SelectObject(paper.GetSafeHdc(), wallpaper);
    m_dcMem.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &paper, kSlideBand.left, kSlideBand.top, SRCCOPY);
    ::SelectObject(paper.GetSafeHdc(), oldPaper);
    paper.DeleteDC();
    DeleteObject(wallpaper);
  }
  windowDc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  for (int x = 0; x <= width; x += x < 720 ? 60 : 20) {
    windowDc.BitBlt(width - x, kSlideBand.top, x, height, &saved, 0, 0, SRCCOPY);
    Sleep(kSlideStepMs);
  }
  m_dcMem.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &saved, 0, 0, SRCCOPY);
  windowDc.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &saved, 0, 0, SRCCOPY);
  saved.SelectObject(oldBand);
  saved.DeleteDC();
  band.DeleteObject();
  OutputDebugStringW(u"--------------------------------------蓝牙界面 滑动\r\n");
  m_bSlidePending = FALSE;
}
