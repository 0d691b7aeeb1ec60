#include "GCallApp.h"

#include <cstdlib>

#include "BtAppPacket.h"
#include "BtEventTable.h"
#include "BtMessages.h"
#include "blueman.h"

GCallApp g_CallApp;

namespace {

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

}  // namespace

void GCallApp::OnConfirm(uint32_t, uint32_t, void*) { g_fgHfpOperation = 0; }

void GCallApp::OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) {
  PostByTable(kCallIndications, u4Event, u4Param, pData);
}

void GCallApp::HandleEvent(UINT message, WPARAM, LPARAM lParam) {
  if (IsBtBlockMessage(message)) std::free(reinterpret_cast<void*>(lParam));
}

void GCallApp::OnLinkLost() {
  m_u4CallState = CALL_STATE_NO_LINK;
  if (g_pBtAppPacket) g_pBtAppPacket->m_fgLinkLost = 0;
}
