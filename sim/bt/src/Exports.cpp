// The stack's exported functions: each logs its call with its arguments and hands it to the
// simulated stack under the stack's lock (Stack.h).
#include <blueman.h>
#include "LogText.h"
#include "Stack.h"
#include "sim/bt/common/AddressText.h"

#include <cstring>
#include <string>

using btsim::Number;
using btsim::PhoneSim;
using btsim::Quoted;
using btsim::Result;
using btsim::Stack;

namespace {

// Joins the parts with single spaces for the log. The space is added only once there is text
// before it, so "1", "0" becomes "1 0", and an empty first part leaves no leading space.
template <class... Parts>
std::string Args(const Parts&... parts) {
  std::string text;
  ((text += (text.empty() ? "" : " ") + std::string(parts)), ...);
  return text;
}

// The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
// 0x1122 and low 0x33445566 give 0x112233445566.
uint64_t Join(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

// The log text is built before the request reaches the phone, so a null address has to be caught
// here as well as in the request itself.
std::string Address(const uint64_t* address) { return address ? btsim::FormatAddress(*address) : "NULL"; }
std::string Address(uint32_t low, uint32_t high) { return btsim::FormatAddress(Join(low, high)); }
std::string Pointer(const void* pointer) { return pointer ? "ptr" : "NULL"; }
// Separate from Pointer because a function pointer does not convert to const void* by itself.
std::string Callback(BT_EVENT_CALLBACK callback) { return callback ? "fn" : "NULL"; }

// A counted 8-bit argument: the text up to its NUL or its length, whichever comes first.
std::string_view Text(const char* text, uint32_t length) {
  // The result points into the caller's memory and is valid only as long as that is. With "123", a
  // length of 4 gives the three digits and a length of 2 gives "12"; strnlen reads no further than
  // the length, so the text needs no NUL within it.
  return text ? std::string_view(text, strnlen(text, length)) : std::string_view();
}
// Keeps a null pointer apart from an empty text in the log, which Text alone would not: it returns
// an empty view for both.
std::string QuotedText(const char* text, uint32_t length) { return text ? Quoted(Text(text, length)) : "NULL"; }

// Requests that only need a running stack and a link.
uint32_t Linked(const char* name, const std::string& args, uint32_t profile) {
  // The answer of Needs for the profile is the whole result; no other method of the phone is
  // called.
  return Stack::Call(name, args, [profile](PhoneSim& phone) { return phone.Needs(profile); });
}
uint32_t Taken(const char* name, const std::string& args) {
  // Does not touch the phone at all: its arguments leave no trace but the log line.
  return Stack::Call(name, args, [](PhoneSim&) { return BT_STATUS_OK; });
}

// These two arguments come without a length, so the limits bound how far a missing NUL can make
// the reading run. Longer text is cut, not refused.
constexpr size_t kLongestPin = 64;
constexpr size_t kLongestPath = 260;

}  // namespace

extern "C" {

// --- device manager ---------------------------------------------------------------------------

uint32_t BM_Init(BT_EVENT_CALLBACK pfnConfirm, BT_EVENT_CALLBACK pfnIndication, uint32_t u4EventMask,
                 uint32_t u4Reserved) {
  // The event mask and the reserved word go into the log text only; Stack::Init receives just the
  // two callbacks.
  return Stack::Init(pfnConfirm, pfnIndication,
                     Args(Callback(pfnConfirm), Callback(pfnIndication), Number(u4EventMask), Number(u4Reserved)));
}

uint32_t BM_RegisterSecurityUI(uint32_t u4SecurityUI) { return Taken("BM_RegisterSecurityUI", Number(u4SecurityUI)); }

// Filled by way of a local record and memcpy, since the caller passes an untyped pointer. Exactly
// the 9 bytes of the packed BtModeRecord are written, and none when the pointer is null.
uint32_t BM_GetMode(void* pModeRecord, uint32_t u4Flags) {
  return Stack::Call("BM_GetMode", Args(Pointer(pModeRecord), Number(u4Flags)), [&](PhoneSim& phone) {
    if (!pModeRecord) return BT_STATUS_BAD_ARGUMENT;
    BtModeRecord record;
    phone.GetMode(record);
    std::memcpy(pModeRecord, &record, sizeof record);
    return BT_STATUS_OK;
  });
}

uint32_t BM_SetMode(const uint32_t* pu4Mode, uint32_t u4Flags) {
  // A null pointer is logged as NULL and then refused with BT_STATUS_BAD_ARGUMENT, so a bad call
  // still shows in the log. The other functions here that check a pointer follow the same pattern.
  return Stack::Call("BM_SetMode", Args(pu4Mode ? Number(*pu4Mode) : "NULL", Number(u4Flags)),
                     [&](PhoneSim& phone) { return pu4Mode ? phone.SetMode(*pu4Mode) : BT_STATUS_BAD_ARGUMENT; });
}

uint32_t BM_SetPIN(uint32_t u4AddressLow, uint32_t u4AddressHigh, const char* pszPin, uint32_t u4Flags) {
  // The PIN is a secret: the log shows how long it is, never what it is.
  const std::string_view pin = Text(pszPin, kLongestPin);
  // A four-digit PIN is passed to the log as four asterisks. An empty PIN still goes to SetPin;
  // only a null pointer is refused here.
  return Stack::Call("BM_SetPIN",
                     Args(Address(u4AddressLow, u4AddressHigh), pszPin ? Quoted(std::string(pin.size(), '*')) : "NULL",
                          Number(u4Flags)),
                     [&](PhoneSim& phone) {
                       return pszPin ? phone.SetPin(Join(u4AddressLow, u4AddressHigh), pin) : BT_STATUS_BAD_ARGUMENT;
                     });
}

uint32_t BM_RevokePIN(uint32_t u4AddressLow, uint32_t u4AddressHigh) {
  // The two words are joined once for the log and once for the phone, both through Join, so the
  // logged address is the one acted on.
  return Stack::Call("BM_RevokePIN", Address(u4AddressLow, u4AddressHigh),
                     [&](PhoneSim& phone) { return phone.RevokePin(Join(u4AddressLow, u4AddressHigh)); });
}

// --- service discovery -------------------------------------------------------------------------

uint32_t SDP_GetLocalInfo(BtLocalInfo* pInfo) {
  return Stack::Call("SDP_GetLocalInfo", Pointer(pInfo), [&](PhoneSim& phone) {
    if (!pInfo) return BT_STATUS_BAD_ARGUMENT;
    // The phone fills the caller's record directly, and a null pointer leaves nothing to fill.
    phone.GetLocalInfo(*pInfo);
    return BT_STATUS_OK;
  });
}

uint32_t SDP_SetLocalInfo(const BtLocalInfo* pInfo) {
  std::string args = "NULL";
  if (pInfo) {
    // The copy exists so that a NUL can be forced into the last of the 32 units before the name is
    // read as a string: a name that fills the array is logged as its first 31 units. The phone is
    // given the caller's own record, not this copy.
    BtLocalInfo copy = *pInfo;
    copy.szName[31] = u'\0';
    args =
        Args(Quoted(copy.szName), "named=" + Number(pInfo->u1NameValid), "class=" + btsim::Hex(pInfo->u4ClassOfDevice));
  }
  return Stack::Call("SDP_SetLocalInfo", args, [&](PhoneSim& phone) {
    if (!pInfo) return BT_STATUS_BAD_ARGUMENT;
    phone.SetLocalInfo(*pInfo);
    return BT_STATUS_OK;
  });
}

uint32_t SDP_GetRemoteInfo(uint32_t u4AddressLow, uint32_t u4AddressHigh, BtLocalInfo* pInfo) {
  return Stack::Call(
      "SDP_GetRemoteInfo", Args(Address(u4AddressLow, u4AddressHigh), Pointer(pInfo)), [&](PhoneSim& phone) {
        // Unlike SDP_GetLocalInfo, this can fail with a valid pointer, so the phone's own status
        // is returned.
        return pInfo ? phone.GetRemoteInfo(Join(u4AddressLow, u4AddressHigh), *pInfo) : BT_STATUS_BAD_ARGUMENT;
      });
}

// --- hands-free ----------------------------------------------------------------------------------

uint32_t HFP_CreateConnection(const uint64_t* pu8Address, uint32_t u4Flags) {
  return Stack::Call("HFP_CreateConnection", Args(Address(pu8Address), Number(u4Flags)), [&](PhoneSim& phone) {
    // Shares Open with A2DP_Connect; only the profile constant differs. The status tells whether
    // the request was taken, while the outcome of the connection comes later as an indication.
    return pu8Address ? phone.Open(btsim::kHfp, *pu8Address) : BT_STATUS_BAD_ARGUMENT;
  });
}

// Connections are answered at once, so there is never one left to stop.
uint32_t HFP_StopConnection(uint32_t u4Flags) { return Taken("HFP_StopConnection", Number(u4Flags)); }

uint32_t HFP_RemoveConnection(void) {
  return Stack::Call("HFP_RemoveConnection", "", [](PhoneSim& phone) { return phone.Close(btsim::kHfp); });
}

uint32_t HFP_AudioConnection(uint32_t u4ToCar) {
  // Any value but 0 moves the call audio to the car, not just 1.
  return Stack::Call("HFP_AudioConnection", Number(u4ToCar),
                     [&](PhoneSim& phone) { return phone.CallAudio(u4ToCar != 0); });
}

uint32_t HFP_AnswerCall(uint32_t u4Flags) {
  return Stack::Call("HFP_AnswerCall", Number(u4Flags), [](PhoneSim& phone) { return phone.Answer(); });
}

uint32_t HFP_RejectCall(uint32_t u4Flags) {
  return Stack::Call("HFP_RejectCall", Number(u4Flags), [](PhoneSim& phone) { return phone.Reject(); });
}

uint32_t HFP_TerminateCall(uint32_t u4Flags) {
  return Stack::Call("HFP_TerminateCall", Number(u4Flags), [](PhoneSim& phone) { return phone.Terminate(); });
}

uint32_t HFP_ReDial(uint32_t u4Flags) {
  return Stack::Call("HFP_ReDial", Number(u4Flags), [](PhoneSim& phone) { return phone.Redial(); });
}

uint32_t HFP_RelActiveAcceptOthers(uint32_t u4Flags) {
  return Stack::Call("HFP_RelActiveAcceptOthers", Number(u4Flags),
                     [](PhoneSim& phone) { return phone.ReleaseActiveAcceptOthers(); });
}

uint32_t HFP_Dial(const char* pszNumber, uint32_t u4Length, uint32_t u4Flags) {
  // The length counts the NUL, so "5551234" is passed with 8 and the phone is given seven digits.
  // The number and its length are logged separately, which shows a caller that counts wrongly. A
  // length of 0 gives an empty number, which still goes to Dial.
  return Stack::Call(
      "HFP_Dial", Args(QuotedText(pszNumber, u4Length), Number(u4Length), Number(u4Flags)),
      [&](PhoneSim& phone) { return pszNumber ? phone.Dial(Text(pszNumber, u4Length)) : BT_STATUS_BAD_ARGUMENT; });
}

uint32_t HFP_Dtmf(const char* pszDigit, uint32_t u4Length, uint32_t u4Flags) {
  // Follows the same rules for text and length as HFP_Dial, so more than one digit can be passed
  // on in a single call.
  return Stack::Call(
      "HFP_Dtmf", Args(QuotedText(pszDigit, u4Length), Number(u4Length), Number(u4Flags)),
      [&](PhoneSim& phone) { return pszDigit ? phone.Dtmf(Text(pszDigit, u4Length)) : BT_STATUS_BAD_ARGUMENT; });
}

uint32_t HFP_GetCallList(CallList* pList, uint32_t u4Flags) {
  return Stack::Call("HFP_GetCallList", Args(Pointer(pList), Number(u4Flags)), [&](PhoneSim& phone) {
    if (!pList) return BT_STATUS_BAD_ARGUMENT;
    // The list is filled before the call returns and under the stack's lock, so the phone's thread
    // cannot change the calls halfway through.
    phone.GetCalls(*pList);
    return BT_STATUS_OK;
  });
}

uint32_t HFP_Ring(uint32_t u4Flags) { return Linked("HFP_Ring", Number(u4Flags), btsim::kHfp); }

// --- headset gateway and headset ----------------------------------------------------------------

uint32_t HSPG_RemoveConnection(uint32_t u4Flags) {
  return Stack::Call("HSPG_RemoveConnection", Number(u4Flags),
                     [](PhoneSim& phone) { return phone.Close(btsim::kHsp); });
}

uint32_t HSPG_Ring(uint32_t u4Flags) { return Linked("HSPG_Ring", Number(u4Flags), btsim::kHsp); }

uint32_t HSPG_AudioConnection(uint32_t u4On, uint32_t u4Flags) {
  // As with HFP_AudioConnection, any value but 0 means on.
  return Stack::Call("HSPG_AudioConnection", Args(Number(u4On), Number(u4Flags)),
                     [&](PhoneSim& phone) { return phone.HspgAudio(u4On != 0); });
}

// The key press needs the headset link but changes nothing in the phone.
uint32_t HSP_SendCKPD(uint32_t u4Flags) { return Linked("HSP_SendCKPD", Number(u4Flags), btsim::kHsp); }

// --- music ---------------------------------------------------------------------------------------

uint32_t A2DP_Connect(const uint64_t* pu8Address) {
  return Stack::Call("A2DP_Connect", Address(pu8Address), [&](PhoneSim& phone) {
    return pu8Address ? phone.Open(btsim::kA2dp, *pu8Address) : BT_STATUS_BAD_ARGUMENT;
  });
}

uint32_t A2DP_Disconnect(void) {
  return Stack::Call("A2DP_Disconnect", "", [](PhoneSim& phone) { return phone.Close(btsim::kA2dp); });
}

uint32_t A2DP_FadeIn(void) { return Taken("A2DP_FadeIn", ""); }

// Mute and restore are not told apart here: both are taken, and the value is seen only in the log.
uint32_t A2DP_SetVolume(uint32_t u4Volume) { return Taken("A2DP_SetVolume", Number(u4Volume)); }

uint32_t AVRCP_Connect(const uint64_t* pu8Address) {
  return Stack::Call("AVRCP_Connect", Address(pu8Address), [&](PhoneSim& phone) {
    // AVRCP has its own pair of phone methods instead of the Open and Close that the other
    // profiles here use.
    return pu8Address ? phone.AvrcpConnect(*pu8Address) : BT_STATUS_BAD_ARGUMENT;
  });
}

uint32_t AVRCP_Disconnect(const uint64_t* pu8Address) {
  return Stack::Call("AVRCP_Disconnect", Address(pu8Address), [&](PhoneSim& phone) {
    return pu8Address ? phone.AvrcpDisconnect(*pu8Address) : BT_STATUS_BAD_ARGUMENT;
  });
}

uint32_t AVRCP_SendCommand(const uint64_t* pu8Address, uint32_t u4OperationId) {
  // The operation is logged in hexadecimal to match how the AVRCP_OP_ values are written, such as
  // 0x44 for play.
  return Stack::Call("AVRCP_SendCommand", Args(Address(pu8Address), btsim::Hex(u4OperationId)), [&](PhoneSim& phone) {
    return pu8Address ? phone.AvrcpCommand(*pu8Address, u4OperationId) : BT_STATUS_BAD_ARGUMENT;
  });
}

// --- dial-up -------------------------------------------------------------------------------------

uint32_t DUN_RemoveConnection(void) {
  return Stack::Call("DUN_RemoveConnection", "", [](PhoneSim& phone) { return phone.Close(btsim::kDun); });
}

// --- phone-book download -------------------------------------------------------------------------

uint32_t PBMGR_StartDownload(uint32_t u4ListMask) {
  // The last argument is all that separates this from PBMGR_ContinueDownload: false here, true
  // there. Both go through the phone itself, while the other download functions go straight to its
  // phone book.
  return Stack::Call("PBMGR_StartDownload", Number(u4ListMask),
                     [&](PhoneSim& phone) { return phone.StartDownload(u4ListMask, false); });
}

uint32_t PBMGR_ContinueDownload(uint32_t u4ListMask) {
  return Stack::Call("PBMGR_ContinueDownload", Number(u4ListMask),
                     [&](PhoneSim& phone) { return phone.StartDownload(u4ListMask, true); });
}

uint32_t PBMGR_SetDownloadMaxCnt(uint32_t u4ListMask, uint32_t u4MaxCount) {
  return Stack::Call("PBMGR_SetDownloadMaxCnt", Args(Number(u4ListMask), Number(u4MaxCount)),
                     [&](PhoneSim& phone) { return phone.PhoneBook().SetMaxCount(u4ListMask, u4MaxCount); });
}

uint32_t PBMGR_SetIndStep(uint32_t u4Step) {
  return Stack::Call("PBMGR_SetIndStep", Number(u4Step),
                     [&](PhoneSim& phone) { return phone.PhoneBook().SetStep(u4Step); });
}

uint32_t PBMGR_StopDownload(void) {
  return Stack::Call("PBMGR_StopDownload", "", [](PhoneSim& phone) { return phone.PhoneBook().Stop(); });
}

uint32_t PBMGR_SetPauseFileName(const char16_t* pszPath) {
  // Copied before the request is made, so that the log and the phone book get the same bounded
  // text. The index is tested before the unit is read, so at most 260 units are looked at. A null
  // pointer also leaves the path empty, which is why the request tests the pointer and not the
  // path.
  std::u16string path;
  if (pszPath)
    for (size_t i = 0; i < kLongestPath && pszPath[i]; ++i) path += pszPath[i];
  return Stack::Call("PBMGR_SetPauseFileName", pszPath ? Quoted(path.c_str()) : "NULL", [&](PhoneSim& phone) {
    if (!pszPath) return BT_STATUS_BAD_ARGUMENT;
    phone.PhoneBook().SetPauseFile(path);
    return BT_STATUS_OK;
  });
}

uint32_t PBMGR_GetRecord(uint32_t u4ListMask, uint32_t u4First, uint32_t u4Count, PbmgrRecord** ppRecords) {
  // Result::Count marks the returned value as a number of records, not a status: 0 means that none
  // were handed out, where in the other functions it is BT_STATUS_OK.
  return Stack::Call(
      "PBMGR_GetRecord", Args(Number(u4ListMask), Number(u4First), Number(u4Count), Pointer(ppRecords)),
      [&](PhoneSim& phone) { return phone.PhoneBook().GetRecords(u4ListMask, u4First, u4Count, ppRecords); },
      Result::Count);
}

uint32_t PBMGR_IsInDownloading(void) {
  // The bool becomes exactly 1 or 0, and Result::Count keeps that 1 from being taken for a status
  // code.
  return Stack::Call(
      "PBMGR_IsInDownloading", "", [](PhoneSim& phone) { return uint32_t(phone.PhoneBook().Running()); },
      Result::Count);
}

}  // extern "C"
