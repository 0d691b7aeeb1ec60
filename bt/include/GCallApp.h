// The call application: it translates the stack's call and phone-book events, keeps a copy of the
// phone's call list and drives the call state machine from it, rings, answers the headset key,
// follows the call audio, tells the audio driver whether a call is present, and turns the
// phone-book download's events into status messages and local files. It owns the two phone-book
// loaders and serves the managers' loads with them.
#pragma once

#include "GApp.h"
#include "GCallNews.h"
#include "GCallState.h"
#include "GPBBootLoader.h"
#include "GPBLocalLoader.h"
#include "GPBMgr.h"

#include <cstdint>
#include <initializer_list>

// The call numbers the windows show: 8-bit, at most 32 characters and their end.
#define CALL_NUMBER_BYTES 33

class GCallApp : public GApp, public GPBLoaderHost {
public:
  GCallApp();
  ~GCallApp() override;

  void HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Clears the hands-free operation flag: any answer of the stack ends that operation.
  void OnConfirm(uint32_t u4Event, uint32_t u4Param, void* pData) override;
  // The call-side table (stack thread).
  void OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) override;
  // The managers' loads: the boot loader for a download, the local loader for the local files.
  void LoadList(uint32_t u4LoaderMode, E_PB_TYPE eList) override;

  // The stack is about to call back to a new main window.
  void OnStackStart() { m_News.Reset(); }
  // The hands-free link is up and no call runs.
  void OnLinkUp();
  // The hands-free link went down: the current state's link-lost step ends in the no-link state.
  void OnLinkLost();
  // The current state's identifier.
  uint32_t GetCallState() const { return g_CallStateMachine.GetCallState()->GetStateId(); }

  uint8_t m_u1InNumberType = 0;                 // of the incoming or waiting call
  char m_szInNumber[CALL_NUMBER_BYTES] = {};    // the incoming or waiting call
  char m_szOutNumber[CALL_NUMBER_BYTES] = {};   // the outgoing call (the dial pad writes it too)
  char m_szTalkNumber[CALL_NUMBER_BYTES] = {};  // the call in progress
  uint32_t m_fgDialing = 0;                     // the dial pad dialled; cleared by a single call
  uint32_t m_fgNoCall = 1;                      // no call is active or held
  GPBBootLoader m_BootLoader;
  GPBLocalLoader m_LocalLoader;

private:
  void OnCallList(const CallList& list);
  void Ring();
  void OnPhoneBookEvent(UINT message, WPARAM wParam, LPARAM lParam);

  GCallNews m_News;
};

extern GCallApp g_CallApp;
// The last call list the phone reported.
extern CallList g_CallList;

// The calls of a list (at most three, whatever its count says), and the first of them with one of
// the statuses; NULL for none or a NULL list.
uint32_t CallCount(const CallList& list);
const CallListEntry* FindCall(const CallList* pList, std::initializer_list<uint32_t> statuses);
// Copies a call's number into one of the 33-byte number fields, cut to 32 characters.
void CopyCallNumber(char (&szField)[CALL_NUMBER_BYTES], const char* pszNumber);
// Tells the audio driver whether the phone has a call.
void TellAudioCallPresent(uint32_t u4Present);
