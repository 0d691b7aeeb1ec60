// Every call of the phone program into the Bluetooth stack goes through one of these wrappers.
// Results are handed back as the stack gave them.
#pragma once

#include <blueman.h>

#include <cstdint>

// What a remote-record read leaves in the record: on success its name always ends inside it (a
// name of all 32 units has no room for its end); on failure the record is all zero, since what a
// failed call wrote is not the device's. Returns result.
uint32_t KeepRemoteInfo(uint32_t result, BtLocalInfo* pInfo);

class BtCommand {
public:
  uint32_t BM_Init(BT_EVENT_CALLBACK pfnConfirm, BT_EVENT_CALLBACK pfnIndication);
  uint32_t BM_RegisterSecurityUI();
  uint32_t BM_GetMode(BtModeRecord* pMode);
  uint32_t BM_SetMode(const uint32_t* pu4Mode);
  uint32_t BM_SetPIN(uint64_t u8Address, const char* pszPin);
  uint32_t BM_RevokePIN(uint64_t u8Address);

  uint32_t SDP_GetLocalInfo(BtLocalInfo* pInfo);
  uint32_t SDP_SetLocalInfo(const BtLocalInfo* pInfo);
  // 0 when the stack filled the record (KeepRemoteInfo).
  uint32_t SDP_GetRemoteInfo(uint32_t u4AddressLow, uint32_t u4AddressHigh, BtLocalInfo* pInfo);

  uint32_t HFP_CreateConnection(const uint64_t* pu8Address);
  uint32_t HFP_StopConnection();
  uint32_t HFP_RemoveConnection();
  uint32_t HFP_AudioConnection(uint32_t u4ToCar);
  uint32_t HFP_AnswerCall();
  uint32_t HFP_RejectCall();
  uint32_t HFP_TerminateCall();
  uint32_t HFP_ReDial();
  uint32_t HFP_RelActiveAcceptOthers();
  uint32_t HFP_Dial(const char* pszNumber);
  uint32_t HFP_Dtmf(char digit);
  uint32_t HFP_GetCallList(CallList* pList);

  uint32_t HSPG_RemoveConnection();
  uint32_t HSPG_Ring();
  uint32_t HSPG_AudioConnection(uint32_t u4On);

  uint32_t A2DP_Connect(const uint64_t* pu8Address);
  uint32_t A2DP_Disconnect();
  uint32_t A2DP_FadeIn();
  uint32_t A2DP_SetVolume(uint32_t u4Volume);
  uint32_t AVRCP_Connect(const uint64_t* pu8Address);
  uint32_t AVRCP_Disconnect(const uint64_t* pu8Address);
  uint32_t AVRCP_SendCommand(const uint64_t* pu8Address, uint32_t u4OperationId);

  uint32_t DUN_RemoveConnection();

  uint32_t PBMGR_StartDownload(uint32_t u4ListMask);
  uint32_t PBMGR_SetDownloadMaxCnt(uint32_t u4ListMask, uint32_t u4MaxCount);
  uint32_t PBMGR_SetIndStep(uint32_t u4Step);
  uint32_t PBMGR_StopDownload();
  // Goes on with the download the pause file holds.
  uint32_t PBMGR_ContinueDownload(uint32_t u4ListMask);
  uint32_t PBMGR_GetRecord(uint32_t u4ListMask, uint32_t u4First, uint32_t u4Count, PbmgrRecord** ppRecords);
  uint32_t PBMGR_IsInDownloading();
};
