/*
 * Reads the link and call state and ends links one at a time, through the core object
 * g_pBtAppPacket. HfpConnected and PauseMusic accept a null core; the drops need it to exist,
 * which CKestromDlg checks before it calls them.
 */
#include "BtLinks.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"

namespace {

BtAppPacket& Core() { return *g_pBtAppPacket; }

}  // namespace

BOOL HfpConnected() { return g_pBtAppPacket && (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_HFP_CONNECTED); }

BOOL CallInProgress() {
  const uint32_t state = g_CallApp.GetCallState();
  return state == CALL_STATE_OUTGOING || state == CALL_STATE_INCOMING_QUERY || state == CALL_STATE_ACTIVE;
}

void DropHandsFreeLink() {
  Core().GetCommand().HFP_RemoveConnection();
  Core().m_fgHfpConnected = 0;
}

void DropDunLink() {
  Core().GetCommand().DUN_RemoveConnection();
  Core().SetDunConnected(0);
}

void DropHeadsetLink() {
  Core().GetCommand().HSPG_RemoveConnection();
  Core().m_fgHspConnected = 0;
}

void DropMusicLinks() {
  // Cleared before the links go down; key 7 in CKestromDlg::OnPhoneKey sets it again.
  g_fgMusicReconnect = 0;
  Core().GetCommand().HSPG_RemoveConnection();
  Core().GetCommand().A2DP_Disconnect();
  Core().m_fgA2dpConnected = 0;
}

void DropRemoteControlLink() {
  // Kept in a local because the command takes the address by pointer.
  const uint64_t address = AutoConnectAddress();
  Core().GetCommand().AVRCP_Disconnect(&address);
  Core().m_fgAvrcpConnected = 0;
}

void PauseMusic() {
  if (!g_pBtAppPacket) return;
  const uint64_t address = AutoConnectAddress();
  Core().GetCommand().AVRCP_SendCommand(&address, AVRCP_OP_PAUSE);
  g_u4A2dpPlaying = 0;
}
