// The nine call states and what each does with the changes of the call list.
#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GCallState.h"

#include <cstring>

namespace {

uint32_t g_u4CallShown = 0;  // the window-shown flag

void GoTo(uint32_t u4StateId) { g_CallStateMachine.SetCallState(u4StateId); }

// The link is gone: no link, and the lost-link mark has been dealt with.
void GoNoLink() {
  GoTo(CALL_STATE_NO_LINK);
  if (g_pBtAppPacket) g_pBtAppPacket->m_fgLinkLost = 0;
}

void Tell(UINT message, WPARAM wParam) { SendMessageW(HWND_BROADCAST, message, wParam, 0); }

BtCommand& Stack() { return g_pBtAppPacket->GetCommand(); }

void TakeInNumber(const CallListEntry& call) {
  g_CallApp.m_u1InNumberType = call.u1NumberType;
  CopyCallNumber(g_CallApp.m_szInNumber, call.szNumber);
}

void TakeTalkNumber(const CallList* pList) {
  if (pList && CallCount(*pList)) CopyCallNumber(g_CallApp.m_szTalkNumber, pList->aCalls[0].szNumber);
}

// The number of the first active call that has one; an active call without a number leaves the
// number shown as it was.
void TakeFirstActiveNumber(const CallList* pList) {
  if (!pList) return;
  for (uint32_t i = 0; i < CallCount(*pList); ++i) {
    const CallListEntry& call = pList->aCalls[i];
    if (call.u4Status == BT_CALL_ACTIVE && call.szNumber[0])
      return CopyCallNumber(g_CallApp.m_szTalkNumber, call.szNumber);
  }
}

void EndCall() {
  GoTo(CALL_STATE_IDLE);
  Tell(WM_TERMINIATE_CALL, 0);
}

// A state with a call being dialled, ringing or up. When all calls end, or the link goes and the
// call with it, everyone hears of it as of a hang-up: the shell tells the car, which would else
// keep the call's audio and its muted sources for a call that is no more, and the windows show no
// call.
class CallStateWithCall : public GCallState {
public:
  explicit CallStateWithCall(uint32_t u4StateId) : GCallState(u4StateId) {}
  void OnAllEnded() override { EndCall(); }
  void OnLinkLost() override {
    EndCall();
    GoNoLink();
  }
};

class CallStateNoLink : public GCallState {
public:
  CallStateNoLink() : GCallState(CALL_STATE_NO_LINK) {}
  void OnReset() override { GoTo(CALL_STATE_NO_LINK); }
};

class CallStateIdle : public GCallState {
public:
  CallStateIdle() : GCallState(CALL_STATE_IDLE) {}
  void OnOutgoing() override {
    GoTo(CALL_STATE_OUTGOING);
    Tell(EVT_CALLOUT_IND_SHOWDLG, BT_CALL_DISPLAY_DIALING);
  }
  void OnIncoming(const CallList* pList) override {
    if (pList && CallCount(*pList)) TakeInNumber(pList->aCalls[0]);
    GoTo(CALL_STATE_INCOMING);
  }
  void OnActive(const CallList* pList) override {
    TakeTalkNumber(pList);
    GoTo(CALL_STATE_ACTIVE);
    Tell(WM_BT_SPEAKING, BT_CALL_CAME_IN);
  }
  void OnWaiting(const CallList* pList) override { OnActive(pList); }
  void OnSeveralCalls(const CallList* pList) override { OnActive(pList); }
  void OnLinkLost() override { GoNoLink(); }
};

class CallStateOutgoing : public CallStateWithCall {
public:
  CallStateOutgoing() : CallStateWithCall(CALL_STATE_OUTGOING) {}
  void OnActive(const CallList* pList) override {
    GoTo(CALL_STATE_ACTIVE);
    TakeTalkNumber(pList);
    Tell(WM_BT_SPEAKING, BT_CALL_WENT_OUT);
  }
  void OnSeveralCalls(const CallList* pList) override { OnActive(pList); }
  void OnHeadsetKey() override { Stack().HFP_TerminateCall(); }
};

class CallStateIncoming : public CallStateWithCall {
public:
  CallStateIncoming() : CallStateWithCall(CALL_STATE_INCOMING) {}
  void OnCallerId(const CallList* pList) override {
    GoTo(CALL_STATE_INCOMING_QUERY);
    if (!pList) return;
    if (CallCount(*pList) == 0) return GoTo(CALL_STATE_IDLE);
    TakeInNumber(pList->aCalls[0]);
    if (GetShown() == 0 && std::strcmp(g_CallApp.m_szInNumber, "UNKNOWN") != 0) {
      SetShown(1);
      Tell(WM_BT_CALLIN, BT_CALL_DISPLAY_INCOMING);
    }
  }
};

class CallStateIncomingQuery : public CallStateWithCall {
public:
  CallStateIncomingQuery() : CallStateWithCall(CALL_STATE_INCOMING_QUERY) {}
  void OnActive(const CallList*) override {
    GoTo(CALL_STATE_ACTIVE);
    std::memcpy(g_CallApp.m_szTalkNumber, g_CallApp.m_szInNumber, CALL_NUMBER_BYTES);
    Tell(WM_BT_SPEAKING, BT_CALL_CAME_IN);
  }
  void OnAllEnded() override {
    std::memcpy(g_CallApp.m_szTalkNumber, g_CallApp.m_szInNumber, CALL_NUMBER_BYTES);
    EndCall();
  }
  void OnCallerId(const CallList* pList) override {
    GoTo(CALL_STATE_INCOMING_QUERY);
    if (pList && CallCount(*pList) == 0) GoTo(CALL_STATE_IDLE);
  }
  void OnHeadsetKey() override { Stack().HFP_AnswerCall(); }
};

class CallStateActive : public CallStateWithCall {
public:
  CallStateActive() : CallStateWithCall(CALL_STATE_ACTIVE) {}
  void OnWaiting(const CallList* pList) override {
    if (!pList || CallCount(*pList) < 2) return;
    if (const CallListEntry* pWaiting = FindCall(pList, {BT_CALL_INCOMING, BT_CALL_WAITING})) TakeInNumber(*pWaiting);
    GoTo(CALL_STATE_WAITING);
  }
  void OnSeveralCalls(const CallList* pList) override {
    GoTo(CALL_STATE_MULTI_CALL);
    TakeFirstActiveNumber(pList);
  }
  void OnHeadsetKey() override { Stack().HFP_TerminateCall(); }
};

// The states of more than one call: one of them left alone is the call in progress; when all end
// at once, the windows and the shell hear of it as of any call's end (the MCU would else keep the
// audio with the phone).
class CallStateSeveral : public CallStateWithCall {
public:
  explicit CallStateSeveral(uint32_t u4StateId) : CallStateWithCall(u4StateId) {}
  void OnActive(const CallList*) override { GoTo(CALL_STATE_ACTIVE); }
};

class CallStateWaitingAnswer : public CallStateSeveral {
public:
  CallStateWaitingAnswer() : CallStateSeveral(CALL_STATE_WAITING_ANSWER) {}
  void OnSeveralCalls(const CallList* pList) override {
    GoTo(pList && CallCount(*pList) > 1 ? CALL_STATE_MULTI_CALL : CALL_STATE_ACTIVE);
    TakeFirstActiveNumber(pList);
  }
  void OnHeadsetKey() override { Stack().HFP_AnswerCall(); }

protected:
  explicit CallStateWaitingAnswer(uint32_t u4StateId) : CallStateSeveral(u4StateId) {}
};

// Once the waiting call is answered or gone, the calls go on as after an answer: a waiting state
// that stayed would make a live call look ended to the windows.
class CallStateWaiting : public CallStateWaitingAnswer {
public:
  CallStateWaiting() : CallStateWaitingAnswer(CALL_STATE_WAITING) {}
  void OnFetchNumber() override { GoTo(CALL_STATE_WAITING_ANSWER); }
  // The call list still holds the call that waits: it keeps waiting.
  void OnSeveralCalls(const CallList* pList) override {
    if (!FindCall(pList, {BT_CALL_INCOMING, BT_CALL_WAITING})) CallStateWaitingAnswer::OnSeveralCalls(pList);
  }
  void OnHeadsetKey() override {}
};

class CallStateMultiCall : public CallStateSeveral {
public:
  CallStateMultiCall() : CallStateSeveral(CALL_STATE_MULTI_CALL) {}
  void OnSeveralCalls(const CallList* pList) override { TakeFirstActiveNumber(pList); }
  void OnHeadsetKey() override { Stack().HFP_TerminateCall(); }
};

CallStateNoLink s_NoLink;
CallStateIdle s_Idle;
CallStateOutgoing s_Outgoing;
CallStateIncoming s_Incoming;
CallStateIncomingQuery s_IncomingQuery;
CallStateActive s_Active;
CallStateWaiting s_Waiting;
CallStateWaitingAnswer s_WaitingAnswer;
CallStateMultiCall s_MultiCall;

}  // namespace

GCallStateMachine g_CallStateMachine;

void GCallState::SetShown(uint32_t u4Shown) { g_u4CallShown = u4Shown; }
uint8_t GCallState::GetShown() const { return static_cast<uint8_t>(g_u4CallShown); }

GCallStateMachine::GCallStateMachine()
    : m_apStates{&s_NoLink, &s_Idle,    &s_Outgoing,      &s_Incoming, &s_IncomingQuery,
                 &s_Active, &s_Waiting, &s_WaitingAnswer, &s_MultiCall},
      m_pCurrent(&s_NoLink) {}

void GCallStateMachine::SetCallState(uint32_t u4StateId) {
  m_pCurrent = m_apStates[u4StateId < CALL_STATE_COUNT ? u4StateId : CALL_STATE_NO_LINK];
}
