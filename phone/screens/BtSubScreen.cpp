/*
 * Draws a skinned screen into a memory picture, turns touches into button commands and closes
 * itself on a menu command or when the phone is gone. A touch runs from OnLButtonDown through the
 * press picture to ExeBtnCmd, which posts a single WM_COMMAND that the message map or a derived
 * class handles. The derived class supplies the buttons, their image slots and the handling of row
 * touches. m_bPressPending ties drawing to firing: it selects the picture of a pressed button and
 * lets ExeBtnCmd go ahead.
 */
#include "BtSubScreen.h"

#include <common.h>
#include <language.h>
#include "bt/include/BtMessages.h"
#include "phone/common/BandSlide.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtMenuBar.h"
#include "phone/common/BtSkin.h"
#include "phone/common/ButtonPress.h"
#include "phone/common/PhoneLayout.h"
#include "phone/common/PhoneScreenNews.h"
#include "phone/common/ScreenSwitch.h"
#include "phone/host/SendToHome.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

using kestrom::kWhite;

namespace {

constexpr DWORD kPressShowMs = 50;
constexpr POINT kListBgAt{38, 75};

}  // namespace

BEGIN_MESSAGE_MAP(CBtSubScreen, CCeBasicDlg)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
ON_WM_DESTROY()
ON_COMMAND(IDC_TITLE_TOP, &CBtSubScreen::OnBtnBack)
ON_COMMAND(IDC_TITLE_BACK, &CBtSubScreen::Close)
ON_COMMAND_RANGE(IDC_BT_MENU_DIAL, IDC_BT_MENU_PHONEBOOK, &CBtSubScreen::OnMenuCommand)
END_MESSAGE_MAP()

const char* CBtSubScreen::SkinImage(SkinPath CBtSkin::*image) { return g_pBtSkin ? g_pBtSkin->*image : nullptr; }

// Without a skin record the callers share one empty list, so their loops run zero times and need
// no null check. Nothing may be added to it.
CPtrArray& CBtSubScreen::SkinButtons(CSkinButtonList CBtSkin::*list) {
  static CPtrArray none;
  return g_pBtSkin ? static_cast<CPtrArray&>(g_pBtSkin->*list) : none;
}

// The two strings used later, pszMenuEntry and pszListBg, are kept as pointers, not copied, so
// they must outlive the screen.
CBtSubScreen::CBtSubScreen(CWnd* pOwner, const char* pszName, const char* pszScreenBmp, const char* pszMenuEntry,
                           const char* pszListBg)
    : CCeBasicDlg(pOwner, BT_SUBSCREEN_TEMPLATE, pszName, pszScreenBmp),
      m_pOwner(pOwner),
      m_pszMenuEntry(pszMenuEntry),
      m_pszListBg(pszListBg) {}

BOOL CBtSubScreen::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  // The music pauses as each opening refreshes the list, the first one too: not here as well.
  LoadImages();
  // Needs the images from LoadImages. Both steps call pure virtual methods, so they cannot move
  // into the constructor.
  PaintScreen();
  return TRUE;
}

void CBtSubScreen::LoadImages() {
  m_hListBg = LoadSkinBitmap(m_pszListBg);
  CPtrArray& buttons = OwnButtons();
  for (INT_PTR i = 0; i < buttons.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(buttons, i);
    const int slot = ImageSlot(i, button);
    // A second button with the slot of another would leave the first one's images behind.
    if (slot < 0 || slot >= BT_SUBSCREEN_BUTTON_SLOTS || m_ahOwnBmp[slot][0] || m_ahOwnBmp[slot][1]) continue;
    m_ahOwnBmp[slot][0] = LoadSkinBitmap(button.szUpBmpPath);
    m_ahOwnBmp[slot][1] = LoadSkinBitmap(button.szDnBmpPath);
  }
}

void CBtSubScreen::PaintScreen() {
  m_clean.Rebuild(*this);
  DrawTransBmp(m_dcMem, nullptr, m_hScreenBmp, 0, 0, 255);
  DrawTransBmp(m_dcMem, nullptr, m_hListBg, kListBgAt.x, kListBgAt.y, 255);
  PaintBtMenuBar(*this, m_clean.Dc(), m_pszMenuEntry);
  // Own buttons come last: each is erased from m_clean before it is drawn, so that background must
  // be ready.
  for (INT_PTR i = 0; i < OwnButtons().GetSize(); ++i) DrawOwnButton(i);
  Invalidate(FALSE);
}

void CBtSubScreen::OnSkinChange() {
  ReloadWallpaper();
  BuildMemDC();
  PaintScreen();
  // PaintScreen composes the picture anew, so a volume display that is showing has to be drawn
  // over it again.
  if (m_bVolumeShown) DrawVolume();
}

void CBtSubScreen::DrawImage(const SkinButton& button, HBITMAP image) {
  Erase(button.rc);
  if (image) DrawTransBmp(m_dcMem, nullptr, image, button.rc.left, button.rc.top, 255);
}

void CBtSubScreen::DrawOwnButton(INT_PTR i) {
  const SkinButton& button = *SkinButtonAt(OwnButtons(), i);
  const int slot = ImageSlot(i, button);
  if (slot < 0 || slot >= BT_SUBSCREEN_BUTTON_SLOTS) return;
  // Index 1 is the down image. With bPressed 1 and m_bPressPending FALSE the button looks down;
  // once the press is pending it looks up again, although bPressed stays 1 until ExeBtnCmd clears
  // it.
  DrawImage(button, m_ahOwnBmp[slot][button.bPressed && !m_bPressPending ? 1 : 0]);
}

void CBtSubScreen::DrawOwnButtons(BOOL bSkipFirst) {
  for (INT_PTR i = bSkipFirst ? 1 : 0; i < OwnButtons().GetSize(); ++i) DrawOwnButton(i);
  Invalidate(FALSE);
}

void CBtSubScreen::Erase(const RECT& r) { m_clean.Erase(*this, r); }

void CBtSubScreen::EraseNow(const RECT& r) {
  Erase(r);
  UpdateRect(&r);
}

void CBtSubScreen::DrawCentred(LPCWSTR text, const RECT& r, CFont& font) {
  DrawTextFitted(&m_dcMem, text, r, &font, kWhite);
}

void CBtSubScreen::DrawLeft(LPCWSTR text, const RECT& r, CFont& font, COLORREF color) {
  DrawTextInRectEx(&m_dcMem, text, r.left, r.top, r.right, r.bottom, &font, color, FALSE);
}

void CBtSubScreen::DrawLanguageText(const char* key, const RECT& r, CFont& font) {
  if (WCHAR* text = GetLanCharacter("bt", key)) {
    DrawCentred(text, r, font);
    delete[] text;
  }
}

void CBtSubScreen::PressOwnButton(INT_PTR i) {
  SkinButton& button = *SkinButtonAt(OwnButtons(), i);
  ShowPress(button, kPressShowMs, m_bPressPending, [&] {
    DrawOwnButton(i);
    UpdateRect(&button.rc);
  });
}

void CBtSubScreen::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  // Runs for each touch before the buttons are tested, so an override must check the point itself.
  OnContentTouch(pt);
  const int menu = HitBtMenuButton(pt, m_pszMenuEntry);
  if (menu >= 0) PressBtMenuButton(*this, m_clean.Dc(), menu, m_bPressPending);
  const int own = FindUnpressedButton(OwnButtons(), pt);
  if (own >= 0) PressOwnButton(own);
  // The release is played within the press, ahead of ExeBtnCmd, which looks for a released title
  // button first.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  ExeBtnCmd();
  Default();
}

// Fires at most one button per touch: title bar before menu bar before own buttons. The command is
// posted, so a handler that closes the screen runs after the touch handler has returned.
void CBtSubScreen::ExeBtnCmd() {
  if (!m_bPressPending && !m_bUpHandled) return;
  m_bPressPending = FALSE;
  m_bUpHandled = FALSE;
  SkinButton* fired = TakeReleasedTitleButton();
  if (!fired) fired = FirstPressedBtMenuButton();
  if (!fired) fired = TakePressedButton(OwnButtons());
  if (!fired) return;
  // m_bPressPending is FALSE by now, so a flag left at 1 would make the next DrawOwnButton show
  // the down image.
  fired->bPressed = 0;
  SendBeep();
  PostMessage(WM_COMMAND, LOWORD(fired->nID));
}

void CBtSubScreen::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  // WA_CLICKACTIVE clears the flag just as WA_INACTIVE does.
  m_bActivated = nState == WA_ACTIVE;
}

void CBtSubScreen::OnPaint() { PaintSlidingIn(*this, m_dcMem, m_bActivated); }

void CBtSubScreen::OnBtnBack() {
  ::SendMessageW(HWND_BROADCAST, WM_BT_BACKTOMAIN, 0, 0);
  Close();
}

// The dial entry only closes this screen. An id without a screen leaves it open; for the others
// the owner's switch is queued before the close.
void CBtSubScreen::OnMenuCommand(UINT nID) {
  if (nID != IDC_BT_MENU_DIAL) {
    const BYTE screen = ScreenOfMenuCommand(nID);
    if (screen == KESTROM_SCREEN_NONE) return;
    m_pOwner->PostMessage(WM_BT_SWITCH_SCREEN, screen);
  }
  Close();
}

void CBtSubScreen::Close() {
  ShowWindow(SW_HIDE);
  OnOK();
}

// Leave and Taken still reach the base class. WM_BT_PROFILE_STATE is answered here with 1 whatever
// its lParam, so OnScreenMessage does not see it unless FollowSubScreenNews lets it through as
// Other and this branch is changed.
LRESULT CBtSubScreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (FollowSubScreenNews(*this, message, wParam, lParam)) {
    case SubScreenNews::Leave: Close(); break;
    case SubScreenNews::Taken: break;
    case SubScreenNews::Other: {
      if (message == WM_BT_PROFILE_STATE) {
        // The hands-free link's own news comes with lParam 0, as do the dial-up link's and the
        // pairing's: only the phone gone closes the screen, and once.
        if (lParam == 0 && !HfpConnected()) {
          ShowNoPhone();
          Close();
        }
        return 1;
      }
      LRESULT result = 0;
      if (OnScreenMessage(message, wParam, lParam, &result)) return result;
    }
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CBtSubScreen::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  DeleteSkinBitmap(m_hListBg);
  // Walks the slots, not the skin's button list, so freeing does not depend on g_pBtSkin.
  for (auto& pair : m_ahOwnBmp) {
    DeleteSkinBitmap(pair[0]);
    DeleteSkinBitmap(pair[1]);
  }
  m_clean.Release();
}
