// The phone program's own window messages: the stack's events as the callbacks post them to the
// main window, and the connection news the phone application tells every window.
#pragma once

#include "hu/message_crossing.h"
#include "win/types.h"

// Confirmations, posted to the main window.
#define WM_BT_PAIR_CNF 11037              // param / data
#define WM_BT_SERVICES_CNF 11038          // param / block: BtServicesCnf
#define WM_BT_SETMODE_CNF 11039           // param / data
#define WM_BT_AVRCP_CONNECT_CNF 11061     // 0 / 0, only for a clean success
#define WM_BT_AVRCP_DISCONNECT_CNF 11062  // param / data

// Indications of the connections, posted to the main window.
#define WM_BT_LINKKEY_IND 11040           // param / block: BtLinkKeyInd
#define WM_BT_HFP_DISCONNECT_IND 11042    // param / block: the address
#define WM_BT_HFP_CONNECT_IND 11043       // param / block: the address
#define WM_BT_A2DP_DISCONNECT_IND 11045   // param / block: the address
#define WM_BT_A2DP_SUSPEND_IND 11047      // param / block: the address
#define EVT_A2DP_IND_STREAMING 11048      // param / block: the address
#define WM_BT_DUN_DISCONNECT_IND 11052    // param / block: the address
#define WM_BT_DUN_CONNECT_IND 11053       // param / block: the address
#define WM_BT_MODE_IND 11058              // param / the new mode
#define WM_BT_A2DP_CONNECT_IND 11060      // param / block: the address
#define WM_BT_HSP_CONNECT_IND 11225       // param / block: the address
#define WM_BT_HSP_DISCONNECT_IND 11226    // param / block: the address
#define WM_BT_HSP_AUDIO_ON_IND 11228      // 0 / 0
#define WM_BT_HSP_AUDIO_OFF_IND 11229     // 0 / 0
#define WM_BT_AVRCP_CONNECT_IND 11231     // 0 / 0
#define WM_BT_AVRCP_DISCONNECT_IND 11232  // 0 / 0

// Indications of calls and of the phone-book download, posted to the main window.
#define BZ_IND_HFP_IND_CALL_STATE_CHANGE 5125  // param / block: CallList
#define WM_BT_RING_IND 5126                    // param / data
#define WM_BT_CALLER_ID_IND 5127               // param / block: CallList
#define WM_BT_CALL_AUDIO_ON_IND 5137           // param / data
#define WM_BT_CALL_AUDIO_OFF_IND 5138          // param / data
#define WM_BT_HEADSET_KEY_IND 5140             // param / data
#define WM_BT_PB_UNSUPPORTED_IND 5152          // param / data
#define WM_BT_PB_BREAK_IND 5153                // param / block: PbmgrEventRecord
#define WM_BT_PB_DONE_IND 5154                 // param / block: PbmgrEventRecord
#define WM_BT_PB_FAILED_IND 5155               // param / block: PbmgrEventRecord
#define WM_BT_PB_RECORDS_IND 5156              // param / block: PbmgrEventRecord

// Posted to the main window by the local loader: wParam 0 loaded, 1 failed; lParam the list.
#define WM_BT_LOCALLOAD_OK 0x2B82
#define WM_BT_LOCALLOAD_FAIL 0x2B83

// The bounds of the stack's message families that are routed whole, each to one application
// (BtRouting.cpp says what each holds): the numbers between are the stack's too, though nothing
// posts those here, and a family without a message of ours is known by these alone. The call
// audio's family ends at WM_BT_HEADSET_KEY_IND; the music stream's and the dial-up link's start
// at WM_BT_A2DP_DISCONNECT_IND and WM_BT_DUN_DISCONNECT_IND.
#define WM_BT_CALL_FIRST 5121
#define WM_BT_CALL_LAST 5129
#define WM_BT_CALL_AUDIO_FIRST 5136
#define WM_BT_CALL_MORE_FIRST 5142
#define WM_BT_CALL_MORE_LAST 5145
#define WM_BT_CALL_ONE_MORE 5377
#define WM_BT_CALL_HIGH_FIRST 11133
#define WM_BT_CALL_HIGH_LAST 11136
#define WM_BT_STACK_FIRST 11026
#define WM_BT_STACK_LAST 11027
#define WM_BT_PAIRING_FIRST 11034
#define WM_BT_PAIRING_LAST 11041
#define WM_BT_A2DP_LAST 11049
#define WM_BT_DUN_LAST 11055

// Sent to every top-level window by the call state machine.
#define WM_TERMINIATE_CALL 0x1441       // 0, 0: the call ended
#define WM_BT_SPEAKING 0x1442           // BT_CALL_CAME_IN or BT_CALL_WENT_OUT, 0: a call became active
#define WM_BT_CALLIN 0x2E30             // BT_CALL_DISPLAY_INCOMING, 0: an incoming number is known
#define EVT_CALLOUT_IND_SHOWDLG 0x2E32  // BT_CALL_DISPLAY_DIALING, 0: an outgoing call started

// The call news' wParam. A call that starts: the kind of call display the main window shows for
// it; a call that became active: which way it began.
#define BT_CALL_DISPLAY_DIALING 2
#define BT_CALL_DISPLAY_INCOMING 4
#define BT_CALL_WENT_OUT 0
#define BT_CALL_CAME_IN 1

// Sent to every top-level window about the phone book.
#define WM_BT_PBSTATUS \
  0x1443                        // (0, 0) complete; (1, 1) failure, (1, 2) broken off, (1, 3) not offered,
                                // (1, 4) stopped with the list full
#define WM_BT_PBRECORDS 0x2B37  // once per fetched record: 0 contacts, 1 a history list; 0

// Told to every top-level window by the phone application.
#define WM_BT_PROFILE_STATE 0x2E34     // 0, 0 hands-free, DUN and pairing; 0, 1 A2DP and AVRCP
#define WM_BT_HFP_CONNECTED 0x5220     // 1, 0
#define WM_BT_HFP_DISCONNECTED 0x5221  // 0, 0
#define WM_BT_A2DP_STATE 0x2B31        // 0, 0: the A2DP playing flag changed

// The messages whose lParam is a heap block of this process, freed by its handler. A copy from
// another program would make the handler free whatever number it carries: these never cross.
inline constexpr UINT kBtBlockMessages[] = {
    WM_BT_SERVICES_CNF,
    WM_BT_LINKKEY_IND,
    WM_BT_HFP_DISCONNECT_IND,
    WM_BT_HFP_CONNECT_IND,
    WM_BT_A2DP_DISCONNECT_IND,
    WM_BT_A2DP_SUSPEND_IND,
    EVT_A2DP_IND_STREAMING,
    WM_BT_DUN_DISCONNECT_IND,
    WM_BT_DUN_CONNECT_IND,
    WM_BT_A2DP_CONNECT_IND,
    WM_BT_HSP_CONNECT_IND,
    WM_BT_HSP_DISCONNECT_IND,
    BZ_IND_HFP_IND_CALL_STATE_CHANGE,
    WM_BT_CALLER_ID_IND,
    WM_BT_PB_BREAK_IND,
    WM_BT_PB_DONE_IND,
    WM_BT_PB_FAILED_IND,
    WM_BT_PB_RECORDS_IND,
};

constexpr bool IsBtBlockMessage(UINT msg) {
  for (UINT m : kBtBlockMessages)
    if (m == msg) return true;
  return false;
}

// The stack's events that carry values, which its callbacks inside this program post to its main
// window: on a copy from another program the phone would ring or act on a link it does not have.
// No other program is their address: they never cross either.
inline constexpr UINT kBtStackEventMessages[] = {
    WM_BT_PAIR_CNF,
    WM_BT_SETMODE_CNF,
    WM_BT_AVRCP_CONNECT_CNF,
    WM_BT_AVRCP_DISCONNECT_CNF,
    WM_BT_MODE_IND,
    WM_BT_HSP_AUDIO_ON_IND,
    WM_BT_HSP_AUDIO_OFF_IND,
    WM_BT_AVRCP_CONNECT_IND,
    WM_BT_AVRCP_DISCONNECT_IND,
    WM_BT_RING_IND,
    WM_BT_CALL_AUDIO_ON_IND,
    WM_BT_CALL_AUDIO_OFF_IND,
    WM_BT_HEADSET_KEY_IND,
    WM_BT_PB_UNSUPPORTED_IND,
    WM_BT_LOCALLOAD_OK,
    WM_BT_LOCALLOAD_FAIL,
};

// The call state machine's news, told to every top-level window: other programs hear it, but a
// copy from one of them would have the phone tell the shell of a call that is not there.
inline constexpr UINT kBtCallNewsMessages[] = {WM_TERMINIATE_CALL, WM_BT_SPEAKING, WM_BT_CALLIN,
                                               EVT_CALLOUT_IND_SHOWDLG};

// Called as the phone program starts: the layer then keeps the blocks and the stack's events
// inside it, and takes the call news from no other program.
inline void MarkBtMessagesForTheLayer() {
  for (UINT m : kBtBlockMessages) hu::MarkInProcessOnly(m);
  for (UINT m : kBtStackEventMessages) hu::MarkInProcessOnly(m);
  for (UINT m : kBtCallNewsMessages) hu::MarkOwnNews(m);
}
