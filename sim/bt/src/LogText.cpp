/*
 * Turns stack events into one-line log text. EventLine looks the code up in a constant table,
 * which yields the printed name and the kind of payload, and Describe decodes the payload by that
 * kind. The payload arrives as an untyped pointer, so the table alone decides which structure is
 * read from it. The small formatters for numbers, statuses and quoted text keep no state and can
 * be called in any order.
 */
#include "LogText.h"

#include <blueman.h>
#include "hu/text.h"
#include "sim/bt/common/AddressText.h"

#include <cstdio>
#include <cstring>

namespace btsim {

namespace {

// Selects the structure Describe reads. None also serves events whose payload, if there is one,
// stays out of the log.
enum class Data { None, Address, Calls, LinkKey, Services, Mode, PhoneBook };

struct EventName {
  uint32_t code;
  const char* name;
  Data data;
};

// The third column must name the structure the event is really posted with, because no size is
// checked later. AVRCP_CONNECT and AVRCP_DISCONNECT each stand here twice, as confirmation and as
// indication; the "cnf" or "ind" prefix tells the lines apart.
constexpr EventName kEvents[] = {
    {BT_CNF_BM_PAIR, "BM_PAIR", Data::None},
    {BT_CNF_BM_SETMODE, "BM_SETMODE", Data::None},
    {BT_CNF_SDP_SERVICES, "SDP_SERVICES", Data::Services},
    {BT_CNF_AVRCP_CONNECT, "AVRCP_CONNECT", Data::None},
    {BT_CNF_AVRCP_DISCONNECT, "AVRCP_DISCONNECT", Data::None},
    {BT_IND_BM_LINKKEY, "BM_LINKKEY", Data::LinkKey},
    {BT_IND_BM_MODE, "BM_MODE", Data::Mode},
    {BT_IND_HFP_DISCONNECT, "HFP_DISCONNECT", Data::Address},
    {BT_IND_HFP_CONNECT, "HFP_CONNECT", Data::Address},
    {BT_IND_HFP_CALL_STATE, "HFP_CALL_STATE", Data::Calls},
    {BT_IND_HFP_RING, "HFP_RING", Data::None},
    {BT_IND_HFP_CALLER_ID, "HFP_CALLER_ID", Data::Calls},
    {BT_IND_HFP_AUDIO_ON, "HFP_AUDIO_ON", Data::None},
    {BT_IND_HFP_AUDIO_OFF, "HFP_AUDIO_OFF", Data::None},
    {BT_IND_HSPG_AUDIO_ON, "HSPG_AUDIO_ON", Data::None},
    {BT_IND_HSPG_AUDIO_OFF, "HSPG_AUDIO_OFF", Data::None},
    {BT_IND_HSPG_CONNECT, "HSPG_CONNECT", Data::Address},
    {BT_IND_HSPG_DISCONNECT, "HSPG_DISCONNECT", Data::Address},
    {BT_IND_DUN_DISCONNECT, "DUN_DISCONNECT", Data::Address},
    {BT_IND_DUN_CONNECT, "DUN_CONNECT", Data::Address},
    {BT_IND_A2DP_DISCONNECT, "A2DP_DISCONNECT", Data::Address},
    {BT_IND_A2DP_SUSPEND, "A2DP_SUSPEND", Data::Address},
    {BT_IND_A2DP_STREAMING, "A2DP_STREAMING", Data::Address},
    {BT_IND_A2DP_CONNECT, "A2DP_CONNECT", Data::Address},
    {BT_IND_HSP_HEADSET_KEY, "HSP_HEADSET_KEY", Data::None},
    {BT_IND_AVRCP_DISCONNECT, "AVRCP_DISCONNECT", Data::None},
    {BT_IND_AVRCP_CONNECT, "AVRCP_CONNECT", Data::None},
    {BT_IND_PBMGR_UNSUPPORTED, "PBMGR_UNSUPPORTED", Data::None},
    {BT_IND_PBMGR_BREAK, "PBMGR_BREAK", Data::PhoneBook},
    {BT_IND_PBMGR_DONE, "PBMGR_DONE", Data::PhoneBook},
    {BT_IND_PBMGR_FAILED, "PBMGR_FAILED", Data::PhoneBook},
    {BT_IND_PBMGR_RECORDS, "PBMGR_RECORDS", Data::PhoneBook},
};

// Gives nullptr for a value without a name, which makes Value fall back to Number.
const char* StatusName(uint32_t value) {
  switch (value) {
    case BT_STATUS_OK: return "OK";
    case BT_STATUS_FAILED: return "FAILED";
    case BT_STATUS_CONNECT_FAILED: return "CONNECT_FAILED";
    case BT_STATUS_LINK_LOSS: return "LINK_LOSS";
    case BT_STATUS_AUTH_FAILED: return "AUTH_FAILED";
    case BT_STATUS_NOT_CONNECTED: return "NOT_CONNECTED";
    case BT_STATUS_BAD_ARGUMENT: return "BAD_ARGUMENT";
    case BT_STATUS_NOT_READY: return "NOT_READY";
  }
  return nullptr;
}

// The status is the array position, so the order of the names must follow the values of the call
// states. A status of 6 or more gives "?".
const char* CallStatus(uint32_t status) {
  static const char* const kNames[] = {"active", "held", "dialing", "alerting", "incoming", "waiting"};
  return status < 6 ? kNames[status] : "?";
}

// Prints the count as received but at most three entries, the same limit PhoneSim::FillList keeps.
// A count of 5 gives "calls=5" and three brackets.
std::string Calls(const CallList& list) {
  std::string text = "calls=" + std::to_string(list.u4Count);
  for (uint32_t i = 0; i < list.u4Count && i < 3; ++i) {
    const CallListEntry& call = list.aCalls[i];
    text += " [" + std::to_string(call.u4Index) + (call.u4Direction == BT_CALL_DIR_INCOMING ? " in " : " out ") +
            CallStatus(call.u4Status) + " " +
            Quoted(std::string_view(call.szNumber, strnlen(call.szNumber, sizeof call.szNumber))) + "]";
  }
  return text;
}

// Copies the bytes out, so the payload need not be aligned for T; T must be trivially copyable.
template <class T>
T Read(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// Data must point to the structure that kind stands for; only None leaves it untouched. EventLine
// keeps null away from here.
std::string Describe(Data kind, const void* data) {
  switch (kind) {
    case Data::None: return {};
    case Data::Address: return FormatAddress(Read<uint64_t>(data));
    case Data::Calls: return Calls(*static_cast<const CallList*>(data));
    case Data::LinkKey: {
      const auto* key = static_cast<const BtLinkKeyInd*>(data);
      // The key is a credential: the log shows that one came, never the key itself.
      return FormatAddress(key->u8Address) + " " + Quoted(key->szName) + " key=(" +
             std::to_string(strnlen(key->szLinkKey, sizeof key->szLinkKey)) + " characters)";
    }
    case Data::Services: {
      const auto* services = static_cast<const BtServicesCnf*>(data);
      return FormatAddress(services->u8Address) + " services=" + Hex(services->u4ServiceMask) +
             " count=" + std::to_string(services->u4ServiceCount);
    }
    case Data::Mode: return "mode=" + std::to_string(Read<uint32_t>(data));
    case Data::PhoneBook: {
      const auto record = Read<PbmgrEventRecord>(data);
      return "list=" + std::to_string(record.u4ListMask) + " count=" + std::to_string(record.u4Count);
    }
  }
  return {};
}

}  // namespace

std::string Hex(uint32_t value) {
  // The longest result, "0x" with eight digits and the terminator, takes 11 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string Number(uint32_t value) { return value & 0x80000000u ? Hex(value) : std::to_string(value); }

std::string Value(uint32_t value) {
  if (const char* name = StatusName(value); name && value != BT_STATUS_OK) return name;
  return Number(value);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  // Bytes of multi-byte UTF-8 characters pass unchanged. They are compared as unsigned char
  // because a signed char would make them negative and so look like control characters. A tab
  // becomes \x09.
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Quoted(const char* text) { return text ? Quoted(std::string_view(text)) : "NULL"; }

std::string Quoted(const char16_t* text) { return text ? Quoted(hu::ToUtf8(text)) : "NULL"; }

std::string EventLine(uint32_t code, uint32_t param, const void* data) {
  std::string line = BT_EVENT_IS_CONFIRMATION(code) ? "cnf " : "ind ";
  Data kind = Data::None;
  const char* name = nullptr;
  // The search runs through the whole table, so if a code stood in it twice the later entry would
  // win. An unlisted code is logged in hexadecimal and without its payload.
  for (const auto& event : kEvents)
    if (event.code == code) {
      name = event.name;
      kind = event.data;
    }
  line += name ? std::string(name) : Hex(code);
  line += " " + Value(param);
  if (data && kind != Data::None) line += " " + Describe(kind, data);
  return line;
}

}  // namespace btsim
