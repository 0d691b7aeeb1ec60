/*
 * Follows the phone's calls and drives the call state machine. The stack's indications come in
 * through OnIndication, which posts them as window messages; RouteBtMessage hands these to
 * HandleEvent, which frees their data blocks. A new call list is copied to g_CallList and compared
 * with the present state to decide which event the state gets. The audio driver is told whether a
 * call exists, and losing the link clears the list. Messages not handled here go on to the
 * phone-book code.
 */
#include "bt/include/GCallApp.h"

#include <blueman.h>
#include <mmsystem.h>
#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtEventTable.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GPhoneApp.h"
#include "shell/messages/BtToHome.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

GCallApp g_CallApp;
CallList g_CallList{};

namespace {

// The audio driver's message: whether the phone has a call.
constexpr UINT kWaveCallPresent = 0x457;

// Each row gives the stack's event, the message it becomes, how its data travels and the size of a
// block. A message posted with a block must also be one that IsBtBlockMessage accepts, or
// HandleEvent would neither see the block nor free it.
constexpr BtEventRow kCallIndications[] = {
    {BT_IND_HFP_CALL_STATE, BZ_IND_HFP_IND_CALL_STATE_CHANGE, BtPost::kBlock, sizeof(CallList)},
    {BT_IND_HFP_RING, WM_BT_RING_IND, BtPost::kAsGiven, 0},
    {BT_IND_HFP_CALLER_ID, WM_BT_CALLER_ID_IND, BtPost::kBlock, sizeof(CallList)},
    {BT_IND_HFP_AUDIO_ON, WM_BT_CALL_AUDIO_ON_IND, BtPost::kAsGiven, 0},
    {BT_IND_HFP_AUDIO_OFF, WM_BT_CALL_AUDIO_OFF_IND, BtPost::kAsGiven, 0},
    {BT_IND_HSP_HEADSET_KEY, WM_BT_HEADSET_KEY_IND, BtPost::kAsGiven, 0},
    {BT_IND_PBMGR_UNSUPPORTED, WM_BT_PB_UNSUPPORTED_IND, BtPost::kAsGiven, 0},
    {BT_IND_PBMGR_BREAK, WM_BT_PB_BREAK_IND, BtPost::kBlock, sizeof(PbmgrEventRecord)},
    {BT_IND_PBMGR_DONE, WM_BT_PB_DONE_IND, BtPost::kBlock, sizeof(PbmgrEventRecord)},
    {BT_IND_PBMGR_FAILED, WM_BT_PB_FAILED_IND, BtPost::kBlock, sizeof(PbmgrEventRecord)},
    {BT_IND_PBMGR_RECORDS, WM_BT_PB_RECORDS_IND, BtPost::kBlock, sizeof(PbmgrEventRecord)},
};

GCallState& Current() { return *g_CallStateMachine.GetCallState(); }

}  // namespace

// The count comes from the stack, so it is limited to the size of the array before anything loops
// over it.
uint32_t CallCount(const CallList& list) { return std::min<uint32_t>(list.u4Count, std::size(list.aCalls)); }

// The order of the calls decides, not that of the statuses: with a held call before an active one,
// a search for active or held returns the held one. A null list or no match gives null.
const CallListEntry* FindCall(const CallList* pList, std::initializer_list<uint32_t> statuses) {
  if (!pList) return nullptr;
  for (uint32_t i = 0; i < CallCount(*pList); ++i)
    for (uint32_t u4Status : statuses)
      if (pList->aCalls[i].u4Status == u4Status) return &pList->aCalls[i];
  return nullptr;
}

// A longer number is cut to leave room for the zero. The rest of the field is filled with zeros,
// so no digits of an earlier number remain.
void CopyCallNumber(char (&szField)[CALL_NUMBER_BYTES], const char* pszNumber) {
  const size_t length = strnlen(pszNumber, CALL_NUMBER_BYTES - 1);
  std::memcpy(szField, pszNumber, length);
  std::memset(szField + length, 0, CALL_NUMBER_BYTES - length);
}

void TellAudioCallPresent(uint32_t u4Present) { waveOutMessage(nullptr, kWaveCallPresent, 0, u4Present); }

GCallApp::GCallApp() : GApp(GAPP_CALL) { GPBMgrContext::SetLoaderHost(this); }

GCallApp::~GCallApp() {
  // Withdraws only its own registration, so a host that was set later stays in place.
  if (GPBMgrContext::GetLoaderHost() == this) GPBMgrContext::SetLoaderHost(nullptr);
}

// Any confirmation, whatever its event, ends the operation that BtCommand marked when it sent the
// request.
void GCallApp::OnConfirm(uint32_t, uint32_t, void*) { g_fgHfpOperation = 0; }

void GCallApp::OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) {
  // Counted before the post: the window may take the message before this thread runs on.
  m_News.Posting(u4Event, pData);
  if (!PostByTable(kCallIndications, u4Event, u4Param, pData)) m_News.NotPosted(u4Event, pData);
}

// Relies on RouteBtMessage having checked g_pBtAppPacket, which is used here without a test. The
// block is owned before the first return, so a message that m_News reports as replaced is freed
// too.
void GCallApp::HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Every block is this handler's to free, whatever it does with it.
  std::unique_ptr<void, decltype(&std::free)> block(
      IsBtBlockMessage(message) ? reinterpret_cast<void*>(lParam) : nullptr, &std::free);
  if (m_News.Replaced(message, block.get())) return;
  switch (message) {
    case BZ_IND_HFP_IND_CALL_STATE_CHANGE:
      if (block) OnCallList(*static_cast<const CallList*>(block.get()));
      break;
    case WM_BT_RING_IND: Ring(); break;
    case WM_BT_CALLER_ID_IND: Current().OnCallerId(static_cast<const CallList*>(block.get())); break;
    case WM_BT_CALL_AUDIO_ON_IND: g_pBtAppPacket->m_fgCallAudio = 1; break;
    case WM_BT_CALL_AUDIO_OFF_IND: g_pBtAppPacket->m_fgCallAudio = 0; break;
    case WM_BT_HEADSET_KEY_IND:
      if (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_HSP_CONNECTED) Current().OnHeadsetKey();
      break;
    // The phone-book handler gets the raw lParam, but the block is freed as soon as this method
    // returns, so it must neither free nor keep it.
    default: OnPhoneBookEvent(message, wParam, lParam); break;
  }
}

void GCallApp::OnCallList(const CallList& list) {
  // Copied whole because the block is freed after the message; the states get a pointer to the
  // global list, which stays.
  g_CallList = list;
  const CallList* pList = &g_CallList;
  const uint32_t u4Count = CallCount(g_CallList);
  const CallListEntry& first = g_CallList.aCalls[0];
  g_PhoneApp.AdjustHeadsetAudio(u4Count != 0 ? 1 : 0);

  if (u4Count == 0) {
    m_fgNoCall = 1;
    Current().OnAllEnded();
    TellAudioCallPresent(0);
  } else if (u4Count == 1) {
    TellAudioCallPresent(1);
    if (FindCall(pList, {BT_CALL_INCOMING, BT_CALL_WAITING})) {
      // A call that rings now replaces the one being set up or held: that one has ended.
      const uint32_t u4State = GetCallState();
      // Depends on the order of the state constants: every value from CALL_STATE_WAITING to
      // CALL_STATE_MULTI_CALL counts as having had a waiting call.
      const bool fgWasWaiting = u4State >= CALL_STATE_WAITING && u4State <= CALL_STATE_MULTI_CALL;
      if (u4State == CALL_STATE_OUTGOING || u4State == CALL_STATE_ACTIVE || fgWasWaiting) {
        m_fgNoCall = 1;
        Current().OnAllEnded();
      }
      // A call that waited rings on alone, as any incoming call; the phone identified its caller
      // while it waited, so it is announced now.
      Current().OnIncoming(pList);
      if (fgWasWaiting) Current().OnCallerId(pList);
    } else {
      // Any single call that does not ring leaves its number here. One that is held gets no
      // further event, as neither test below matches.
      CopyCallNumber(m_szOutNumber, first.szNumber);
      m_fgDialing = 0;
      if (first.u4Status == BT_CALL_ACTIVE) Current().OnActive(pList);
      if (first.u4Status == BT_CALL_DIALING || first.u4Status == BT_CALL_ALERTING) Current().OnOutgoing();
    }
  } else {
    // Both tests can match: an active call with one waiting gives OnWaiting and then
    // OnSeveralCalls, while an active and a held call give only the second.
    if (FindCall(pList, {BT_CALL_INCOMING, BT_CALL_WAITING})) Current().OnWaiting(pList);
    if (FindCall(pList, {BT_CALL_ACTIVE})) Current().OnSeveralCalls(pList);
  }
  // Set last, so the list has the final word over the value set above. Only an active or held call
  // counts: a lone ringing call leaves 1, an active one with another waiting gives 0.
  m_fgNoCall = FindCall(pList, {BT_CALL_ACTIVE, BT_CALL_HELD}) ? 0 : 1;
}

void GCallApp::Ring() {
  BtCommand& stack = g_pBtAppPacket->GetCommand();
  const uint32_t u4Mask = g_pBtAppPacket->GetProfileFlags();
  // The headset link goes first: with both links up only this branch runs, and no ring message is
  // broadcast.
  if (u4Mask & BT_PROFILE_HSP_CONNECTED) {
    if (g_pBtAppPacket->m_fgCallAudio) stack.HFP_AudioConnection(1);
    stack.HSPG_Ring();
  } else if (u4Mask & BT_PROFILE_HFP_CONNECTED) {
    if (g_pBtAppPacket->m_fgCallAudio) stack.HFP_AudioConnection(1);
    // SendMessageW waits until the windows have handled the broadcast, so HFP_Ring comes after
    // their reaction.
    SendMessageW(HWND_BROADCAST, MSG_BT_RING, 0, 0);
    HFP_Ring(0);
  }
}

void GCallApp::OnLinkUp() { g_CallStateMachine.SetCallState(CALL_STATE_IDLE); }

void GCallApp::OnLinkLost() {
  // The state is told first, while g_CallList still holds the calls that were lost.
  Current().OnLinkLost();
  // The calls went with the link: the car has none left, whatever the last list said.
  if (g_CallList.u4Count != 0) {
    g_CallList = CallList{};
    m_fgNoCall = 1;
    // Sent only if the list had calls; for an empty list OnCallList has already reported that
    // there is none.
    TellAudioCallPresent(0);
  }
}
