#include "bt/include/BtRouting.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"

namespace {

struct Range {
  UINT first, last;
};

// The stack's message families, each routed whole, one a row: a family's numbers beside the
// messages of BtMessages.h are the stack's too, though nothing posts them here. A family without a
// message of ours is known by its numbers alone.
constexpr Range kCallMessages[] = {
    {5121, 5129},                                      // calls: the call list, the ring, the caller (5125-5127)
    {5136, WM_BT_HEADSET_KEY_IND},                     // the call audio on and off (5137, 5138), the headset key
    {5142, 5145},                                      // more of the call side's, none of ours
    {WM_BT_PB_UNSUPPORTED_IND, WM_BT_PB_RECORDS_IND},  // the phone-book download
    {5377, 5377},                                      // one more of the call side's, not ours
    {11133, 11136},                                    // more of the call side's, none of ours
    {WM_BT_LOCALLOAD_OK, WM_BT_LOCALLOAD_FAIL}};       // the local loader's answers
constexpr Range kPhoneMessages[] = {
    {11026, 11027},                                     // two of the stack's, none of ours
    {11034, 11041},                                     // pairing, services, mode set, link key (WM_BT_PAIR_CNF ..)
    {WM_BT_HFP_DISCONNECT_IND, WM_BT_HFP_CONNECT_IND},  // the hands-free link
    {WM_BT_A2DP_DISCONNECT_IND, 11049},                 // the music stream: dropped, suspended, streaming
    {WM_BT_DUN_DISCONNECT_IND, 11055},                  // the dial-up link
    {WM_BT_MODE_IND, WM_BT_AVRCP_DISCONNECT_CNF},       // the mode, the stream connected, the remote control's answers
    {WM_BT_HSP_CONNECT_IND, WM_BT_HSP_AUDIO_OFF_IND},   // the headset link and its audio
    {WM_BT_AVRCP_CONNECT_IND, WM_BT_AVRCP_DISCONNECT_IND}};  // the remote control's link

template <size_t N>
bool In(const Range (&ranges)[N], UINT message) {
  for (const Range& r : ranges)
    if (message >= r.first && message <= r.last) return true;
  return false;
}

}  // namespace

bool RouteBtMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_pBtAppPacket) return false;
  if (In(kCallMessages, message)) {
    g_CallApp.HandleEvent(message, wParam, lParam);
    return true;
  }
  if (In(kPhoneMessages, message)) {
    g_PhoneApp.HandleEvent(message, wParam, lParam);
    return true;
  }
  return false;
}
