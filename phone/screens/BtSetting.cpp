/*
 * Runs the Bluetooth settings screen: the device name, the connection state, the auto-answer box
 * and the keys that connect and disconnect. Everything is drawn into m_dcMem and reaches the
 * window by OnPaint or UpdateRect, while m_dcClean keeps the bare wallpaper, from which areas are
 * erased. A touch is handled wholly in OnLButtonDown: it marks a button as pressed, shows the
 * press, and ExeBtnCmd posts the button's id as a command to the message map. Connection messages
 * arrive in WindowProc, which updates the state text and the connect window's count. Each way of
 * leaving the screen ends the connect window.
 */
#include "BtSetting.h"

#include <common.h>
#include <language.h>
#include "BtSettingLayout.h"
#include "bt/include/BtMessages.h"
#include "phone/common/BandSlide.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtMenuBar.h"
#include "phone/common/ButtonPress.h"
#include "phone/common/PhoneLayout.h"
#include "phone/common/PhoneScreenNews.h"
#include "phone/common/ScreenSwitch.h"
#include "phone/host/SendToHome.h"
#include "skin/BackgroundCopy.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_font.h"

#include <cstring>
#include <iterator>

using namespace btsetting;
using kestrom::kWhite;

namespace {

constexpr UINT kTemplate = 129;
constexpr DWORD kPressShowMs = 50;
constexpr int kDeviceLineChars = 100;  // 99 and its end

// Needs a loaded skin: g_pBtSkin is dereferenced unchecked, so callers of these helpers test it
// first.
CPtrArray& SettingButtons() { return g_pBtSkin->m_lstSetting; }
int SettingButtonCount() { return static_cast<int>(SettingButtons().GetSize()); }
SkinButton& SettingButtonAt(int i) { return *SkinButtonAt(SettingButtons(), i); }
bool Named(const SkinButton& button, const char* name) { return std::strcmp(button.szName, name) == 0; }

// The constructor asks for the picture before anything has tested the skin, so a missing one gives
// null here.
const char* ScreenPicture() { return g_pBtSkin ? g_pBtSkin->m_szSettingTitle : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CBtSetting, CCeBasicDlg)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CBtSetting::OnBtnBack)
ON_COMMAND(IDC_TITLE_BACK, &CBtSetting::OnBtnClose)
ON_COMMAND(IDC_BT_MENU_DIAL, &CBtSetting::OnBtnClose)
ON_COMMAND(IDC_BT_MENU_HISTORY, &CBtSetting::OnBtnMenuRecord)
ON_COMMAND(IDC_BT_MENU_PHONEBOOK, &CBtSetting::OnBtnMenuBook)
ON_COMMAND(IDC_BT_MENU_MUSIC, &CBtSetting::OnBtnMenuMusic)
ON_COMMAND(IDC_BTSETTING_AUTO_ANSWER, &CBtSetting::OnBtnAutoAnswer)
ON_COMMAND(IDC_BTSETTING_CONNECT, &CBtSetting::OnBtnConnect)
ON_COMMAND(IDC_BTSETTING_CONNECT_LAST, &CBtSetting::OnBtnConnectLast)
ON_COMMAND(IDC_BTSETTING_DISCONNECT, &CBtSetting::OnBtnDisconnect)
END_MESSAGE_MAP()

CBtSetting::CBtSetting(CWnd* pParent) : CCeBasicDlg(pParent, kTemplate, "BTSettings", ScreenPicture()) {}

BOOL CBtSetting::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  LoadBitmaps();
  SelectWallpaperInto(m_dcClean, *this);
  // The screen works on its own copies of these settings. A name too long for the buffer is cut,
  // and lstrcpynW still ends it with a zero.
  lstrcpynW(m_szDeviceName, g_BtSettings.m_szDeviceName, BT_DEVICE_NAME_UNITS);
  m_fgAutoConnect = g_BtSettings.m_fgAutoConnect;
  m_fgAutoAnswer = g_BtSettings.m_fgAutoAnswer;
  // Comes after the bitmaps, the clean background and m_fgAutoAnswer are in place, since the
  // painting uses all three. The state and the address follow because the screen picture would
  // cover them.
  PaintScreen();
  DrawState(HfpConnected() ? 2 : 0);
  DrawLocalAddress();
  return TRUE;
}

void CBtSetting::LoadBitmaps() {
  if (!g_pBtSkin) return;
  m_ahLabelBmp[0] = LoadSkinBitmap(g_pBtSkin->m_szSettingLabel1);
  m_ahLabelBmp[1] = LoadSkinBitmap(g_pBtSkin->m_szSettingLabel2);
  for (int i = 0; i < SettingButtonCount(); ++i) {
    const SkinButton& button = SettingButtonAt(i);
    // The left-out button is skipped but keeps its index, so an image's index stays equal to its
    // button's place in the skin's list, as DrawSettingButton expects.
    if (Named(button, kLeftOutButton)) continue;
    m_ahButtonBmp[i][0] = LoadSkinBitmap(button.szUpBmpPath);
    m_ahButtonBmp[i][1] = LoadSkinBitmap(button.szDnBmpPath);
  }
}

void CBtSetting::EraseFromClean(const RECT& r) { EraseFromBackground(*this, m_dcClean, r); }

// Paints from back to front: the screen picture, the labels, the menu bar, the buttons, and the
// texts on top.
void CBtSetting::PaintScreen() {
  DrawTransBmp(m_dcMem, nullptr, m_hScreenBmp, 0, 0, 255);
  DrawTransBmp(m_dcMem, nullptr, m_ahLabelBmp[0], kLabel1At.x, kLabel1At.y, 255);
  DrawTransBmp(m_dcMem, nullptr, m_ahLabelBmp[1], kLabel2At.x, kLabel2At.y, 255);
  PaintBtMenuBar(*this, m_dcClean, kMenuEntry);
  if (g_pBtSkin) {
    for (int i = 0; i < SettingButtonCount(); ++i) {
      const SkinButton& button = SettingButtonAt(i);
      // The check button's down image stands for auto-answer switched on, not for a press; the
      // other buttons start with their up image.
      if (!Named(button, kLeftOutButton)) DrawSettingButton(i, Named(button, kCheckButton) && m_fgAutoAnswer);
    }
  }
  DrawDeviceName();
}

void CBtSetting::DrawSettingButton(int i, BOOL bDown) {
  const SkinButton& button = SettingButtonAt(i);
  if (HBITMAP image = m_ahButtonBmp[i][bDown ? 1 : 0])
    DrawTransBmp(m_dcMem, nullptr, image, button.rc.left, button.rc.top, 255);
}

// "Label：name"; without its label the line stays empty.
void CBtSetting::DrawDeviceName() {
  if (WCHAR* label = GetLanCharacter("bt", "devname")) {
    WCHAR line[kDeviceLineChars];
    swprintf(line, std::size(line), u"%s\uFF1A%s", label, m_szDeviceName);
    delete[] label;
    CFont* oldFont = m_dcMem.SelectObject(&g_fontName);
    m_dcMem.SetTextColor(g_clrNormalText);
    m_dcMem.SetBkMode(TRANSPARENT);
    RECT box = kDeviceNameRect;
    m_dcMem.DrawText(line, -1, &box, DT_CENTER | DT_VCENTER);
    m_dcMem.SelectObject(oldFont);
  }
  // Runs with or without the device label, and PaintScreen relies on it for the text beside the
  // check box.
  DrawCheckTexts();
}

void CBtSetting::DrawAutoAnswerText() {
  RestoreBgRect(&kAutoAnswerRect);
  DrawCheckTexts();
}

// The text beside the auto-answer check box, once for every check box there is.
void CBtSetting::DrawCheckTexts() {
  if (!g_pBtSkin) return;
  for (int i = 0; i < SettingButtonCount(); ++i)
    if (Named(SettingButtonAt(i), kCheckButton))
      DrawTextInRect(&m_dcMem, u"来电自动接听", kAutoAnswerRect.left, kAutoAnswerRect.top, kAutoAnswerRect.right,
                     kAutoAnswerRect.bottom, &g_fontName, kWhite);
}

// Other states, such as 1, only clear the line: the key stays null and no text is looked up.
// GetLanCharacter's buffer is the caller's to delete.
void CBtSetting::DrawState(int state) {
  EraseFromClean(kStatusRect);
  const char* key = state == 0 ? "discon" : state == 2 ? "connected" : nullptr;
  if (WCHAR* text = key ? GetLanCharacter("bt", key) : nullptr) {
    DrawTextInRectEx(&m_dcMem, text, kStatusRect.left, kStatusRect.top, kStatusRect.right, kStatusRect.bottom,
                     &g_fontName, kWhite, FALSE);
    delete[] text;
  }
  InvalidateRect(&kStatusRect, FALSE);
}

// Erases first, so an address drawn earlier goes once test mode is off. The window is not
// invalidated here; OnActivate does that itself.
void CBtSetting::DrawLocalAddressText() {
  EraseFromClean(kLocalAddressRect);
  if (g_BtSettings.m_fgTestMode)
    DrawTextInRect(&m_dcMem, m_szLocalAddress, kLocalAddressRect.left, kLocalAddressRect.top, kLocalAddressRect.right,
                   kLocalAddressRect.bottom, &g_fontTitle, kWhite);
}

void CBtSetting::EraseCount() {
  EraseFromClean(kCountRect);
  InvalidateRect(&kCountRect, TRUE);
}

LRESULT CBtSetting::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs before the screen's own cases, so a message that makes it leave has already ended the
  // connect window. The message still goes on to the base class.
  if (FollowSubScreenNews(*this, message, wParam, lParam) == SubScreenNews::Leave) OnBtnClose();
  switch (message) {
    case WM_BT_HFP_CONNECTED:
      // A phone came: the connect window has done its work.
      m_nConnectCount = 0;
      // Flag, count and timers end together; a disconnect below resets only the count and leaves a
      // running window and its timers alone.
      m_bConnectRunning = FALSE;
      StopConnectTimers();
      EraseCount();
      DrawState(2);
      break;
    case WM_BT_HFP_DISCONNECTED:
      // A running window counts again from 1.
      m_nConnectCount = 0;
      DrawState(0);
      break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CBtSetting::OnSkinChange() {
  // The clean background holds the wallpaper bitmap: it lets go of it before the bitmap changes.
  m_dcClean.DeleteDC();
  ReloadWallpaper();
  // The new memory picture starts without the screen's contents, so all is painted again: the
  // screen first, then the state, and the volume last, on top.
  BuildMemDC();
  SelectWallpaperInto(m_dcClean, *this);
  PaintScreen();
  DrawState(HfpConnected() ? 2 : 0);
  if (m_bVolumeShown) DrawVolume();
}

void CBtSetting::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  // WA_ACTIVE is activation by other means than a mouse click; a click gives WA_CLICKACTIVE and
  // starts no slide. The address is drawn again here, so a change of test mode shows when the
  // screen comes back.
  m_bSlidePending = nState == WA_ACTIVE;
  if (!m_bSlidePending) return;
  DrawLocalAddressText();
  InvalidateRect(&kLocalAddressRect, FALSE);
}

void CBtSetting::OnPaint() { PaintSlidingIn(*this, m_dcMem, m_bSlidePending); }

void CBtSetting::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  const int menu = HitBtMenuButton(pt, kMenuEntry);
  if (menu >= 0) PressBtMenuButton(*this, m_dcClean, menu, m_bPressPending);
  if (g_pBtSkin) {
    for (int i = 0; i < SettingButtonCount(); ++i) {
      SkinButton& button = SettingButtonAt(i);
      // A button already pressed is passed over, and the first hit ends the search, so one touch
      // presses at most one button of this list.
      if (Named(button, kLeftOutButton) || button.bPressed || !PtInRect(&button.rc, pt)) continue;
      PressButton(i);
      break;
    }
  }
  // The release is passed to the base class within the same touch, so ExeBtnCmd can fire the
  // command without waiting for the finger to lift.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  ExeBtnCmd();
  Default();
}

void CBtSetting::PressButton(int i) {
  SkinButton& button = SettingButtonAt(i);
  // The drawing step depends on m_bPressPending: a pressed button shows its down image until that
  // flag is set, and its up image afterwards. The check button keeps its image, which shows the
  // setting.
  ShowPress(button, kPressShowMs, m_bPressPending, [&] {
    if (!Named(button, kCheckButton)) {
      EraseFromClean(button.rc);
      DrawSettingButton(i, !m_bPressPending && button.bPressed);
    }
    UpdateRect(&button.rc);
  });
}

// Both flags are cleared before the search, so a second call without a new press does nothing. The
// search runs through the title buttons, this screen's buttons and the menu, and the first one
// found is the only one fired.
void CBtSetting::ExeBtnCmd() {
  if (!m_bPressPending && !m_bUpHandled) return;
  m_bPressPending = FALSE;
  m_bUpHandled = FALSE;
  SkinButton* fired = TakeReleasedTitleButton();
  for (int i = 0; !fired && g_pBtSkin && i < SettingButtonCount(); ++i)
    if (SettingButtonAt(i).bPressed) fired = &SettingButtonAt(i);
  if (!fired) fired = FirstPressedBtMenuButton();
  if (!fired) return;
  SendBeep();
  fired->bPressed = 0;
  // Posted, so the command runs after the touch handler has returned, as it may hide this screen.
  // LOWORD leaves the notification code at 0, which is what ON_COMMAND entries match.
  PostMessage(WM_COMMAND, LOWORD(fired->nID));
}

// SendMessage to HWND_BROADCAST returns only after the top-level windows have handled the message,
// so this screen hides last.
void CBtSetting::OnBtnBack() {
  ::SendMessageW(HWND_BROADCAST, WM_BT_BACKTOMAIN, 0, 0);
  OnBtnClose();
}

// The window is only hidden: its bitmaps and the clean background stay until OnDestroy.
void CBtSetting::OnBtnClose() {
  EndConnectWindow();
  ShowWindow(SW_HIDE);
}

void CBtSetting::SwitchTo(BYTE screen) {
  // Posted and not sent, so this screen closes without waiting for the parent to switch. Without a
  // parent it just closes.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BT_SWITCH_SCREEN, screen);
  OnBtnClose();
}

void CBtSetting::OnBtnMenuRecord() { SwitchTo(KESTROM_SCREEN_HISTORY); }
void CBtSetting::OnBtnMenuBook() { SwitchTo(KESTROM_SCREEN_PHONEBOOK); }
void CBtSetting::OnBtnMenuMusic() { SwitchTo(KESTROM_SCREEN_MUSIC); }

void CBtSetting::OnDestroy() {
  // A screen that goes while its connect window runs would leave the unit open to pairing.
  EndConnectWindow();
  CCeBasicDlg::OnDestroy();
  for (auto& pair : m_ahButtonBmp) DeleteSkinBitmaps(pair);
  DeleteSkinBitmaps(m_ahLabelBmp);
  m_dcClean.DeleteDC();
}
