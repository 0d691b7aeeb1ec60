// The call application: it translates the stack's call and phone-book events and keeps the
// identifier of the current call state, which the windows read.
#pragma once

#include <cstdint>

#include "GApp.h"

// Call states.
#define CALL_STATE_NO_LINK 0u
#define CALL_STATE_IDLE 1u
#define CALL_STATE_OUTGOING 2u
#define CALL_STATE_INCOMING 3u
#define CALL_STATE_INCOMING_QUERY 4u
#define CALL_STATE_ACTIVE 5u
#define CALL_STATE_WAITING 6u
#define CALL_STATE_WAITING_ANSWER 7u
#define CALL_STATE_MULTI_CALL 8u

class GCallApp : public GApp {
 public:
  GCallApp() : GApp(GAPP_CALL) {}

  void HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Clears the hands-free operation flag: any answer of the stack ends that operation.
  void OnConfirm(uint32_t u4Event, uint32_t u4Param, void* pData) override;
  // The call-side table (stack thread).
  void OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) override;

  // The hands-free link is up and no call runs.
  void OnLinkUp() { m_u4CallState = CALL_STATE_IDLE; }
  // The hands-free link went down: no link, and the lost-link mark is done with.
  void OnLinkLost();
  uint32_t GetCallState() const { return m_u4CallState; }

 private:
  uint32_t m_u4CallState = CALL_STATE_NO_LINK;
};

extern GCallApp g_CallApp;
