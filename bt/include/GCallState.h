// The call state machine: one object per call state and the current one. The call application
// hands each change of the phone's call list to the current state, which moves the machine on and
// tells the windows and the shell what they must show.
#pragma once

#include <blueman.h>

#include <cstdint>

// Call states; a call is in progress in the outgoing, ringing-with-number and active states.
#define CALL_STATE_NO_LINK 0u
#define CALL_STATE_IDLE 1u
#define CALL_STATE_OUTGOING 2u
#define CALL_STATE_INCOMING 3u
#define CALL_STATE_INCOMING_QUERY 4u
#define CALL_STATE_ACTIVE 5u
#define CALL_STATE_WAITING 6u
#define CALL_STATE_WAITING_ANSWER 7u
#define CALL_STATE_MULTI_CALL 8u
#define CALL_STATE_COUNT 9u

// A state does nothing on the operations it does not take. The lists are the call list as the
// call application keeps it (a caller identification may come without one).
class GCallState {
public:
  explicit GCallState(uint32_t u4StateId) : m_u4StateId(u4StateId) {}
  virtual ~GCallState() = default;
  GCallState(const GCallState&) = delete;
  GCallState& operator=(const GCallState&) = delete;

  virtual void OnOutgoing() {}                       // one call, dialing or alerting
  virtual void OnIncoming(const CallList* pList) {}  // one incoming call
  virtual void OnActive(const CallList* pList) {}    // one active call
  virtual void OnAllEnded() {}                       // no call, or an incoming one replaces the call
  virtual void OnLinkLost() {}                       // the hands-free link went down
  virtual void OnReset() {}
  virtual void OnCallerId(const CallList* pList) {}
  virtual void OnFetchNumber() {}
  virtual void OnWaiting(const CallList* pList) {}       // two or more calls, one incoming or waiting
  virtual void OnSeveralCalls(const CallList* pList) {}  // two or more calls, one active
  virtual void OnHeadsetKey() {}

  // The call display has been shown for the ringing call; the main window clears it.
  void SetShown(uint32_t u4Shown);
  uint8_t GetShown() const;

  uint32_t GetStateId() const { return m_u4StateId; }

private:
  uint32_t m_u4StateId;
};

class GCallStateMachine {
public:
  GCallStateMachine();
  GCallStateMachine(const GCallStateMachine&) = delete;
  GCallStateMachine& operator=(const GCallStateMachine&) = delete;

  // An identifier of CALL_STATE_COUNT or more selects the no-link state.
  void SetCallState(uint32_t u4StateId);
  GCallState* GetCallState() const { return m_pCurrent; }

private:
  GCallState* m_apStates[CALL_STATE_COUNT];
  GCallState* m_pCurrent;
};

extern GCallStateMachine g_CallStateMachine;
