/*
 * Shows a skinned screen with a bar, a text picture and a few buttons, from which the user can
 * start the touch calibration or leave. OnInitDialog loads the pictures and composes them in the
 * memory DC, and OnDestroy frees them. A press runs through its down image, up image and command
 * inside OnLButtonDown, without waiting for the pen to lift. The commands arrive through the
 * message map, and most end in OnOK.
 */
#include "TouchTipDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

namespace {

constexpr DWORD kPressShowMs = 50;

const CPtrArray* Buttons() { return g_pTouchTipSkin ? &g_pTouchTipSkin->m_lstButtons : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CTouchTipDlg, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
ON_COMMAND(IDC_TOUCHTIP_CALIBRATE, &CTouchTipDlg::OnBtnCalibrate)
ON_COMMAND(IDC_TOUCHTIP_HOME, &CTouchTipDlg::OnBtnHome)
ON_COMMAND(IDC_TITLE_TOP, &CTouchTipDlg::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CTouchTipDlg::OnBtnBack)
END_MESSAGE_MAP()

CTouchTipDlg::CTouchTipDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_TOUCHTIP, "touchtip", g_pTouchTipSkin ? g_pTouchTipSkin->m_szTitle : nullptr) {
  OutputDebugStringW(u"------------------------touchtip +++++++++++\r\n");
}

CTouchTipDlg::~CTouchTipDlg() { OutputDebugStringW(u"------------------------touchtip -----------\r\n"); }

// The skin may list more buttons than the screen keeps images for; the others are left out.
int CTouchTipDlg::ButtonCount() const {
  // Without a skin the count is 0, so loops bounded by it never dereference the null list.
  return Buttons() ? static_cast<int>(std::min<INT_PTR>(Buttons()->GetSize(), TOUCHTIP_BUTTONS)) : 0;
}

BOOL CTouchTipDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pTouchTipSkin) {
    m_hBar = LoadSkinBitmap(g_pTouchTipSkin->m_szBar);
    m_hText = LoadSkinBitmap(g_pTouchTipSkin->m_szText);
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    const SkinButton* button = SkinButtonAt(*Buttons(), i);
    // Slot 0 holds the up image and slot 1 the down image, the order DrawButton indexes by.
    m_hBtnBmp[i][0] = LoadSkinBitmap(button->szUpBmpPath);
    m_hBtnBmp[i][1] = LoadSkinBitmap(button->szDnBmpPath);
  }
  DrawTransBmp(m_dcMem, nullptr, m_hBar, 20, 86, 230);
  DrawTransBmp(m_dcMem, nullptr, m_hText, 170, 150, 255);
  for (int i = 0; i < ButtonCount(); ++i) {
    const RECT& rc = SkinButtonAt(*Buttons(), i)->rc;
    DrawTransBmp(m_dcMem, nullptr, m_hBtnBmp[i][0], rc.left, rc.top, 255);
  }
  return TRUE;
}

// i must be below ButtonCount(), which also guarantees that the skin exists.
void CTouchTipDlg::DrawButton(int i, BOOL bDown) {
  const RECT& rc = SkinButtonAt(*Buttons(), i)->rc;
  DrawTransBmp(m_dcMem, nullptr, m_hBtnBmp[i][bDown ? 1 : 0], rc.left, rc.top, 255);
  UpdateRect(&rc);
}

// A button fires on the press, after its down image has shown for a moment.
void CTouchTipDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // Tested before the base class sees the press, so no pressed state is left behind.
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, point);
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton* button = SkinButtonAt(*Buttons(), i);
    if (!PtInRect(&button->rc, point) || button->bPressed) continue;
    m_bTitleDown = TRUE;
    button->bPressed = 1;
    DrawButton(i, TRUE);
    Sleep(kPressShowMs);
    m_bReleasing = TRUE;
    DrawButton(i, FALSE);
    // Where buttons overlap, the first in the skin's list takes the press.
    break;
  }
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  // The title buttons come first.
  const BOOL bReleasing = m_bReleasing;
  const SkinButton* fired = TakeReleasedTitleButton();
  if (!fired && bReleasing && Buttons()) fired = TakePressedButton(*Buttons(), ButtonCount());
  // fired is still null here when the press hit no button.
  CommitPressedButton(*this, fired);
}

// The message is posted, not sent, so the dialog closes without waiting for a receiver.
void CTouchTipDlg::OnBtnCalibrate() {
  ::PostMessageW(HWND_BROADCAST, WM_USER_TOUCHCALI, 0, 0);
  OnOK();
}

void CTouchTipDlg::OnBtnHome() { CCeBasicDlg::OnBtnHome(); }

void CTouchTipDlg::OnBtnBack() { OnOK(); }

LRESULT CTouchTipDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
    case WM_USER_BACKSIGHT:
      ShowWindow(SW_HIDE);
      // OnOK doesn't destroy the window at once, so the base class can still handle the message
      // below.
      OnOK();
      break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CTouchTipDlg::OnDestroy() {
  Default();
  DeleteSkinBitmap(m_hBar);
  DeleteSkinBitmap(m_hText);
  // Goes over the whole array, not ButtonCount(), so freeing doesn't depend on the skin.
  for (auto& pair : m_hBtnBmp) DeleteSkinBitmaps(pair);
}
