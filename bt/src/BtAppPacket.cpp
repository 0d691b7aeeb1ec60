/*
 * Brings the Bluetooth stack up and carries its events from the stack's thread to the main window.
 * The two callbacks hand an event first to the call application, then to the packet object, which
 * finds its row in a table and posts the window message named there. Data behind the stack's
 * pointer is copied to the heap or read out before the post, since the window handles the message
 * later. The mode side works through three flags: Init and SetMode set them, and ApplyMode turns
 * them into one request to the stack.
 */
#include "bt/include/BtAppPacket.h"

#include <windows.h>
#include "bt/include/BtEventTable.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

// The callbacks and PostToMainWindow use this without a check, so it must be set before BM_Init
// registers them.
BtAppPacket* g_pBtAppPacket = nullptr;
// ApplyMode stores the mode here as it asks for it, before the stack has confirmed it.
uint32_t g_u4BtMode = 0;
std::atomic<uint8_t> g_fgHfpOperation{0};

namespace {

constexpr char16_t kLocalName[] = u"Vemo Car";

// The last column is the number of bytes copied for a kBlock row, so it must match the record the
// stack passes with that event; the other kinds ignore it.
constexpr BtEventRow kConfirmations[] = {
    {BT_CNF_BM_PAIR, WM_BT_PAIR_CNF, BtPost::kAsGiven, 0},
    {BT_CNF_BM_SETMODE, WM_BT_SETMODE_CNF, BtPost::kAsGiven, 0},
    {BT_CNF_SDP_SERVICES, WM_BT_SERVICES_CNF, BtPost::kBlock, sizeof(BtServicesCnf)},
    {BT_CNF_AVRCP_CONNECT, WM_BT_AVRCP_CONNECT_CNF, BtPost::kCleanOnly, 0},
    {BT_CNF_AVRCP_DISCONNECT, WM_BT_AVRCP_DISCONNECT_CNF, BtPost::kAsGiven, 0},
};

constexpr BtEventRow kIndications[] = {
    {BT_IND_BM_LINKKEY, WM_BT_LINKKEY_IND, BtPost::kBlock, sizeof(BtLinkKeyInd)},
    {BT_IND_BM_MODE, WM_BT_MODE_IND, BtPost::kValue, 0},
    {BT_IND_HFP_DISCONNECT, WM_BT_HFP_DISCONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_HFP_CONNECT, WM_BT_HFP_CONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_HSPG_AUDIO_ON, WM_BT_HSP_AUDIO_ON_IND, BtPost::kNothing, 0},
    {BT_IND_HSPG_AUDIO_OFF, WM_BT_HSP_AUDIO_OFF_IND, BtPost::kNothing, 0},
    {BT_IND_HSPG_CONNECT, WM_BT_HSP_CONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_HSPG_DISCONNECT, WM_BT_HSP_DISCONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_DUN_DISCONNECT, WM_BT_DUN_DISCONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_DUN_CONNECT, WM_BT_DUN_CONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_A2DP_DISCONNECT, WM_BT_A2DP_DISCONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_A2DP_SUSPEND, WM_BT_A2DP_SUSPEND_IND, BtPost::kBlock, 8},
    {BT_IND_A2DP_STREAMING, EVT_A2DP_IND_STREAMING, BtPost::kBlock, 8},
    {BT_IND_A2DP_CONNECT, WM_BT_A2DP_CONNECT_IND, BtPost::kBlock, sizeof(uint64_t)},
    {BT_IND_AVRCP_DISCONNECT, WM_BT_AVRCP_DISCONNECT_IND, BtPost::kNothing, 0},
    {BT_IND_AVRCP_CONNECT, WM_BT_AVRCP_CONNECT_IND, BtPost::kNothing, 0},
};

// The handlers read the records' texts as terminated strings and walk the calls by the count:
// whatever the stack left in them, the texts end inside their fields and the count fits the list.
void MakeBlockSafe(UINT message, void* block) {
  if (message == WM_BT_LINKKEY_IND) {
    auto* linkKey = static_cast<BtLinkKeyInd*>(block);
    linkKey->szName[std::size(linkKey->szName) - 1] = 0;
    linkKey->szLinkKey[sizeof linkKey->szLinkKey - 1] = 0;
  } else if (message == BZ_IND_HFP_IND_CALL_STATE_CHANGE || message == WM_BT_CALLER_ID_IND) {
    auto* calls = static_cast<CallList*>(block);
    if (calls->u4Count > std::size(calls->aCalls)) calls->u4Count = std::size(calls->aCalls);
    for (CallListEntry& call : calls->aCalls) call.szNumber[sizeof call.szNumber - 1] = 0;
  }
}

// The stack's thread waits while the main window's queue is full, as the device's stack thread
// blocks on a full queue: an event dropped here would be a download that never ends or a call
// the windows never hear of. A post from the window's own thread cannot wait for itself.
BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hWnd = g_pBtAppPacket->m_hMainWnd;
  const bool fgOwnThread = GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId();
  for (;;) {
    if (PostMessageW(hWnd, message, wParam, lParam)) return TRUE;
    // Only a full queue is worth waiting for. Other errors, or a window that is gone, end the
    // loop, which would otherwise hold the stack's thread forever.
    if (fgOwnThread || GetLastError() != ERROR_NOT_ENOUGH_QUOTA || !IsWindow(hWnd)) return FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

bool PostByRow(const BtEventRow& row, uint32_t u4Param, void* pData) {
  switch (row.post) {
    case BtPost::kAsGiven: return PostToMainWindow(row.message, u4Param, reinterpret_cast<LPARAM>(pData));
    case BtPost::kNothing: return PostToMainWindow(row.message, 0, 0);
    // The number is read now and travels as the lParam itself, so the handler gets a value and not
    // a pointer.
    case BtPost::kValue: return pData && PostToMainWindow(row.message, u4Param, *static_cast<uint32_t*>(pData));
    // A non-zero u4Param or any data makes this row post nothing and give false.
    case BtPost::kCleanOnly: return u4Param == 0 && !pData && PostToMainWindow(row.message, 0, 0);
    case BtPost::kBlock: return PostBtEvent(row.message, u4Param, pData, row.blockSize);
  }
  return false;
}

// Posts a heap copy of the record as the lParam, or 0 when there is no data. pData must be
// readable for blockSize bytes. Once the post succeeds the copy belongs to the message's receiver;
// it is freed here only when the post fails.
bool PostBtEvent(UINT message, uint32_t u4Param, void* pData, size_t blockSize) {
  void* block = nullptr;
  if (pData) {
    block = std::malloc(blockSize);
    if (!block) return false;
    std::memcpy(block, pData, blockSize);
    MakeBlockSafe(message, block);
  }
  if (PostToMainWindow(message, u4Param, reinterpret_cast<LPARAM>(block))) return true;
  std::free(block);
  return false;
}

int BtAppPacket::Init(HWND* pMainWnd) {
  // Stored before BM_Init, because the stack may call back from then on and each post needs the
  // window.
  m_hMainWnd = *pMainWnd;
  g_BtSettings.Load();
  g_BtAutoConnect.Load();
  g_CallApp.OnStackStart();
  m_Command.BM_Init(BtCnfCallback, BtIndCallback);
  m_Command.BM_RegisterSecurityUI();
  BtModeRecord mode{};
  m_Command.BM_GetMode(&mode);
  m_u4CurMode = mode.u4CurMode;
  m_u4PrevMode = mode.u4PrevMode;

  BtLocalInfo local{};
  m_Command.SDP_GetLocalInfo(&local);
  // Cleared first so that no tail of a longer old name stays behind the new one; the copy then
  // brings 18 bytes, eight units and the terminator.
  std::memset(local.szName, 0, sizeof local.szName);
  std::memcpy(local.szName, kLocalName, sizeof kLocalName);
  local.u1NameValid = 1;
  m_Command.SDP_SetLocalInfo(&local);

  // The wish to reconnect is in place before the mode is asked for: the stack confirms it on its
  // own thread, and the UI thread may handle that confirmation before this thread runs on.
  const bool hfpUp = (m_u4ProfileMask & BT_PROFILE_HFP_CONNECTED) != 0;
  m_fgAutoConnectWanted = hfpUp ? 0 : g_BtSettings.m_fgAutoConnect;
  // With the hands-free link down the three flags become 1, 0, 1, which ApplyMode turns into
  // BT_MODE_CONNECTABLE.
  m_fgModeOn = hfpUp ? 0 : 1;
  m_fgModeB = 0;
  m_fgModeC = m_fgModeOn;
  ApplyMode();
  return 1;
}

// Each row gives the on, B and C flags of one mode: 3 gives 1, 0, 1. A value of 5 or more keeps
// the flags and asks for the present mode again.
void BtAppPacket::SetMode(uint32_t u4Mode) {
  static constexpr uint8_t kFlags[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
  if (u4Mode < 5) {
    m_fgModeOn = kFlags[u4Mode][0];
    m_fgModeB = kFlags[u4Mode][1];
    m_fgModeC = kFlags[u4Mode][2];
  }
  ApplyMode();
}

// The on flag outranks the others; B stands for discoverable and C for connectable, and with
// neither the mode is plain on.
void BtAppPacket::ApplyMode() {
  if (!m_fgModeOn) {
    g_u4BtMode = BT_MODE_OFF;
  } else if (m_fgModeB && m_fgModeC) {
    g_u4BtMode = BT_MODE_DISCOVERABLE_CONNECTABLE;
  } else if (m_fgModeB) {
    g_u4BtMode = BT_MODE_DISCOVERABLE;
  } else if (m_fgModeC) {
    g_u4BtMode = BT_MODE_CONNECTABLE;
  } else {
    g_u4BtMode = BT_MODE_ON;
  }
  // Marked before the request, since the confirmation can be handled on another thread before
  // BM_SetMode returns.
  m_fgModePending = 1;
  m_Command.BM_SetMode(&g_u4BtMode);
  if (m_LocalInfo.u4Valid) m_Command.SDP_SetLocalInfo(&m_LocalInfo.Info);
}

void BtAppPacket::OnConfirm(uint32_t u4Event, uint32_t u4Param, void* pData) {
  PostByTable(kConfirmations, u4Event, u4Param, pData);
}

void BtAppPacket::OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) {
  // Noted before the post, so the mark is already there when the main window handles this
  // disconnect.
  if (u4Event == BT_IND_HFP_DISCONNECT && u4Param == BT_STATUS_LINK_LOSS) m_fgLinkLost = 1;
  PostByTable(kIndications, u4Event, u4Param, pData);
}

uint32_t BtCnfCallback(uint32_t, uint32_t u4Event, uint32_t u4Param, void* pData) {
  g_CallApp.OnConfirm(u4Event, u4Param, pData);
  g_pBtAppPacket->OnConfirm(u4Event, u4Param, pData);
  return 0;
}

uint32_t BtIndCallback(uint32_t, uint32_t u4Event, uint32_t u4Param, void* pData) {
  // The result is dropped on purpose: the call makes the current list's manager, if it does not
  // exist yet, before the call application sees the indication.
  GPBMgrContext::GetMGRCommon(g_ePBCurType);
  g_CallApp.OnIndication(u4Event, u4Param, pData);
  g_pBtAppPacket->OnIndication(u4Event, u4Param, pData);
  return 0;
}

void BtRepaintApp::HandleEvent(UINT message, WPARAM, LPARAM) {
  if (message == GAPP_MSG_VALIDATE) ValidateMainWindow();
}

void ValidateMainWindow() {
  if (!g_pBtAppPacket || !g_pBtAppPacket->m_hMainWnd) return;
  // Nothing is drawn: the BeginPaint and EndPaint pair marks the window's update region as valid,
  // without which Windows would keep sending WM_PAINT.
  PAINTSTRUCT paint;
  BeginPaint(g_pBtAppPacket->m_hMainWnd, &paint);
  EndPaint(g_pBtAppPacket->m_hMainWnd, &paint);
}
