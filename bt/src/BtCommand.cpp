/*
 * Passes each Bluetooth request on to the stack's C function of the same name, filling in fixed
 * arguments and returning its result. 64-bit addresses are split into two halves where the stack
 * takes them that way, and dialled text goes with an explicit length. The methods keep nothing in
 * the object. What they share is the global g_fgHfpOperation, which marks a hands-free connect or
 * disconnect under way: it is raised before the request goes out and dropped by HFP_StopConnection
 * or by GCallApp::OnConfirm.
 */
#include "bt/include/BtCommand.h"

#include "bt/include/BtAddress.h"
#include "bt/include/BtAppPacket.h"

#include <cstring>
#include <iterator>

uint32_t BtCommand::BM_Init(BT_EVENT_CALLBACK pfnConfirm, BT_EVENT_CALLBACK pfnIndication) {
  return ::BM_Init(pfnConfirm, pfnIndication, 0xFFFFFFFFu, 0);
}
uint32_t BtCommand::BM_RegisterSecurityUI() { return ::BM_RegisterSecurityUI(0); }
uint32_t BtCommand::BM_GetMode(BtModeRecord* pMode) { return ::BM_GetMode(pMode, 1); }
uint32_t BtCommand::BM_SetMode(const uint32_t* pu4Mode) { return ::BM_SetMode(pu4Mode, 0); }
uint32_t BtCommand::BM_SetPIN(uint64_t u8Address, const char* pszPin) {
  return ::BM_SetPIN(AddressLow(u8Address), AddressHigh(u8Address), pszPin, 0);
}
uint32_t BtCommand::BM_RevokePIN(uint64_t u8Address) {
  BtLocalInfo local{};
  ::SDP_GetLocalInfo(&local);
  return ::BM_RevokePIN(AddressLow(u8Address), AddressHigh(u8Address));
}

uint32_t BtCommand::SDP_GetLocalInfo(BtLocalInfo* pInfo) { return ::SDP_GetLocalInfo(pInfo); }
uint32_t BtCommand::SDP_SetLocalInfo(const BtLocalInfo* pInfo) { return ::SDP_SetLocalInfo(pInfo); }
// Makes the result of a remote query fit to read whatever the status: on failure the record is all
// zeros, so no half-filled data is left, and on success the last unit of the name is forced to
// zero, so a name that fills the field still ends. The status passes through unchanged. pInfo must
// not be null.
uint32_t KeepRemoteInfo(uint32_t result, BtLocalInfo* pInfo) {
  if (result != BT_STATUS_OK) {
    std::memset(pInfo, 0, sizeof *pInfo);
  } else {
    pInfo->szName[std::size(pInfo->szName) - 1] = 0;
  }
  return result;
}

uint32_t BtCommand::SDP_GetRemoteInfo(uint32_t u4AddressLow, uint32_t u4AddressHigh, BtLocalInfo* pInfo) {
  return KeepRemoteInfo(::SDP_GetRemoteInfo(u4AddressLow, u4AddressHigh, pInfo), pInfo);
}

uint32_t BtCommand::HFP_CreateConnection(const uint64_t* pu8Address) {
  // Raised before the call, so that a confirmation arriving while the stack function still runs
  // clears it afterwards and is not overwritten.
  g_fgHfpOperation = 1;
  return ::HFP_CreateConnection(pu8Address, 0);
}
uint32_t BtCommand::HFP_StopConnection() {
  g_fgHfpOperation = 0;
  return ::HFP_StopConnection(0);
}
uint32_t BtCommand::HFP_RemoveConnection() {
  g_fgHfpOperation = 1;
  return ::HFP_RemoveConnection();
}
uint32_t BtCommand::HFP_AudioConnection(uint32_t u4ToCar) { return ::HFP_AudioConnection(u4ToCar); }
uint32_t BtCommand::HFP_AnswerCall() { return ::HFP_AnswerCall(0); }
uint32_t BtCommand::HFP_RejectCall() { return ::HFP_RejectCall(0); }
uint32_t BtCommand::HFP_TerminateCall() { return ::HFP_TerminateCall(0); }
uint32_t BtCommand::HFP_ReDial() { return ::HFP_ReDial(0); }
uint32_t BtCommand::HFP_RelActiveAcceptOthers() { return ::HFP_RelActiveAcceptOthers(0); }
uint32_t BtCommand::HFP_Dial(const char* pszNumber) {
  // The length counts the terminating zero: "123" is sent as 4 bytes. pszNumber must not be null,
  // as strlen reads it.
  return ::HFP_Dial(pszNumber, static_cast<uint32_t>(std::strlen(pszNumber) + 1), 0);
}
uint32_t BtCommand::HFP_Dtmf(char digit) {
  // The stack takes a string, so the one digit gets its own terminator: '5' becomes the two bytes
  // '5' and 0, which is the length passed on.
  const char text[2] = {digit, 0};
  return ::HFP_Dtmf(text, 2, 0);
}
uint32_t BtCommand::HFP_GetCallList(CallList* pList) {
  // Cleared first, so a request that fails or fills only some entries leaves a count of 0 or empty
  // entries and not the caller's old data.
  std::memset(pList, 0, sizeof *pList);
  return ::HFP_GetCallList(pList, 1);
}

uint32_t BtCommand::HSPG_RemoveConnection() { return ::HSPG_RemoveConnection(0); }
uint32_t BtCommand::HSPG_Ring() { return ::HSPG_Ring(0); }
uint32_t BtCommand::HSPG_AudioConnection(uint32_t u4On) { return ::HSPG_AudioConnection(u4On, 0); }

uint32_t BtCommand::A2DP_Connect(const uint64_t* pu8Address) { return ::A2DP_Connect(pu8Address); }
uint32_t BtCommand::A2DP_Disconnect() { return ::A2DP_Disconnect(); }
// The leading :: is what reaches the stack function. Without it the name would find this method
// again and the call would never end.
uint32_t BtCommand::A2DP_FadeIn() { return ::A2DP_FadeIn(); }
uint32_t BtCommand::A2DP_SetVolume(uint32_t u4Volume) { return ::A2DP_SetVolume(u4Volume); }
uint32_t BtCommand::AVRCP_Connect(const uint64_t* pu8Address) { return ::AVRCP_Connect(pu8Address); }
uint32_t BtCommand::AVRCP_Disconnect(const uint64_t* pu8Address) { return ::AVRCP_Disconnect(pu8Address); }
uint32_t BtCommand::AVRCP_SendCommand(const uint64_t* pu8Address, uint32_t u4OperationId) {
  return ::AVRCP_SendCommand(pu8Address, u4OperationId);
}

uint32_t BtCommand::DUN_RemoveConnection() { return ::DUN_RemoveConnection(); }

uint32_t BtCommand::PBMGR_StartDownload(uint32_t u4ListMask) { return ::PBMGR_StartDownload(u4ListMask); }
uint32_t BtCommand::PBMGR_SetDownloadMaxCnt(uint32_t u4ListMask, uint32_t u4MaxCount) {
  return ::PBMGR_SetDownloadMaxCnt(u4ListMask, u4MaxCount);
}
uint32_t BtCommand::PBMGR_SetIndStep(uint32_t u4Step) { return ::PBMGR_SetIndStep(u4Step); }
uint32_t BtCommand::PBMGR_StopDownload() { return ::PBMGR_StopDownload(); }
uint32_t BtCommand::PBMGR_ContinueDownload(uint32_t u4ListMask) { return ::PBMGR_ContinueDownload(u4ListMask); }
uint32_t BtCommand::PBMGR_GetRecord(uint32_t u4ListMask, uint32_t u4First, uint32_t u4Count, PbmgrRecord** ppRecords) {
  return ::PBMGR_GetRecord(u4ListMask, u4First, u4Count, ppRecords);
}
// Only the low byte of the answer counts: 0x101 gives 1, and 0x100 gives 0.
uint32_t BtCommand::PBMGR_IsInDownloading() { return ::PBMGR_IsInDownloading() & 0xFFu; }
