#include "bt/include/BtRouting.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"

namespace {

struct Range {
  UINT first, last;
};

// The stack's message families, each routed whole: a family's numbers around the messages of
// BtMessages.h are the stack's too, though nothing posts them here. A family with no message of
// ours keeps its numbers.
constexpr Range kCallMessages[] = {
    {5121, 5129},                   // BZ_IND_HFP_IND_CALL_STATE_CHANGE, WM_BT_RING_IND, WM_BT_CALLER_ID_IND among them
    {5136, WM_BT_HEADSET_KEY_IND},  // WM_BT_CALL_AUDIO_ON_IND, WM_BT_CALL_AUDIO_OFF_IND among them
    {5142, 5145},
    {WM_BT_PB_UNSUPPORTED_IND, WM_BT_PB_RECORDS_IND},
    {5377, 5377},
    {11133, 11136},
    {11138, 11139}};
constexpr Range kPhoneMessages[] = {
    {11026, 11027},
    {11034, 11041},  // WM_BT_PAIR_CNF .. WM_BT_LINKKEY_IND among them
    {WM_BT_HFP_DISCONNECT_IND, WM_BT_HFP_CONNECT_IND},
    {WM_BT_A2DP_DISCONNECT_IND, 11049},  // WM_BT_A2DP_SUSPEND_IND, EVT_A2DP_IND_STREAMING among them
    {WM_BT_DUN_DISCONNECT_IND, 11055},
    {WM_BT_MODE_IND, WM_BT_AVRCP_DISCONNECT_CNF},
    {WM_BT_HSP_CONNECT_IND, WM_BT_HSP_AUDIO_OFF_IND},
    {WM_BT_AVRCP_CONNECT_IND, WM_BT_AVRCP_DISCONNECT_IND}};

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
