#include "bt/include/BtRouting.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"

namespace {

struct Range {
  UINT first, last;
};

// The stack's message families, each routed whole, one a row (their bounds in BtMessages.h).
constexpr Range kCallMessages[] = {
    {WM_BT_CALL_FIRST, WM_BT_CALL_LAST},               // calls: the call list, the ring, the caller
    {WM_BT_CALL_AUDIO_FIRST, WM_BT_HEADSET_KEY_IND},   // the call audio on and off, the headset key
    {WM_BT_CALL_MORE_FIRST, WM_BT_CALL_MORE_LAST},     // more of the call side's, none of ours
    {WM_BT_PB_UNSUPPORTED_IND, WM_BT_PB_RECORDS_IND},  // the phone-book download
    {WM_BT_CALL_ONE_MORE, WM_BT_CALL_ONE_MORE},        // one more of the call side's, not ours
    {WM_BT_CALL_HIGH_FIRST, WM_BT_CALL_HIGH_LAST},     // more of the call side's, none of ours
    {WM_BT_LOCALLOAD_OK, WM_BT_LOCALLOAD_FAIL}};       // the local loader's answers
constexpr Range kPhoneMessages[] = {
    {WM_BT_STACK_FIRST, WM_BT_STACK_LAST},              // two of the stack's, none of ours
    {WM_BT_PAIRING_FIRST, WM_BT_PAIRING_LAST},          // pairing, services, mode set, link key
    {WM_BT_HFP_DISCONNECT_IND, WM_BT_HFP_CONNECT_IND},  // the hands-free link
    {WM_BT_A2DP_DISCONNECT_IND, WM_BT_A2DP_LAST},       // the music stream: dropped, suspended, streaming
    {WM_BT_DUN_DISCONNECT_IND, WM_BT_DUN_LAST},         // the dial-up link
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
