// The phone program's side of the MCU: its records become call states, numbers, beeps, keys and
// touches on the MCU's line, and the call state is repeated until the MCU echoes it.
#include "HomeDlg.h"
#include "HomeTimers.h"
#include "hu/message_sender.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/screen_state.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kNumberDelayMs = 50;
constexpr DWORD kRingDelayMs = 100;
constexpr BYTE kNumberLead = 0x20;  // a blank before the digits tells the MCU a number follows

constexpr const char16_t* kTypeNames[] = {u"BEEP",      u"TOP",      u"DIAL",    u"HUNG",
                                          u"INCOMING",  u"SPEAKING", u"CONNECT", u"DISCONNECT",
                                          u"A2DPSTART", u"A2DPEND",  u"MUTE",    u"MCUPOINT"};

void TraceRecord(BYTE type) {
  WCHAR trace[64];
  wsprintfW(trace, u"[ORVANE] phone record %s\r\n", kTypeNames[type - 1]);
  OutputDebugStringW(trace);
}

}  // namespace

BOOL CHomeDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData) {
  if (pCopyData && pCopyData->lpData && pCopyData->cbData == BT_TO_HOME_SIZE) {
    const auto* record = static_cast<const BYTE*>(pCopyData->lpData);
    // Records are outside input: only the phone program's own process may send them, whoever
    // started it (a copy already running when the shell started is not the one the shell knows).
    // The window system names the sender; the window in wParam is whatever the sender put there.
    if (record[0] == BT_TO_HOME_MARKER && m_phoneProcesses.Runs(hu::SentMessageProcess()))
      OnBtEvent(record, pCopyData->cbData);
  }
  return CCeBasicDlg::OnCopyData(pWnd, pCopyData);
}

void CHomeDlg::OnBtEvent(const BYTE* record, DWORD length) {
  const BYTE type = record[1];
  if (type < BT_TO_HOME_TYPE_BEEP || type > BT_TO_HOME_TYPE_MCUPOINT) return;
  TraceRecord(type);
  switch (type) {
    case BT_TO_HOME_TYPE_BEEP: Beep(); break;
    case BT_TO_HOME_TYPE_TOP: OnBtnHome(); break;
    case BT_TO_HOME_TYPE_DIAL:
      // The phone program follows every dial record with a second one without the number.
      if (m_byBtState == COM_CPU_BT_DIAL) break;
      SendBtState(COM_CPU_BT_DIAL);
      Sleep(kNumberDelayMs);
      if (length > 2 && record[2]) SendBtNumber(record, length);
      break;
    case BT_TO_HOME_TYPE_HUNG:
      SendBtState(COM_CPU_BT_HUNG);
      if (!IsPhoneMode(m_nMode)) ::SendMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_HIDE_MAIN, 0, 0);
      if (g_bBacksight) ShowNavigationWindow();
      break;
    case BT_TO_HOME_TYPE_INCOMING:
      SendBtState(COM_CPU_BT_INCOMING);
      Sleep(kNumberDelayMs);
      SendBtNumber(record, length);
      break;
    case BT_TO_HOME_TYPE_SPEAKING: SendBtState(COM_CPU_BT_SPEAKING); break;
    case BT_TO_HOME_TYPE_CONNECT: SendBtState(COM_CPU_BT_CONNECT); break;
    case BT_TO_HOME_TYPE_DISCONNECT: SendBtState(COM_CPU_BT_DISCONNECT); break;
    case BT_TO_HOME_TYPE_A2DPSTART:
    case BT_TO_HOME_TYPE_A2DPEND: {
      // Not a call state: the resend goes on with the state the MCU still has to echo.
      const BYTE streaming = type == BT_TO_HOME_TYPE_A2DPSTART ? COM_CPU_BT_A2DPSTART : COM_CPU_BT_A2DPEND;
      SendToMcu(1, COM_CPU_TO_MCU_BT, &streaming);
      break;
    }
    case BT_TO_HOME_TYPE_MUTE: SendMuteKey(); break;
    case BT_TO_HOME_TYPE_MCUPOINT:
      if (length >= 2 + 5) SendToMcu(5, COM_CPU_TO_MCU_TOUCH, record + 2);
      break;
  }
}

void CHomeDlg::SendBtState(BYTE state) {
  m_byBtState = state;
  SendToMcu(1, COM_CPU_TO_MCU_BT, &state);
  SetTimer(TIMER_BT_STATE, TIMER_BT_STATE_MS, nullptr);
}

// The payload read as a text: it ends at its zero, at BT_TO_HOME_NUMBER_MAX characters or at the
// end of the record, whichever comes first.
void CHomeDlg::SendBtNumber(const BYTE* record, DWORD length) {
  const BYTE* payload = record + 2;
  const size_t room = std::min<size_t>(length > 2 ? length - 2 : 0, BT_TO_HOME_NUMBER_MAX);
  const size_t digits = static_cast<size_t>(std::find(payload, payload + room, 0) - payload);
  BYTE frame[1 + BT_TO_HOME_NUMBER_MAX];
  frame[0] = kNumberLead;
  std::memcpy(frame + 1, payload, digits);
  SendToMcu(static_cast<BYTE>(1 + digits), COM_CPU_TO_MCU_BT, frame);
}

void CHomeDlg::OnBtStateTimer() {
  KillTimer(TIMER_BT_STATE);
  if (m_byBtEcho == m_byBtState) return;
  SendToMcu(1, COM_CPU_TO_MCU_BT, &m_byBtState);
  SetTimer(TIMER_BT_STATE, TIMER_BT_STATE_MS, nullptr);
}

// The MCU switches the audio to the phone before the ring starts; the call state itself comes
// with the phone program's record.
void CHomeDlg::OnBtRing() {
  if (m_nMode != MODE_PHONE) return;
  const BYTE incoming = COM_CPU_BT_INCOMING;
  SendToMcu(1, COM_CPU_TO_MCU_BT, &incoming);
  Sleep(kRingDelayMs);
}

BOOL CHomeDlg::InCall() const {
  return m_byBtState == COM_CPU_BT_DIAL || m_byBtState == COM_CPU_BT_INCOMING || m_byBtState == COM_CPU_BT_SPEAKING;
}

// Calls reach the car only through the phone program. Killed, or closed by another program, it
// ends a call it had for the car as well (the MCU would keep the call's audio), and a new copy
// starts hidden, as at the shell's start, unless another copy runs: a copy that ends at once
// because one runs already must not be started again and again.
void CHomeDlg::OnPhoneProgramEnded() {
  if (InCall()) SendBtState(COM_CPU_BT_HUNG);
  if (!FindPhoneProgramWindow()) RestartPhoneProgramAfterPause();
}

HWND CHomeDlg::FindPhoneProgramWindow() {
  struct Search {
    CProgramProcesses& phone;
    HWND found;
  } search{m_phoneProcesses, nullptr};
  ::EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (!s->phone.Runs(pid)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A restarted MCU knows no call: the state goes to it again, repeated until it echoes it.
void CHomeDlg::RepeatBtStateToNewMcu() {
  const unsigned reopenings = McuPort().Reopenings();
  if (reopenings == m_nMcuReopenings) return;
  m_nMcuReopenings = reopenings;
  m_byBtEcho = 255;
  if (m_byBtState != 255) SendBtState(m_byBtState);
}
