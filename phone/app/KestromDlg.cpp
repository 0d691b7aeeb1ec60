/*
 * Starts the main window, routes the messages that reach it and frees its pictures at the end.
 * Start-up loads the bitmaps and paints the pad into the memory image, while a worker thread
 * starts the Bluetooth stack with this window's handle. WindowProc takes a message through the
 * hands-free link steps, then RouteBtMessage, then OnOwnMessage, and last through the base class
 * with its message map. The handlers change the shared call, screen and paint state, which the
 * drawing, touch and call methods read later.
 */
#include "KestromDlg.h"

#include <common.h>
#include "KestromApp.h"
#include "KestromLayout.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtRouting.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtMenuBar.h"
#include "phone/common/BtSkin.h"
#include "phone/common/PhoneScreenNews.h"
#include "phone/host/SendToHome.h"
#include "phone/screens/BtCallRecdDlg.h"
#include "phone/screens/BtPhoneBookDlg.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/BackgroundCopy.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/volume_skin.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kMainTemplate = 102;

// Clears the handle after deleting it, so that a picture never loaded or already released is
// skipped.
void Delete(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

// Evaluated for the base class constructor, so the skin record must exist before the window object
// does; CKestromApp::InitPaths runs first for that. Without a record the picture name is null.
const char* MainScreenPicture() { return g_pBtSkin ? g_pBtSkin->m_szBtTitle : nullptr; }

void Trace(LPCWSTR format, int value) {
  WCHAR trace[128];
  wsprintfW(trace, format, value);
  OutputDebugStringW(trace);
}

}  // namespace

// The dial and answer keys share OnBtnAnswer, which chooses by the call state. The title IDs and
// handler names cross: IDC_TITLE_TOP reaches OnBtnBack, which sends the shell a record, and
// IDC_TITLE_BACK reaches OnBtnClose, which ends the dialog.
BEGIN_MESSAGE_MAP(CKestromDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ACTIVATE()
ON_COMMAND_RANGE(BT_DIAL_FIRST_ID, BT_DIAL_FIRST_ID + 11, &CKestromDlg::OnDigit)
ON_COMMAND(IDC_BTDIAL_DIAL, &CKestromDlg::OnBtnAnswer)
ON_COMMAND(IDC_BTDIAL_ANSWER, &CKestromDlg::OnBtnAnswer)
ON_COMMAND(IDC_BTDIAL_REDIAL, &CKestromDlg::OnBtnRedial)
ON_COMMAND(IDC_BTDIAL_DELETE, &CKestromDlg::OnBtnBackspace)
ON_COMMAND(IDC_BTDIAL_HANGUP, &CKestromDlg::OnBtnHangUp)
ON_COMMAND(IDC_BTDIAL_AUDIO_TRANSFER, &CKestromDlg::OnBtnAudioTransfer)
ON_COMMAND(IDC_TITLE_TOP, &CKestromDlg::OnBtnBack)
ON_COMMAND(IDC_TITLE_BACK, &CKestromDlg::OnBtnClose)
ON_COMMAND_RANGE(IDC_BT_MENU_HISTORY, IDC_BT_MENU_PHONEBOOK, &CKestromDlg::OnMenuCommand)
END_MESSAGE_MAP()

CKestromDlg::CKestromDlg() : CCeBasicDlg(nullptr, kMainTemplate, "dail", MainScreenPicture()) {
  m_paint.m_bShown = g_bStartShow;
}

BOOL CKestromDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  const DWORD started = GetTickCount();
  LoadVolumeSkin();
  // The window handle exists by now, and the worker reads nothing else of this object, so the
  // drawing below can go on beside it.
  m_start.m_hInitThread = CreateThread(nullptr, 0, &CKestromDlg::BtInitThread, this, 0, &m_start.m_dwInitThreadId);
  // The paired devices load here while the worker thread starts the stack.
  g_PhoneApp.GetDeviceList()->LoadFromIni();
  LoadBitmaps();
  m_call.m_szNumber[0] = 0;
  // The order matters from here: PaintPad draws the loaded bitmaps and saves the clean pad in
  // m_dcPad, and DrawState erases with that saved copy.
  SelectWallpaperInto(m_pad.m_dcPad, *this);
  PaintPad();
  DrawState(0);
  if (!g_bStartShow) ShowWindow(SW_HIDE);
  m_touch.m_bMenuEnabled = TRUE;
  m_paint.m_bSlidePending = FALSE;
  if (g_bStartA2dp) {
    // The window shrinks to one pixel while the music screen is open; OnShowMain gives it back its
    // 800 by 480. The send returns only when RunMusicScreen has, so initialisation waits here for
    // the modal screen.
    MoveWindow(0, 0, 1, 1);
    SendMessage(MSG_HOME_TO_BT_SHOW_A2DP, 1, 0);
  }
  Trace(u"[KESTROM]-----------------------------------------bt init %d\r\n",
        static_cast<int>(GetTickCount() - started));
  return TRUE;
}

DWORD WINAPI CKestromDlg::BtInitThread(LPVOID param) {
  auto* dlg = static_cast<CKestromDlg*>(param);
  dlg->InitBluetooth(dlg->m_hWnd);
  return 0;
}

int CKestromDlg::InitBluetooth(HWND hwnd) {
  if (!g_pBtAppPacket) return 0;
  // Init takes the handle by address, and this copy lives only until the function returns.
  HWND copy = hwnd;
  return g_pBtAppPacket->Init(&copy);
}

void CKestromDlg::LoadVolumeSkin() {
  if (!BuildSkinRecord(g_pVolumeSkin)) return;
  g_hVolumeBmp = LoadSkinBitmap(g_pVolumeSkin->m_szVolumn);
  g_hMuteBmp = LoadSkinBitmap(g_pVolumeSkin->m_szMute);
  for (int d = 0; d < 10; ++d) g_ahVolumeNum[d] = LoadSkinBitmap(g_pVolumeSkin->m_aszNum[d]);
}

void CKestromDlg::LoadBitmaps() {
  if (!g_pBtSkin) return;
  m_pad.m_hLabelBmp = LoadSkinBitmap(g_pBtSkin->m_szBtLabel1);
  m_pad.m_hDialBgBmp = LoadSkinBitmap(g_pBtSkin->m_szDialBg);
  g_hMenubarBmp = LoadSkinBitmap(g_pBtSkin->m_szMenubar);
  // Menu pictures are stored by position in the list, up at 0 and down at 1, so the list must not
  // have more entries than the array has rows.
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstBt.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(g_pBtSkin->m_lstBt, i);
    g_ahMenuBmp[i][0] = LoadSkinBitmap(button->szUpBmpPath);
    g_ahMenuBmp[i][1] = LoadSkinBitmap(button->szDnBmpPath);
  }
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstDial.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(g_pBtSkin->m_lstDial, i);
    if (!IsBtDialKey(*button)) continue;
    // Pad pictures are stored by command ID, not by list position: the key with ID
    // BT_DIAL_FIRST_ID + 3 fills row 3 wherever the skin lists it. PaintPad and DrawPadKey find
    // the row by the same subtraction.
    HBITMAP(&pair)[2] = m_pad.m_ahPadKeyBmp[button->nID - BT_DIAL_FIRST_ID];
    pair[0] = LoadSkinBitmap(button->szUpBmpPath);
    pair[1] = LoadSkinBitmap(button->szDnBmpPath);
  }
}

BOOL CKestromDlg::InCall() const { return CallInProgress(); }

// The leading :: picks the free function; without it the method would call itself without end.
BOOL CKestromDlg::HfpConnected() const { return ::HfpConnected(); }

LRESULT CKestromDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The hands-free link's two indications get this window's own step before the layer's.
  if (message == WM_BT_HFP_DISCONNECT_IND) OnHfpDisconnectInd();
  if (message == WM_BT_HFP_CONNECT_IND) OnHfpConnectInd();
  // The layer acts first, so the cases of OnOwnMessage read g_CallApp as this step leaves it.
  RouteBtMessage(message, wParam, lParam);
  LRESULT result = 0;
  if (OnOwnMessage(message, wParam, lParam, &result)) return result;
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// A case that breaks lets the message go on to the base class as well. Only a case that sets
// *pResult and returns TRUE stops it here.
BOOL CKestromDlg::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_BT_CALLIN: {
      WCHAR trace[96];
      wsprintfW(trace, u"[KESTROM]-----------------00---------CALL IN---%S\r\n", g_CallApp.m_szInNumber);
      OutputDebugStringW(trace);
      ReportCall(BT_TO_HOME_TYPE_INCOMING, g_CallApp.m_szInNumber, KESTROM_SHOW_INCOMING);
      break;
    }
    case EVT_CALLOUT_IND_SHOWDLG:
      // The one trace of the program that goes to its standard output, 8-bit, as it always has.
      std::printf("\n------------------------EVT_CALLOUT_IND_SHOWDLG--------------------------------------\n");
      std::fflush(stdout);
      ReportCall(BT_TO_HOME_TYPE_DIAL, g_CallApp.m_szOutNumber, KESTROM_SHOW_DIALING);
      break;
    case WM_BT_HFP_CONNECTED:
      // The sub-screens' lists are cleared for a new phone, not in the middle of a call.
      if (g_CallApp.GetCallState() == CALL_STATE_ACTIVE) {
        *pResult = 0;
        return TRUE;
      }
      if (m_screens.m_pPhoneBookDlg) m_screens.m_pPhoneBookDlg->DrawState(2);
      if (m_screens.m_pCallRecdDlg) m_screens.m_pCallRecdDlg->DrawState(2);
      break;
    case MSG_BT_A2DP_STREAMING:
      if (m_screens.m_nCurScreen == KESTROM_SCREEN_MUSIC) {
        OutputDebugStringW(u"[KESTROM]-------------------A2DP_SetVolume(xFFFFFFFF) open\r\n");
      } else if (g_pBtAppPacket) {
        // Outside the music screen the music stays silent.
        g_pBtAppPacket->GetCommand().A2DP_SetVolume(A2DP_VOLUME_MUTE);
        OutputDebugStringW(u"[KESTROM]-----------------A2DP_SetVolume(0) close\r\n");
      }
      break;
    case WM_BT_SWITCH_SCREEN: OnSwitchScreen(LOBYTE(wParam)); break;
    case WM_USER_HIDEWINDOW:
      // When a call keeps the window, the base class must not see the hide request.
      if (!OnLeave(wParam)) {
        *pResult = 0;
        return TRUE;
      }
      break;
    case WM_TERMINIATE_CALL: OnTerminateCall(); break;
    case WM_USER_CLOCKTICK:
    case WM_USER_VOLUME: FollowTitleBarNews(*this, message, wParam, lParam); break;
    case WM_BT_SPEAKING: OnSpeaking(wParam); break;
    case WM_USER_SKINCHANGE: OnSkinChange(wParam); break;
    case WM_MCU_BTKEY: OnPhoneKey(LOBYTE(wParam)); break;
    case WM_BT_BACKTOMAIN: m_screens.m_nCurScreen = KESTROM_SCREEN_NONE; break;
    case MSG_HOME_TO_BT_SHOW_A2DP:
      // OnTerminateCall re-opens the music screen only if it came from the menu, so one the shell
      // opened does not return after a call. Both fields are set before the modal screen starts,
      // because messages handled during it read them.
      m_screens.m_bMusicFromMenu = FALSE;
      m_screens.m_nCurScreen = KESTROM_SCREEN_MUSIC;
      RunMusicScreen(TRUE);
      break;
    case MSG_HOME_TO_BT_DISCONNECT:
      OutputDebugStringW(u"[KESTROM]--------------------------------蓝牙断开\r\n");
      DisconnectAll();
      break;
    case MSG_HOME_TO_BT_SHOW_MAIN: OnShowMain(wParam); break;
    case MSG_HOME_TO_BT_HIDE_MAIN: OnHideMain(); break;
    case MSG_HOME_TO_BT_MODY_TESTMODE:
      Trace(u"[KESTROM]----------------MSG_HOME_TO_BT_MODY_TESTMODE-----%d\r\n", static_cast<int>(wParam));
      g_BtSettings.m_fgTestMode = LOBYTE(wParam);
      break;
    case MSG_HOME_TO_BT_FOREGROUND:
      // Cleared before the window comes to the front: activation arms the slide, and the next
      // paint finds the flag off, copies the picture in one step and sets the flag again.
      m_paint.m_bSlideEnabled = FALSE;
      SetForegroundWindow();
      break;
    case WM_MCU_BACKSIGHT: OnBacksight(LOBYTE(wParam)); break;
  }
  return FALSE;
}

// The shell hears of the call with its number first; then the call shows.
void CKestromDlg::ReportCall(BYTE recordType, const char* number, int kind) {
  // The record carries the digits without their closing zero: "12345" goes out as 5 bytes. The
  // number may be empty but not null.
  SendHomeRecord(recordType, reinterpret_cast<const BYTE*>(number), static_cast<int>(std::strlen(number)));
  // The call is drawn into the memory image before the window shows, so the first paint already
  // has it.
  OnCallShow(kind);
  ShowForCall();
}

void CKestromDlg::OnHfpDisconnectInd() {
  // The number goes before the status is drawn: the status rectangle (200 to 380 across, 110 to
  // 140 down) lies inside the number's (40 to 540, 102 to 148), and the other order would wipe the
  // new text.
  RestoreFromPad(kestrom::kNumberRect);
  DrawState(0);
  InvalidateRect(&kestrom::kNumberRect, FALSE);
  SendHomeRecord(BT_TO_HOME_TYPE_DISCONNECT, nullptr, 0);
}

void CKestromDlg::OnHfpConnectInd() {
  SendHomeRecord(BT_TO_HOME_TYPE_CONNECT, nullptr, 0);
  DrawState(2);
}

void CKestromDlg::OnShowMain(WPARAM wParam) {
  // With 1 the shell opens the music screen right after: this window paints nothing until then.
  m_paint.m_bShown = wParam == 0;
  Trace(u"[KESTROM]-------------MSG_HOME_TO_BT_SHOW_MAIN-----bt main show :%d\r\n", m_paint.m_bShown);
  // Restores the full size, which a start with "a2dp" has cut to one pixel.
  MoveWindow(0, 0, 800, 480);
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  SetActiveWindow();
  UpdateWindow();
}

void CKestromDlg::OnHideMain() {
  OutputDebugStringW(u"[KESTROM]-----------------MSG_HOME_TO_BT_HIDE_MAIN-----bt main hide\r\n");
  // This can run inside OnTerminateCall's send to the shell; that method then finds the window
  // invisible and re-opens no screen.
  ShowWindow(SW_HIDE);
  DestroySubDialogs();
}

// The phone book is opened by a posted message, after this command has returned; the other screens
// are switched to before it returns. An ID that stands for no screen does nothing.
void CKestromDlg::OnMenuCommand(UINT nID) {
  const BYTE screen = ScreenOfMenuCommand(nID);
  if (screen == KESTROM_SCREEN_PHONEBOOK) {
    PostMessage(WM_BT_SWITCH_SCREEN, screen);
  } else if (screen != KESTROM_SCREEN_NONE) {
    SendMessage(WM_BT_SWITCH_SCREEN, screen);
  }
}

void CKestromDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == KESTROM_TIMER_CALL_CLOCK) OnCallTimer();
  // A Windows timer repeats, so it is killed at its first tick whether or not the call is
  // answered. If the user answers after 1 second, OnBtnAnswer clears the pending flag, and the
  // tick at 3 seconds finds nothing to do.
  if (nIDEvent == KESTROM_TIMER_AUTO_ANSWER) {
    KillTimer(KESTROM_TIMER_AUTO_ANSWER);
    // Only the call that rang is answered: one that ended meanwhile leaves nothing to answer.
    if (m_call.m_bAutoAnswerPending && g_CallApp.GetCallState() == CALL_STATE_INCOMING_QUERY && g_pBtAppPacket) {
      m_call.m_bAutoAnswerPending = FALSE;
      g_pBtAppPacket->GetCommand().HFP_AnswerCall();
    }
  }
  Default();
}

void CKestromDlg::OnDestroy() {
  // The overlay and the sub-screens go first, while this window and the shared menu pictures still
  // exist; the bitmaps are deleted only after the base class has done its part.
  DestroyBacksight();
  DestroySubDialogs();
  CCeBasicDlg::OnDestroy();
  Delete(m_pad.m_hLabelBmp);
  Delete(g_hMenubarBmp);
  for (auto& pair : g_ahMenuBmp) {
    Delete(pair[0]);
    Delete(pair[1]);
  }
  Delete(m_pad.m_hDialBgBmp);
  for (auto& pair : m_pad.m_ahPadKeyBmp) {
    Delete(pair[0]);
    Delete(pair[1]);
  }
  m_pad.m_dcPad.DeleteDC();
}
