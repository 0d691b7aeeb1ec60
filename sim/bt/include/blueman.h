// BLUEMAN: the Bluetooth stack library. Device manager and pairing (BM_), service discovery (SDP_),
// hands-free (HFP_), headset gateway (HSPG_) and headset (HSP_), A2DP streaming, AVRCP remote
// control, dial-up (DUN_) and the phone-book download manager (PBMGR_).
//
// How the stack talks back: BM_Init registers two callbacks, one for confirmations (answers to a
// request) and one for indications (news from the stack or the phone). Both are called on the
// stack's own thread, never on the thread that called a stack function, one event at a time and
// in the order the stack produced them. An event is (code, parameter, data): the parameter is a
// 32-bit value, the data either NULL or a pointer to a record of the stack that is valid only
// while the callback runs; the stack reuses that memory as soon as the callback returns, so a
// program copies whatever it keeps. Events whose data is not listed with a record below carry
// NULL.
//
// Every function returns BT_STATUS_OK (0) when the request was taken, a BT_STATUS_ code otherwise,
// unless its comment says what else it returns. Addresses are 48-bit Bluetooth addresses held in
// the low bits of a uint64_t; where a function takes them as two words, the low word holds the low
// 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Results and event parameters

#define BT_STATUS_OK 0x00000000u
#define BT_STATUS_FAILED 0x80002000u          // the stack could not do it
#define BT_STATUS_CONNECT_FAILED 0x80002001u  // the remote device did not answer or refused
#define BT_STATUS_LINK_LOSS 0x80002002u       // the radio link to the device was lost
#define BT_STATUS_AUTH_FAILED 0x80002003u     // pairing refused: the PINs differ
#define BT_STATUS_NOT_CONNECTED 0x80002004u   // the request needs a link that is not up
#define BT_STATUS_BAD_ARGUMENT 0x80002005u
#define BT_STATUS_NOT_READY 0x80002006u  // BM_Init has not run, or failed

// ---------------------------------------------------------------------------------------------
// Event codes: bit 31 set for a confirmation, clear for an indication; bits 24-30 the profile.

#define BT_EVENT_IS_CONFIRMATION(code) (((code)&0x80000000u) != 0)
#define BT_EVENT_PROFILE(code) (((code) >> 24) & 0x7Fu)

#define BT_PROFILE_BM 0x01u   // device manager
#define BT_PROFILE_SDP 0x02u  // service search
#define BT_PROFILE_HFP 0x06u  // hands-free; its events 0x1C-0x1F concern the headset-gateway link
#define BT_PROFILE_DUN 0x07u
#define BT_PROFILE_A2DP 0x09u
#define BT_PROFILE_HSP 0x0Au  // headset
#define BT_PROFILE_AVRCP 0x0Bu
#define BT_PROFILE_PBMGR 0x11u  // phone-book manager

// Confirmations.
#define BT_CNF_BM_PAIR 0x8100000Bu           // param: BT_STATUS_OK or BT_STATUS_AUTH_FAILED
#define BT_CNF_BM_SETMODE 0x8100000Cu        // param: BT_STATUS_OK
#define BT_CNF_SDP_SERVICES 0x82000004u      // data: BtServicesCnf
#define BT_CNF_AVRCP_CONNECT 0x8B00000Au     // param: status
#define BT_CNF_AVRCP_DISCONNECT 0x8B00000Bu  // param: status

// Indications.
#define BT_IND_BM_LINKKEY 0x01000009u      // data: BtLinkKeyInd
#define BT_IND_BM_MODE 0x0100000Cu         // data: uint32_t, the new mode
#define BT_IND_HFP_DISCONNECT 0x0600000Au  // param: status (BT_STATUS_LINK_LOSS ...); data: uint64_t address
#define BT_IND_HFP_CONNECT 0x0600000Bu     // data: uint64_t address
#define BT_IND_HFP_CALL_STATE 0x06000010u  // data: CallList
#define BT_IND_HFP_RING 0x06000011u
#define BT_IND_HFP_CALLER_ID 0x06000013u  // data: CallList (the calling number first)
#define BT_IND_HFP_AUDIO_ON 0x06000018u   // the call audio is in the car
#define BT_IND_HFP_AUDIO_OFF 0x06000019u  // the call audio is back on the phone
#define BT_IND_HSPG_AUDIO_ON 0x0600001Cu
#define BT_IND_HSPG_AUDIO_OFF 0x0600001Du
#define BT_IND_HSPG_CONNECT 0x0600001Eu     // data: uint64_t address
#define BT_IND_HSPG_DISCONNECT 0x0600001Fu  // data: uint64_t address
#define BT_IND_DUN_DISCONNECT 0x07000000u   // data: uint64_t address
#define BT_IND_DUN_CONNECT 0x07000001u      // data: uint64_t address
#define BT_IND_A2DP_DISCONNECT 0x09000000u  // data: uint64_t address
#define BT_IND_A2DP_SUSPEND 0x09000001u     // data: uint64_t address
#define BT_IND_A2DP_STREAMING 0x09000002u   // data: uint64_t address
#define BT_IND_A2DP_CONNECT 0x09000003u     // data: uint64_t address
#define BT_IND_HSP_HEADSET_KEY 0x0A000005u
#define BT_IND_AVRCP_DISCONNECT 0x0B000000u
#define BT_IND_AVRCP_CONNECT 0x0B000001u
#define BT_IND_PBMGR_UNSUPPORTED 0x11000001u  // the phone offers no phone-book download
#define BT_IND_PBMGR_BREAK 0x11000002u        // data: PbmgrEventRecord
#define BT_IND_PBMGR_DONE 0x11000003u         // data: PbmgrEventRecord
#define BT_IND_PBMGR_FAILED 0x11000004u       // data: PbmgrEventRecord
#define BT_IND_PBMGR_RECORDS 0x11000005u      // data: PbmgrEventRecord

// ---------------------------------------------------------------------------------------------
// Values passed to and from the stack

// Stack modes (BM_SetMode, BM_GetMode, BT_IND_BM_MODE). "Discoverable": a new phone may find and
// pair with the unit; "connectable": a paired phone may connect on its own.
#define BT_MODE_OFF 0u
#define BT_MODE_ON 1u  // radio on, neither discoverable nor connectable
#define BT_MODE_DISCOVERABLE 2u
#define BT_MODE_CONNECTABLE 3u
#define BT_MODE_DISCOVERABLE_CONNECTABLE 4u

// Service mask bits of BtServicesCnf.
#define BT_SERVICE_DUN 0x00000008u
#define BT_SERVICE_HSP 0x00000020u
#define BT_SERVICE_HFP 0x00000040u
#define BT_SERVICE_OPP 0x00000080u
#define BT_SERVICE_PBAP 0x00000100u
#define BT_SERVICE_A2DP 0x00000800u
#define BT_SERVICE_AVRCP 0x00001000u

// Call status of a CallListEntry.
#define BT_CALL_ACTIVE 0u
#define BT_CALL_HELD 1u
#define BT_CALL_DIALING 2u
#define BT_CALL_ALERTING 3u
#define BT_CALL_INCOMING 4u
#define BT_CALL_WAITING 5u

// Call direction of a CallListEntry.
#define BT_CALL_DIR_OUTGOING 0u
#define BT_CALL_DIR_INCOMING 1u

// Number types of a CallListEntry.
#define BT_NUMBER_UNKNOWN 129u
#define BT_NUMBER_INTERNATIONAL 145u

// AV/C panel operations of AVRCP_SendCommand.
#define AVRCP_OP_PLAY 0x44u
#define AVRCP_OP_STOP 0x45u
#define AVRCP_OP_PAUSE 0x46u
#define AVRCP_OP_FORWARD 0x4Bu
#define AVRCP_OP_BACKWARD 0x4Cu

// A2DP_SetVolume.
#define A2DP_VOLUME_MUTE 0u
#define A2DP_VOLUME_RESTORE 0xFFFFFFFFu

// Phone-book list masks (PBMGR_ functions and PbmgrEventRecord). 16 and 32 are contact lists too.
#define PBMGR_LIST_RECEIVED 0x01u
#define PBMGR_LIST_MISSED 0x02u
#define PBMGR_LIST_DIALED 0x04u
#define PBMGR_LIST_ALL_HISTORY 0x08u
#define PBMGR_LIST_CONTACTS 0x40u

// PbmgrRecord history types.
#define PBMGR_HISTORY_RECEIVED 1u
#define PBMGR_HISTORY_MISSED 2u
#define PBMGR_HISTORY_DIALED 4u
#define PBMGR_HISTORY_OTHER 8u  // an entry of the combined list of no known kind

// PbmgrRecord name kinds: where the name came from.
#define PBMGR_NAME_FORMATTED 0u   // the card's formatted name
#define PBMGR_NAME_STRUCTURED 1u  // built from the card's structured name

// ---------------------------------------------------------------------------------------------
// Records

// One call of a CallList: 184 bytes.
struct CallListEntry {
  uint32_t u4Index;       // the phone's call index, from 1
  uint32_t u4Direction;   // BT_CALL_DIR_OUTGOING or BT_CALL_DIR_INCOMING
  uint32_t u4Status;      // BT_CALL_ACTIVE ... BT_CALL_WAITING
  uint32_t u4Mode;        // 0 voice
  uint32_t u4Multiparty;  // 1 when the call is part of a conference
  uint8_t u1NumberType;   // BT_NUMBER_UNKNOWN or BT_NUMBER_INTERNATIONAL
  char szNumber[163];     // 8-bit, NUL-terminated
};

// The phone's calls (HFP_GetCallList, BT_IND_HFP_CALL_STATE, BT_IND_HFP_CALLER_ID): 556 bytes.
struct CallList {
  uint32_t u4Count;  // 0..3
  CallListEntry aCalls[3];
};

// A device record (SDP_GetLocalInfo, SDP_SetLocalInfo, SDP_GetRemoteInfo): 80 bytes.
struct BtLocalInfo {
  char16_t szName[32];  // NUL-terminated
  uint32_t u4AddressLow;
  uint32_t u4AddressHigh;
  uint32_t u4ClassOfDevice;
  uint8_t u1NameValid;  // 1: szName is the device's name (set it to announce a local name)
  uint8_t au1Reserved[3];
};

// BT_IND_BM_LINKKEY: a link key was made with a device: 96 bytes.
struct BtLinkKeyInd {
  uint64_t u8Address;
  char16_t szName[33];  // the device's name as the stack knows it, NUL-terminated
  char szLinkKey[22];   // the link key as 8-bit text, NUL-terminated; at byte 74
};

// BT_CNF_SDP_SERVICES: the services a device offers: 16 bytes.
struct BtServicesCnf {
  uint64_t u8Address;
  uint32_t u4ServiceMask;   // BT_SERVICE_ bits
  uint32_t u4ServiceCount;  // the number of bits in u4ServiceMask
};

// BM_GetMode fills 9 bytes.
#pragma pack(push, 1)
struct BtModeRecord {
  uint32_t u4CurMode;
  uint32_t u4PrevMode;
  uint8_t u1RadioOn;  // 1 once the stack runs
};
#pragma pack(pop)

// The phone-book indications: 8 bytes.
struct PbmgrEventRecord {
  uint32_t u4ListMask;  // the list being downloaded (one PBMGR_LIST_ bit)
  uint32_t u4Count;     // the records the stack holds for this download so far
};

// One phone-book entry as PBMGR_GetRecord hands it out. On a 32-bit device the fields a program
// reads sit at bytes 4, 12, 16 and 28; read them by name, since pointers are wider elsewhere.
struct PbmgrRecord {
  uint32_t u4Index;           // its position in the download, from 1
  const char16_t* pszName;    // never NULL; empty when the card has no name
  uint32_t u4NumberType;      // BT_NUMBER_UNKNOWN or BT_NUMBER_INTERNATIONAL
  const char16_t* pszNumber;  // never NULL; empty when the card has no number
  uint32_t u4NameKind;        // PBMGR_NAME_
  uint32_t au4Reserved[2];
  uint32_t u4HistoryType;  // PBMGR_HISTORY_ for call-history entries, 0 for contacts
};

static_assert(sizeof(CallListEntry) == 184 && offsetof(CallListEntry, u1NumberType) == 20 &&
              offsetof(CallListEntry, szNumber) == 21);
static_assert(sizeof(CallList) == 556 && offsetof(CallList, aCalls) == 4);
static_assert(sizeof(BtLocalInfo) == 80 && offsetof(BtLocalInfo, u4AddressLow) == 64 &&
              offsetof(BtLocalInfo, u1NameValid) == 76);
static_assert(sizeof(BtLinkKeyInd) == 96 && offsetof(BtLinkKeyInd, szName) == 8 &&
              offsetof(BtLinkKeyInd, szLinkKey) == 74);
static_assert(sizeof(BtServicesCnf) == 16 && offsetof(BtServicesCnf, u4ServiceMask) == 8);
static_assert(sizeof(BtModeRecord) == 9);
static_assert(sizeof(PbmgrEventRecord) == 8);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(PbmgrRecord, pszName) == 4 && offsetof(PbmgrRecord, pszNumber) == 12 &&
              offsetof(PbmgrRecord, u4NameKind) == 16 && offsetof(PbmgrRecord, u4HistoryType) == 28);
#endif

// ---------------------------------------------------------------------------------------------
// Functions

// A callback: (reserved, event code, parameter, data) -> 0. See the top of this file.
typedef uint32_t (*BT_EVENT_CALLBACK)(uint32_t u4Reserved, uint32_t u4Event, uint32_t u4Param, void* pData);

extern "C" {

// Device manager.
// Starts the stack and registers the callbacks; eventMask 0xFFFFFFFF asks for every event.
// Fails (BT_STATUS_FAILED, no callbacks ever) when the stack cannot start.
uint32_t BM_Init(BT_EVENT_CALLBACK pfnConfirm, BT_EVENT_CALLBACK pfnIndication, uint32_t u4EventMask,
                 uint32_t u4Reserved);
uint32_t BM_RegisterSecurityUI(uint32_t u4SecurityUI);
// Fills sizeof(BtModeRecord) bytes at pModeRecord.
uint32_t BM_GetMode(void* pModeRecord, uint32_t u4Flags);
// Reads the mode (BT_MODE_) at pu4Mode; answered by BT_IND_BM_MODE and then BT_CNF_BM_SETMODE.
uint32_t BM_SetMode(const uint32_t* pu4Mode, uint32_t u4Flags);
// The PIN for a device: answers the pairing in progress with it (BT_CNF_BM_PAIR follows, then
// BT_CNF_SDP_SERVICES when the PINs matched).
uint32_t BM_SetPIN(uint32_t u4AddressLow, uint32_t u4AddressHigh, const char* pszPin, uint32_t u4Flags);
// Forgets the pairing with a device; BT_STATUS_FAILED when it was not paired.
uint32_t BM_RevokePIN(uint32_t u4AddressLow, uint32_t u4AddressHigh);

// Service discovery.
uint32_t SDP_GetLocalInfo(BtLocalInfo* pInfo);
uint32_t SDP_SetLocalInfo(const BtLocalInfo* pInfo);
// BT_STATUS_OK when the record of the device was filled (its name valid), else a failure.
uint32_t SDP_GetRemoteInfo(uint32_t u4AddressLow, uint32_t u4AddressHigh, BtLocalInfo* pInfo);

// Hands-free. A connection is answered by BT_IND_HFP_CONNECT, or BT_IND_HFP_DISCONNECT with
// BT_STATUS_CONNECT_FAILED; calls change by BT_IND_HFP_CALL_STATE.
uint32_t HFP_CreateConnection(const uint64_t* pu8Address, uint32_t u4Flags);
uint32_t HFP_StopConnection(uint32_t u4Flags);
uint32_t HFP_RemoveConnection(void);
uint32_t HFP_AudioConnection(uint32_t u4ToCar);  // 1 the call audio to the car, 0 to the phone
uint32_t HFP_AnswerCall(uint32_t u4Flags);
uint32_t HFP_RejectCall(uint32_t u4Flags);
uint32_t HFP_TerminateCall(uint32_t u4Flags);
uint32_t HFP_ReDial(uint32_t u4Flags);
uint32_t HFP_RelActiveAcceptOthers(uint32_t u4Flags);
uint32_t HFP_Dial(const char* pszNumber, uint32_t u4Length, uint32_t u4Flags);  // length with the NUL
uint32_t HFP_Dtmf(const char* pszDigit, uint32_t u4Length, uint32_t u4Flags);
// Fills the list at once with the phone's calls.
uint32_t HFP_GetCallList(CallList* pList, uint32_t u4Flags);
uint32_t HFP_Ring(uint32_t u4Flags);

// Headset gateway and headset.
uint32_t HSPG_RemoveConnection(uint32_t u4Flags);
uint32_t HSPG_Ring(uint32_t u4Flags);
uint32_t HSPG_AudioConnection(uint32_t u4On, uint32_t u4Flags);
uint32_t HSP_SendCKPD(uint32_t u4Flags);

// Music.
uint32_t A2DP_Connect(const uint64_t* pu8Address);
uint32_t A2DP_Disconnect(void);
uint32_t A2DP_FadeIn(void);
uint32_t A2DP_SetVolume(uint32_t u4Volume);  // A2DP_VOLUME_MUTE or A2DP_VOLUME_RESTORE
uint32_t AVRCP_Connect(const uint64_t* pu8Address);
uint32_t AVRCP_Disconnect(const uint64_t* pu8Address);
uint32_t AVRCP_SendCommand(const uint64_t* pu8Address, uint32_t u4OperationId);

// Dial-up.
uint32_t DUN_RemoveConnection(void);

// Phone-book download. A download announces its records in batches (BT_IND_PBMGR_RECORDS, every
// PBMGR_SetIndStep records) and ends with BT_IND_PBMGR_DONE or BT_IND_PBMGR_BREAK (or
// BT_IND_PBMGR_FAILED); BT_IND_PBMGR_UNSUPPORTED when the phone offers none.
uint32_t PBMGR_StartDownload(uint32_t u4ListMask);
uint32_t PBMGR_SetDownloadMaxCnt(uint32_t u4ListMask, uint32_t u4MaxCount);  // 0: no limit
uint32_t PBMGR_SetIndStep(uint32_t u4Step);
uint32_t PBMGR_StopDownload(void);  // ends the download with BT_IND_PBMGR_BREAK
// Goes on with a broken download of the list from where it broke (kept in the pause file).
uint32_t PBMGR_ContinueDownload(uint32_t u4ListMask);
// Where the stack keeps the point at which a download broke (a device path).
uint32_t PBMGR_SetPauseFileName(const char16_t* pszPath);
// Points ppRecords[0 .. count-1] at the records first .. first+count-1 (from 1) of the list's
// download. A slot for a record the stack does not hold (not announced yet, past the list, another
// list) is set to NULL; slots beyond the list's size are left alone. Returns the number of records
// handed out, which stay valid until the next PBMGR_GetRecord or PBMGR_StartDownload.
uint32_t PBMGR_GetRecord(uint32_t u4ListMask, uint32_t u4First, uint32_t u4Count, PbmgrRecord** ppRecords);
uint32_t PBMGR_IsInDownloading(void);  // 1 while a download runs, else 0

}  // extern "C"
