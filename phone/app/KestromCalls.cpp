// The call screen: what the main window shows and tells the shell as a call rings, goes out,
// becomes active and ends.
#include "KestromDlg.h"
#include "KestromLayout.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "phone/host/SendToHome.h"
#include "shell/messages/BtToHome.h"
#include "skin/screen_state.h"

#include <iterator>

namespace {

constexpr UINT kAutoAnswerMs = 3000;

// The contact's name for a call number, else the number in the form given ("%S" or " %S"); a
// name from the phone's cards may be longer than the text: it is cut.
void NameOrNumber(const char* number, LPCWSTR numberFormat, WCHAR (&text)[64]) {
  WCHAR wide[CALL_NUMBER_BYTES];
  WidenCallNumber(number, wide, CALL_NUMBER_BYTES);
  if (const GPBRecord* contact = FindContactByNumber(wide)) {
    lstrcpynW(text, contact->GetName(), std::size(text));
  } else {
    swprintf(text, std::size(text), numberFormat, number);
  }
}

}  // namespace

void WidenCallNumber(const char* number, WCHAR* wide, size_t room) {
  size_t i = 0;
  for (; number[i] && i + 1 < room; ++i) wide[i] = static_cast<unsigned char>(number[i]);
  wide[i] = 0;
}

BOOL CKestromDlg::OnCallShow(int kind) {
  m_call.m_nCallShowKind = kind;
  if (g_CallApp.GetCallState() == CALL_STATE_INCOMING_QUERY) {
    StartAutoAnswer();
    ShowIncomingName();
    return FALSE;
  }
  SendHomeRecord(BT_TO_HOME_TYPE_DIAL, nullptr, 0);
  CopyCallNumber(g_CallApp.m_szTalkNumber, g_CallApp.m_szOutNumber);
  WCHAR text[64];
  NameOrNumber(g_CallApp.m_szOutNumber, u" %S", text);
  DrawNumber(text, kind);
  return TRUE;
}

void CKestromDlg::ShowIncomingName() {
  WCHAR text[64];
  NameOrNumber(g_CallApp.m_szInNumber, u"%S", text);
  DrawNumber(text, m_call.m_nCallShowKind);
}

void CKestromDlg::ShowSpeakingName() {
  WCHAR text[64];
  NameOrNumber(g_CallApp.m_szInNumber, u"%S", text);
  DrawNumber(text, KESTROM_SHOW_TALKING);
}

void CKestromDlg::ShowDialedName() {
  if (!g_CallApp.m_szTalkNumber[0]) return;
  WCHAR text[64];
  NameOrNumber(g_CallApp.m_szTalkNumber, u"%S", text);
  DrawNumber(text, KESTROM_SHOW_TALKING);
}

void CKestromDlg::OnSpeaking(WPARAM wParam) {
  SendHomeRecord(BT_TO_HOME_TYPE_SPEAKING, nullptr, 0);
  StartCallClock();
  if (wParam == BT_CALL_WENT_OUT) {
    ShowDialedName();
  } else {
    ShowSpeakingName();
  }
  ShowForCall();
}

// A call shows this window in front, unless the reverse gear is engaged: then the overlay keeps
// the camera's picture free.
void CKestromDlg::ShowForCall() {
  m_paint.m_bShown = TRUE;
  if (g_bBacksight) {
    ShowBacksight();
    return;
  }
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  SetActiveWindow();
  UpdateWindow();
}

void CKestromDlg::StartAutoAnswer() {
  if (!g_BtSettings.m_fgAutoAnswer) return;
  m_call.m_bAutoAnswerPending = TRUE;
  SetTimer(KESTROM_TIMER_AUTO_ANSWER, kAutoAnswerMs, nullptr);
}

void CKestromDlg::OnTerminateCall() {
  OutputDebugStringW(u"[KESTROM]----------------------------WM_TERMINIATE_CALL\r\n");
  DestroyBacksight();
  // The shell may answer with MSG_HOME_TO_BT_HIDE_MAIN inside this send.
  SendHomeRecord(BT_TO_HOME_TYPE_HUNG, nullptr, 0);
  // A call that went with the phone's link: the car heard the phone gone before it heard the call
  // end, and hears it again, so that the last it knows is that no phone is there.
  if (!HfpConnected()) SendHomeRecord(BT_TO_HOME_TYPE_DISCONNECT, nullptr, 0);
  g_CallStateMachine.GetCallState()->SetShown(0);
  m_call.m_bAutoAnswerPending = FALSE;
  KillTimer(KESTROM_TIMER_AUTO_ANSWER);
  m_call.m_szNumber[0] = 0;
  ClearCallClock();
  // The call's text leaves the number line with the call.
  DrawNumber(nullptr, KESTROM_SHOW_TYPED);
  // Hidden by the shell meanwhile, the window re-opens nothing over what the shell shows now.
  if (!IsWindowVisible()) return;
  switch (m_screens.m_nCurScreen) {
    case KESTROM_SCREEN_MUSIC:
      // The music screen runs modally: it opens once this call's end has been handled.
      if (m_screens.m_bMusicFromMenu) PostMessage(WM_BT_SWITCH_SCREEN, KESTROM_SCREEN_MUSIC);
      break;
    case KESTROM_SCREEN_PHONEBOOK:
    case KESTROM_SCREEN_SETTINGS:
    case KESTROM_SCREEN_HISTORY: SendMessage(WM_BT_SWITCH_SCREEN, m_screens.m_nCurScreen); break;
  }
}
