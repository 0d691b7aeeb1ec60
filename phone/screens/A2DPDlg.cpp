/*
 * Runs the Bluetooth music screen over an off-screen image, m_dcMem: drawing goes there, and
 * painting copies it to the window. Opening restores the music volume, tells the shell and opens
 * the links; WindowProc then follows the messages of the shell, the stack and the steering wheel,
 * and OnDestroy mutes and pauses again. A touch is handled whole inside the button-down message:
 * press picture, release, then the button's command through the message map, where the wheel's
 * keys arrive as well. g_u4A2dpPlaying decides whether the play key sends play or pause.
 */
#include "A2DPDlg.h"

#include <common.h>
#include <language.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GPhoneApp.h"
#include "phone/common/BandSlide.h"
#include "phone/common/BtLinks.h"
#include "phone/common/ButtonPress.h"
#include "phone/common/PhoneLayout.h"
#include "phone/common/ScreenSwitch.h"
#include "phone/common/ShellVolume.h"
#include "phone/host/SendToHome.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

using kestrom::kMenubarAt;
using kestrom::kWhite;

namespace {

constexpr UINT kTemplate = 129;
constexpr POINT kLabelAt{320, 150};
constexpr RECT kStatusRect{200, 80, 420, 150};
// The slide's x positions are 800, 720, 640, 560, 480 and 400, six frames. One more step would be
// 320, the label's own place.
constexpr int kSlideFrom = 800;
constexpr int kSlideLast = 400;
constexpr int kSlideStep = 80;
constexpr DWORD kPressShowMs = 50;
constexpr DWORD kFadeMs = 100;

// The steering wheel's music keys.
constexpr BYTE kKeyNext = 2;
constexpr BYTE kKeyPrev = 3;
constexpr BYTE kKeyPlay = 4;

BtCommand& Stack() { return g_pBtAppPacket->GetCommand(); }

void SetMusicVolume(uint32_t volume) { Stack().A2DP_SetVolume(volume); }

// `i` must be below ButtonCount(), which the record keeps within AVRCP_MAX_BUTTONS, the length of
// m_ahButtonBmp.
SkinButton& ButtonAt(int i) { return *SkinButtonAt(g_pAvrcpSkin->m_lstButtons, i); }
int ButtonCount() { return static_cast<int>(g_pAvrcpSkin->m_lstButtons.GetSize()); }

// Zero by zero for a missing bitmap, so a label that did not load slides in as an empty strip.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

}  // namespace

BEGIN_MESSAGE_MAP(CA2DPDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CA2DPDlg::OnBtnBack)
ON_COMMAND(IDC_TITLE_BACK, &CA2DPDlg::OnBtnClose)
ON_COMMAND(IDC_AVRCP_PREV, &CA2DPDlg::OnBtnPrev)
ON_COMMAND(IDC_AVRCP_PLAY, &CA2DPDlg::OnBtnPlay)
ON_COMMAND(IDC_AVRCP_STOP, &CA2DPDlg::OnBtnStop)
ON_COMMAND(IDC_AVRCP_NEXT, &CA2DPDlg::OnBtnNext)
END_MESSAGE_MAP()

CA2DPDlg::CA2DPDlg(CWnd* pParent, BOOL bOpenedByShell)
    : CCeBasicDlg(pParent, kTemplate, "a2dp", g_pAvrcpSkin->m_szTitle), m_bOpenedByShell(bOpenedByShell) {
  OutputDebugStringW(u"[KESTROM]-----------------------------go into A2DP window\r\n");
}

BOOL CA2DPDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  SetMusicVolume(A2DP_VOLUME_RESTORE);
  SendHomeRecord(BT_TO_HOME_TYPE_A2DPSTART, nullptr, 0);
  LoadBitmaps();
  m_clean.Rebuild(*this);
  PaintScreen();
  if (HfpConnected()) ConnectA2dp();
  DrawState();
  return TRUE;
}

void CA2DPDlg::LoadBitmaps() {
  m_hLabelBmp = LoadSkinBitmap(g_pAvrcpSkin->m_szLabel1);
  m_hMenubarBmp = LoadSkinBitmap(g_pAvrcpSkin->m_szMenubar);
  for (int i = 0; i < ButtonCount(); ++i) {
    m_ahButtonBmp[i][0] = LoadSkinBitmap(ButtonAt(i).szUpBmpPath);
    m_ahButtonBmp[i][1] = LoadSkinBitmap(ButtonAt(i).szDnBmpPath);
  }
}

void CA2DPDlg::PaintScreen() {
  DrawTransBmp(m_dcMem, nullptr, m_hMenubarBmp, kMenubarAt.x, kMenubarAt.y, 255);
  // Kept between the menu bar and the label: what is drawn before this survives an erase, while
  // the label and buttons drawn after it can be erased and drawn anew.
  m_clean.Keep(*this, kestrom::kScreenRect);
  DrawTransBmp(m_dcMem, nullptr, m_hLabelBmp, kLabelAt.x, kLabelAt.y, 255);
  for (int i = 0; i < ButtonCount(); ++i)
    DrawTransBmp(m_dcMem, nullptr, m_ahButtonBmp[i][0], ButtonAt(i).rc.left, ButtonAt(i).rc.top, 255);
}

void CA2DPDlg::ConnectA2dp() {
  const uint32_t profiles = g_pBtAppPacket->GetProfileFlags();
  const uint64_t address = AutoConnectAddress();
  // At most one link is asked for per call: a stream without remote control gets the remote
  // control, and with neither up the stream is opened. With the remote control already up nothing
  // is sent.
  if ((profiles & BT_PROFILE_A2DP_STREAM) && !(profiles & BT_PROFILE_AVRCP_CONNECTED)) {
    if (Stack().AVRCP_Connect(&address) == 0)
      OutputDebugStringW(u"[KESTROM]------------GBZAVRCPCreateConnection--------\r\n");
  } else if (!(profiles & (BT_PROFILE_A2DP_STREAM | BT_PROFILE_AVRCP_CONNECTED))) {
    OutputDebugStringW(u"[KESTROM]-----------BMCA2DPConnect--------\r\n");
    Stack().A2DP_Connect(&address);
  }
}

void CA2DPDlg::DrawState() {
  m_clean.Erase(*this, kStatusRect);
  // The text is this method's to free; without one the area just stays erased.
  if (WCHAR* text = GetLanCharacter("a2dp", HfpConnected() ? "play" : "discon")) {
    DrawTextInRect(&m_dcMem, text, kStatusRect.left, kStatusRect.top, kStatusRect.right, kStatusRect.bottom,
                   &g_fontName, kWhite);
    delete[] text;
  }
  InvalidateRect(&kStatusRect, FALSE);
}

void CA2DPDlg::DrawButton(int i) {
  const SkinButton& button = ButtonAt(i);
  m_clean.Erase(*this, button.rc);
  // ShowPress draws twice: first with the press not pending, which gives the down picture, then
  // with it pending, which gives the up one. bPressed stays set through both, so that ExeBtnCmd
  // can find the button.
  const BOOL bDown = !m_bPressPending && button.bPressed;
  DrawTransBmp(m_dcMem, nullptr, m_ahButtonBmp[i][bDown ? 1 : 0], button.rc.left, button.rc.top, 255);
}

LRESULT CA2DPDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
    case WM_USER_CLOSEPOPUP:
      // Whatever the mode: the music screen never stays when the shell leaves it.
      OutputDebugStringW(u"-----CA2DPDlg:ON_WM_USER_HIDEWINDOW-----\r\n");
      Close();
      break;
    case WM_USER_A2DPOPEN:
      SetMusicVolume(A2DP_VOLUME_RESTORE);
      OutputDebugStringW(u"[KESTROM]-----------------1111111111111111111111 OPEN\r\n");
      break;
    case MSG_HOME_TO_BT_A2DP_CLOSE:
      SetMusicVolume(A2DP_VOLUME_MUTE);
      OutputDebugStringW(u"[KESTROM]---------------------1111111111111111111111 CLOSE\r\n");
      break;
    // A ring only mutes; the stream and the screen stay as they are, and WM_USER_A2DPOPEN brings
    // the volume back.
    case MSG_BT_RING: SetMusicVolume(A2DP_VOLUME_MUTE); break;
    case WM_BT_HFP_CONNECTED:
      ConnectA2dp();
      DrawState();
      break;
    case WM_BT_HFP_DISCONNECTED: DrawState(); break;
    case WM_MCU_BTKEY:
      // The wheel's keys run the commands without a press picture or a beep.
      switch (LOBYTE(wParam)) {
        case kKeyNext: PostMessage(WM_COMMAND, IDC_AVRCP_NEXT); break;
        case kKeyPrev: PostMessage(WM_COMMAND, IDC_AVRCP_PREV); break;
        case kKeyPlay: PostMessage(WM_COMMAND, IDC_AVRCP_PLAY); break;
      }
      break;
    case WM_BT_PROFILE_STATE:
    case WM_BT_A2DP_STATE: return 1;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME:
      if (StoreShellVolume(wParam, lParam)) DrawVolume();
      break;
    case WM_MCU_BTSTATUS:
      if (CallInProgress()) {
        if (m_bOpenedByShell) OutputDebugStringW(u"--------------------CA2DPDlg  回到主页\r\n");
        // Hidden at once, since the modal loop ends only after this message has been handled.
        ShowWindow(SW_HIDE);
        Close();
      }
      break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// EndDialog ends the modal loop but does not destroy the window on the spot, so a handler may go
// on after this call, as WindowProc does when it passes the message to the base class.
void CA2DPDlg::Close() { EndDialog(IDOK); }

void CA2DPDlg::OnBtnBack() {
  ::SendMessageW(HWND_BROADCAST, WM_BT_BACKTOMAIN, 0, 0);
  // Opened by the shell, the shell leaves the music source, and its leave message closes this.
  if (m_bOpenedByShell) {
    SendHomeRecord(BT_TO_HOME_TYPE_TOP, nullptr, 0);
  } else {
    Close();
  }
}

void CA2DPDlg::OnBtnClose() { Close(); }

void CA2DPDlg::SendKey(UINT operation, BOOL bFadeFirst) {
  if (bFadeFirst) {
    Stack().A2DP_FadeIn();
    Sleep(kFadeMs);
  }
  const uint64_t address = AutoConnectAddress();
  Stack().AVRCP_SendCommand(&address, operation);
}

void CA2DPDlg::OnBtnPrev() {
  if (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_AVRCP_CONNECTED) SendKey(AVRCP_OP_BACKWARD, TRUE);
}

// Play goes to the phone even without the remote-control link: the phone may take it all the same.
void CA2DPDlg::OnBtnPlay() {
  // The flag follows what was sent, not what the phone answered, so a key the phone ignored still
  // turns the next press round.
  if (g_u4A2dpPlaying) {
    SendKey(AVRCP_OP_PAUSE, TRUE);
    g_u4A2dpPlaying = 0;
  } else {
    SendKey(AVRCP_OP_PLAY, FALSE);
    g_u4A2dpPlaying = 1;
  }
}

void CA2DPDlg::OnBtnStop() {
  if (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_AVRCP_CONNECTED) SendKey(AVRCP_OP_STOP, TRUE);
  // Cleared even without the link, so the next press of play sends PLAY and not PAUSE.
  g_u4A2dpPlaying = 0;
}

void CA2DPDlg::OnBtnNext() {
  if (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_AVRCP_CONNECTED) SendKey(AVRCP_OP_FORWARD, TRUE);
}

void CA2DPDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  // Touches are ignored until the first paint is done, and again from a deactivation, which clears
  // m_bPainted, to the next paint.
  if (g_bBacksight || !m_bPainted) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton& button = ButtonAt(i);
    if (button.bPressed || !PtInRect(&button.rc, pt)) continue;
    ShowPress(button, kPressShowMs, m_bPressPending, [&] {
      DrawButton(i);
      UpdateRect(&button.rc);
    });
    break;
  }
  // The release is handled in the same message as the press, so the command is fired from here and
  // not by a later button-up.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  ExeBtnCmd();
  Default();
}

void CA2DPDlg::ExeBtnCmd() {
  if (!m_bPressPending && !m_bUpHandled) return;
  m_bPressPending = FALSE;
  m_bUpHandled = FALSE;
  // A title button is looked for first, and its command is posted: home or back then runs after
  // this touch has been finished.
  if (SkinButton* title = TakeReleasedTitleButton()) {
    SendBeep();
    PostMessage(WM_COMMAND, LOWORD(title->nID));
    return;
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton& button = ButtonAt(i);
    if (!button.bPressed) continue;
    SendBeep();
    // A button left marked as pressed would be passed over by OnLButtonDown at the next touch.
    button.bPressed = 0;
    // The key's command runs before the touch is done with.
    SendMessage(WM_COMMAND, LOWORD(button.nID));
    return;
  }
}

void CA2DPDlg::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  if (nState == WA_ACTIVE) {
    // Set on every such activation, but OnPaint slides only while m_nSlideCount is 0.
    m_bSlidePending = TRUE;
  } else {
    m_bPainted = FALSE;
  }
}

void CA2DPDlg::OnPaint() {
  CPaintDC dc(this);
  // The label slides in once per opening; a later activation shows the screen as it is.
  if (m_bSlidePending && m_nSlideCount == 0) {
    ++m_nSlideCount;
    SlideLabelIn(dc);
    m_bSlidePending = FALSE;
  } else {
    dc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  }
  m_bPainted = TRUE;
}

// The band shows without its contents, then the label comes in from the right edge to its place.
void CA2DPDlg::SlideLabelIn(CDC& windowDc) {
  // Saved before the erase below takes the band's contents out of m_dcMem.
  CSavedBand saved(m_dcMem);
  m_clean.Erase(*this, CSavedBand::kBand);
  windowDc.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  const SIZE label = BitmapSize(m_hLabelBmp);
  for (int x = kSlideFrom; x >= kSlideLast; x -= kSlideStep) {
    // Reaches one step past the label's right edge, to cover what the previous frame left: at x
    // 720 the strip ends at 800 plus the label's width, just where the frame at 800 ended.
    const RECT strip{x, kLabelAt.y, x + label.cx + kSlideStep, kLabelAt.y + label.cy};
    m_clean.Erase(*this, strip);
    DrawTransBmp(m_dcMem, nullptr, m_hLabelBmp, x, kLabelAt.y, 255);
    windowDc.BitBlt(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top, &m_dcMem, strip.left,
                    strip.top, SRCCOPY);
  }
  // The last frame stops at 400; the saved band, taken with the label already drawn at 320,
  // completes the move.
  saved.PutBack(m_dcMem, windowDc);
}

void CA2DPDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  m_bPainted = FALSE;
  SetMusicVolume(A2DP_VOLUME_MUTE);
  SendHomeRecord(BT_TO_HOME_TYPE_A2DPEND, nullptr, 0);
  // No fade here: the volume has just been muted, and the phone only has to pause.
  if (g_u4A2dpPlaying) {
    SendKey(AVRCP_OP_PAUSE, FALSE);
    g_u4A2dpPlaying = 0;
  }
  DeleteSkinBitmap(m_hLabelBmp);
  DeleteSkinBitmap(m_hMenubarBmp);
  for (auto& pair : m_ahButtonBmp) DeleteSkinBitmaps(pair);
  OutputDebugStringW(u"--------------------CA2DPDlg---\r\n");
  m_clean.Release();
}
