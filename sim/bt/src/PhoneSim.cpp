/*
 * Simulates the stack's answers for one phone, driven from two sides. The unit's calls return a
 * status and post their events to the pump, while the phone's side returns an empty string or a
 * reason. Both sides meet in m_links, a set of profile bits: Raise and Drop change it and post the
 * matching indications, and the unit's own AVRCP requests change it directly because they post
 * confirmations. Pairing takes two steps, Pair from the phone and then SetPin from the unit, and
 * new links depend on the m_paired flag that results.
 */
#include "PhoneSim.h"

#include "hu/text.h"
#include "sim/bt/common/AddressText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace btsim {

namespace {

// A car kit: audio, hands-free.
constexpr uint32_t kUnitClassOfDevice = 0x200408;

// Ties a profile bit to its control word and its two indications. withAddress tells whether those
// events carry the phone's 64-bit address or no data.
struct ProfileEvents {
  uint32_t profile;
  const char* word;
  uint32_t connect;
  uint32_t disconnect;
  bool withAddress;
};
// In the order a phone takes its links down.
constexpr ProfileEvents kProfileEvents[] = {
    {kAvrcp, "avrcp", BT_IND_AVRCP_CONNECT, BT_IND_AVRCP_DISCONNECT, false},
    {kA2dp, "a2dp", BT_IND_A2DP_CONNECT, BT_IND_A2DP_DISCONNECT, true},
    {kDun, "dun", BT_IND_DUN_CONNECT, BT_IND_DUN_DISCONNECT, true},
    {kHsp, "hsp", BT_IND_HSPG_CONNECT, BT_IND_HSPG_DISCONNECT, true},
    {kHfp, "hfp", BT_IND_HFP_CONNECT, BT_IND_HFP_DISCONNECT, true},
};

// Needs exactly one bit that is in the table, since the search result is dereferenced unchecked.
// Connect and Disconnect therefore deal with profile 0 before they call it.
const ProfileEvents& EventsOf(uint32_t profile) {
  return *std::find_if(std::begin(kProfileEvents), std::end(kProfileEvents),
                       [profile](const ProfileEvents& e) { return e.profile == profile; });
}

// Keeps at most 31 UTF-16 units and zeroes the rest, so the field always ends in a zero: a name of
// 40 units loses its last 9.
void CopyName(char16_t (&field)[32], const std::string& utf8) {
  const std::u16string name = hu::FromUtf8(utf8);
  const size_t units = std::min<size_t>(name.size(), 31);
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(name.begin(), units, field);
}

// Splits the value into two 32-bit halves: 0x1122334455 gives low 0x22334455 and high 0x11.
void SetAddress(BtLocalInfo& info, uint64_t address) {
  info.u4AddressLow = static_cast<uint32_t>(address);
  info.u4AddressHigh = static_cast<uint32_t>(address >> 32);
}

// The link key a pairing makes: fixed for a pair of devices and a pairing count, so runs repeat.
std::string LinkKey(uint64_t unit, uint64_t phone, uint32_t pairing) {
  // This is the 64-bit FNV-1a hash over 24 bytes, the three words each taken from the lowest byte
  // up. Counting the pairing in gives a new key when the same phone pairs again.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint64_t word : {unit, phone, uint64_t(pairing)})
    for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ (word >> shift & 0xFF)) * 0x100000001b3ull;
  // Room for 16 hex digits and the terminator; the zero padding keeps the length fixed.
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

// Holds references to settings and pump, so both must outlive this object. The scenario gives only
// the starting value of m_paired; pairing and revoking later change the flag and leave m_phone as
// it is.
PhoneSim::PhoneSim(const Settings& settings, Scenario phone, EventPump& pump)
    : m_settings(settings), m_phone(std::move(phone)), m_pump(pump), m_phoneBook(pump) {
  CopyName(m_local.szName, settings.name);
  SetAddress(m_local, settings.address);
  m_local.u4ClassOfDevice = kUnitClassOfDevice;
  m_local.u1NameValid = 1;
  m_paired = m_phone.paired;
}

// --- device manager and service discovery ----------------------------------------------------

void PhoneSim::GetMode(BtModeRecord& record) const {
  record.u4CurMode = m_mode;
  record.u4PrevMode = m_prevMode;
  record.u1RadioOn = 1;
}

// A mode above the highest is refused without an event or a change. Setting the current mode again
// still posts both events and makes the previous mode equal to the current one. Links that are up
// are not touched; the mode is checked when a new one is asked for.
uint32_t PhoneSim::SetMode(uint32_t mode) {
  if (mode > BT_MODE_DISCOVERABLE_CONNECTABLE) return BT_STATUS_BAD_ARGUMENT;
  m_prevMode = m_mode;
  m_mode = mode;
  m_pump.Post(BT_IND_BM_MODE, BT_STATUS_OK, &mode, sizeof mode);
  m_pump.Post(BT_CNF_BM_SETMODE, BT_STATUS_OK);
  return BT_STATUS_OK;
}

// Acts only while a Pair waits for its answer and the address is this phone's; otherwise it
// returns OK and posts nothing. The outcome travels in BT_CNF_BM_PAIR, so a wrong PIN also returns
// OK.
uint32_t PhoneSim::SetPin(uint64_t address, std::string_view pin) {
  if (!m_pairing || address != m_phone.address) return BT_STATUS_OK;
  // Cleared before the PIN is compared, so one Pair allows one try. A wrong PIN leaves m_paired as
  // it was.
  m_pairing = false;
  if (pin != m_settings.pin) {
    m_pump.Post(BT_CNF_BM_PAIR, BT_STATUS_AUTH_FAILED);
    return BT_STATUS_OK;
  }
  m_paired = true;
  m_pump.Post(BT_CNF_BM_PAIR, BT_STATUS_OK);
  const uint32_t mask = m_phone.ServiceMask();
  // The last field counts the bits in the mask: a mask of binary 1011 announces 3 services.
  const BtServicesCnf services{m_phone.address, mask, static_cast<uint32_t>(__builtin_popcount(mask))};
  m_pump.Post(BT_CNF_SDP_SERVICES, BT_STATUS_OK, &services, sizeof services);
  return BT_STATUS_OK;
}

// Fails for another address or when the phone is not paired. Open links stay up, but Reachable
// turns false, so the unit can open no further ones.
uint32_t PhoneSim::RevokePin(uint64_t address) {
  if (address != m_phone.address || !m_paired) return BT_STATUS_FAILED;
  m_paired = false;
  return BT_STATUS_OK;
}

void PhoneSim::SetLocalInfo(const BtLocalInfo& info) {
  // The radio's address is its own; a program sets the name it announces and its class.
  if (info.u1NameValid) {
    std::copy(std::begin(info.szName), std::end(info.szName), std::begin(m_local.szName));
    // The caller's array may fill all 32 units without a terminator, so one is forced here.
    m_local.szName[31] = u'\0';
  }
  m_local.u4ClassOfDevice = info.u4ClassOfDevice;
}

// The phone is known while it is paired or has a link up; the second case covers a link that
// outlasts RevokePin.
uint32_t PhoneSim::GetRemoteInfo(uint64_t address, BtLocalInfo& info) const {
  if (address != m_phone.address || (!m_paired && !m_links)) return BT_STATUS_FAILED;
  info = BtLocalInfo{};
  CopyName(info.szName, m_phone.name);
  SetAddress(info, m_phone.address);
  info.u4ClassOfDevice = m_phone.classOfDevice;
  info.u1NameValid = 1;
  return BT_STATUS_OK;
}

// --- links -------------------------------------------------------------------------------

bool PhoneSim::Reachable() const { return m_mode != BT_MODE_OFF && m_inRange && m_paired; }

uint32_t PhoneSim::Needs(uint32_t profile) const { return Up(profile) ? BT_STATUS_OK : BT_STATUS_NOT_CONNECTED; }

void PhoneSim::PostAddress(uint32_t code, uint32_t status, uint64_t address) {
  m_pump.Post(code, status, &address, sizeof address);
}

// The caller makes sure the link is down, since this posts the connect event unconditionally. That
// event goes out before the call list, so the unit hears of the link first.
void PhoneSim::Raise(uint32_t profile) {
  const ProfileEvents& events = EventsOf(profile);
  m_links |= profile;
  if (events.withAddress)
    PostAddress(events.connect, BT_STATUS_OK, m_phone.address);
  else
    m_pump.Post(events.connect, BT_STATUS_OK);
  // A phone that connects during a call tells the unit about it at once.
  if (profile == kHfp && !m_calls.empty()) CallsChanged();
}

// Does nothing for a link that is down, which lets LinkLost, Replace and Disconnect run it over
// the whole table. What depends on the link ends first: the audio-off event is posted ahead of the
// disconnect event.
void PhoneSim::Drop(uint32_t profile, uint32_t status) {
  if (!Up(profile)) return;
  const ProfileEvents& events = EventsOf(profile);
  if (profile == kHfp) {
    if (m_callAudio) m_pump.Post(BT_IND_HFP_AUDIO_OFF, BT_STATUS_OK);
    m_callAudio = false;
    m_phoneBook.Interrupt(BT_IND_PBMGR_BREAK);
  }
  if (profile == kHsp && m_headsetAudio) {
    m_headsetAudio = false;
    m_pump.Post(BT_IND_HSPG_AUDIO_OFF, BT_STATUS_OK);
  }
  // No suspend event is posted here. Clearing the flag makes the next Stream(true) after a
  // reconnection count as a change and post its event.
  if (profile == kA2dp) m_streaming = false;
  m_links &= ~profile;
  if (events.withAddress)
    PostAddress(events.disconnect, status, m_phone.address);
  else
    m_pump.Post(events.disconnect, status);
}

// A refused connection is the profile's disconnection with CONNECT_FAILED.
uint32_t PhoneSim::Open(uint32_t profile, uint64_t address) {
  // A link that is already up fails at once and posts nothing. A refusal below returns OK and
  // reports the failure by event, with the address that was asked for rather than the phone's.
  if (Up(profile)) return BT_STATUS_FAILED;
  if (!Reachable() || address != m_phone.address || !m_phone.Offers(profile)) {
    PostAddress(EventsOf(profile).disconnect, BT_STATUS_CONNECT_FAILED, address);
    return BT_STATUS_OK;
  }
  Raise(profile);
  return BT_STATUS_OK;
}

uint32_t PhoneSim::Close(uint32_t profile) {
  if (!Up(profile)) return BT_STATUS_NOT_CONNECTED;
  Drop(profile, BT_STATUS_OK);
  return BT_STATUS_OK;
}

uint32_t PhoneSim::HspgAudio(bool on) {
  if (!Up(kHsp)) return BT_STATUS_NOT_CONNECTED;
  // Asking for the state that already holds succeeds without an event.
  if (on != m_headsetAudio) {
    m_headsetAudio = on;
    m_pump.Post(on ? BT_IND_HSPG_AUDIO_ON : BT_IND_HSPG_AUDIO_OFF, BT_STATUS_OK);
  }
  return BT_STATUS_OK;
}

// The unit's own AVRCP requests are answered by confirmations; the phone's by indications.
uint32_t PhoneSim::AvrcpConnect(uint64_t address) {
  if (!Reachable() || address != m_phone.address || !m_phone.Offers(kAvrcp)) {
    m_pump.Post(BT_CNF_AVRCP_CONNECT, BT_STATUS_CONNECT_FAILED);
    return BT_STATUS_OK;
  }
  // The bit is set here and not through Raise, which would post the phone's indication instead of
  // a confirmation. Connecting while the link is up simply confirms again.
  m_links |= kAvrcp;
  m_pump.Post(BT_CNF_AVRCP_CONNECT, BT_STATUS_OK);
  return BT_STATUS_OK;
}

// A failure is reported twice, in the confirmation and in the return value, unlike AvrcpConnect,
// which returns OK even when refused.
uint32_t PhoneSim::AvrcpDisconnect(uint64_t address) {
  // A zero address means whichever device is connected.
  if (!Up(kAvrcp) || (address != 0 && address != m_phone.address)) {
    m_pump.Post(BT_CNF_AVRCP_DISCONNECT, BT_STATUS_NOT_CONNECTED);
    return BT_STATUS_NOT_CONNECTED;
  }
  m_links &= ~kAvrcp;
  m_pump.Post(BT_CNF_AVRCP_DISCONNECT, BT_STATUS_OK);
  return BT_STATUS_OK;
}

// Play, pause and stop go through Stream, and its text is dropped: with AVRCP up but no A2DP link,
// play returns OK and posts nothing. Forward and backward are accepted without any effect on the
// state.
uint32_t PhoneSim::AvrcpCommand(uint64_t address, uint32_t operation) {
  if (!Up(kAvrcp)) return BT_STATUS_NOT_CONNECTED;
  switch (operation) {
    case AVRCP_OP_PLAY: Stream(true); return BT_STATUS_OK;
    case AVRCP_OP_PAUSE:
    case AVRCP_OP_STOP: Stream(false); return BT_STATUS_OK;
    case AVRCP_OP_FORWARD:
    case AVRCP_OP_BACKWARD: return BT_STATUS_OK;
  }
  return BT_STATUS_BAD_ARGUMENT;
}

// The checks run in a fixed order. A bad list returns an error with no event, a missing hands-free
// link gives both an error and an event, and a phone without a phone book returns OK with only the
// event.
uint32_t PhoneSim::StartDownload(uint32_t mask, bool resume) {
  if (!PhoneBookServer::ValidList(mask)) return BT_STATUS_BAD_ARGUMENT;
  if (!Up(kHfp)) {
    const PbmgrEventRecord record{mask, 0};
    m_pump.Post(BT_IND_PBMGR_FAILED, BT_STATUS_NOT_CONNECTED, &record, sizeof record);
    return BT_STATUS_NOT_CONNECTED;
  }
  if (!m_phone.phoneBook) {
    m_pump.Post(BT_IND_PBMGR_UNSUPPORTED, BT_STATUS_OK);
    return BT_STATUS_OK;
  }
  return resume ? m_phoneBook.Continue(mask, m_phone) : m_phoneBook.Start(mask, m_phone);
}

// --- the phone's side ----------------------------------------------------------------------

std::string PhoneSim::Pair() {
  if (m_mode != BT_MODE_DISCOVERABLE && m_mode != BT_MODE_DISCOVERABLE_CONNECTABLE)
    return "the unit is not discoverable (mode " + std::to_string(m_mode) + "); it pairs in modes 2 and 4";
  m_inRange = true;
  m_pairing = true;
  BtLinkKeyInd key{};
  key.u8Address = m_phone.address;
  const std::u16string name = hu::FromUtf8(m_phone.name);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), key.szName);
  const std::string text = LinkKey(m_settings.address, m_phone.address, ++m_pairings);
  // Copies at most one character less than the field holds, so the zero set by key{} still ends
  // the text.
  std::copy_n(text.begin(), std::min(text.size(), sizeof key.szLinkKey - 1), key.szLinkKey);
  m_pump.Post(BT_IND_BM_LINKKEY, BT_STATUS_OK, &key, sizeof key);
  return {};
}

std::string PhoneSim::Connect(uint32_t profile) {
  if (m_mode == BT_MODE_OFF) return "the unit's Bluetooth is off (mode 0)";
  if (!m_paired) return "the phone is not paired with the unit: pair first";
  // The mode matters for the first link only: once any link is up, further profiles connect in
  // every mode but off.
  if (!m_links && m_mode != BT_MODE_CONNECTABLE && m_mode != BT_MODE_DISCOVERABLE_CONNECTABLE)
    return "the unit is not connectable (mode " + std::to_string(m_mode) + "); it takes connections in modes 3 and 4";
  std::vector<uint32_t> wanted;
  if (profile) {
    if (!m_phone.Offers(profile)) return std::string("the phone offers no ") + EventsOf(profile).word;
    if (Up(profile)) return std::string(EventsOf(profile).word) + " is connected already";
    wanted.push_back(profile);
  } else {
    // The headset profile is a fallback, taken only when the phone offers no hands-free. AVRCP and
    // DUN connect only by name.
    if (m_phone.Offers(kHfp))
      wanted.push_back(kHfp);
    else if (m_phone.Offers(kHsp))
      wanted.push_back(kHsp);
    if (m_phone.Offers(kA2dp)) wanted.push_back(kA2dp);
    if (wanted.empty()) return "the phone offers neither hands-free nor music";
  }
  // Set after the last refusal, so a failed connect does not bring a lost phone back into reach.
  m_inRange = true;
  // Links of the default set that are up are skipped, so a bare connect with both up succeeds
  // without events.
  for (uint32_t link : wanted)
    if (!Up(link)) Raise(link);
  return {};
}

std::string PhoneSim::Disconnect(uint32_t profile, uint32_t status) {
  if (profile) {
    if (!Up(profile)) return std::string(EventsOf(profile).word) + " is not connected";
    Drop(profile, status);
    return {};
  }
  if (!m_links) return "no link is up";
  for (const auto& events : kProfileEvents) Drop(events.profile, status);
  return {};
}

// Also succeeds when no link is up. A pending pairing is dropped, so a PIN that comes later posts
// nothing, and the phone stays out of reach until Pair, Connect or Replace.
std::string PhoneSim::LinkLost() {
  m_pairing = false;
  m_inRange = false;
  for (const auto& events : kProfileEvents) Drop(events.profile, BT_STATUS_LINK_LOSS);
  return {};
}

// Hands-free takes precedence when both links are up.
std::string PhoneSim::PhoneAudio(bool toCar) {
  if (Up(kHfp)) {
    CallAudio(toCar);
    return {};
  }
  if (Up(kHsp)) {
    HspgAudio(toCar);
    return {};
  }
  return "no hands-free or headset link";
}

std::string PhoneSim::HeadsetKey() {
  if (!Up(kHsp)) return "no headset link";
  m_pump.Post(BT_IND_HSP_HEADSET_KEY, BT_STATUS_OK);
  return {};
}

// Serves both the control verb and AvrcpCommand, and posts an event only when the playing state
// changes.
std::string PhoneSim::Stream(bool play) {
  if (!Up(kA2dp)) return "no A2DP link";
  if (play != m_streaming) {
    m_streaming = play;
    PostAddress(play ? BT_IND_A2DP_STREAMING : BT_IND_A2DP_SUSPEND, BT_STATUS_OK, m_phone.address);
  }
  return {};
}

// The links must drop before m_phone is replaced, because their events carry the old phone's
// address. The unit's mode, its local record and the pairing count carry over to the new phone.
void PhoneSim::Replace(Scenario phone) {
  for (const auto& events : kProfileEvents) Drop(events.profile, BT_STATUS_OK);
  m_phoneBook.Interrupt(BT_IND_PBMGR_BREAK);
  m_calls.clear();
  m_lastDialed.clear();
  m_pairing = false;
  m_inRange = true;
  m_phone = std::move(phone);
  m_paired = m_phone.paired;
}

std::string PhoneSim::State() const {
  std::string text = "mode " + std::to_string(m_mode) + " (before " + std::to_string(m_prevMode) + ")\n";
  text += "phone " + m_phone.name + " " + FormatAddress(m_phone.address) + " from " + m_phone.file + "; " +
          (m_paired ? "paired" : "not paired") + (m_pairing ? ", pairing" : "") + (m_inRange ? "" : ", out of reach") +
          "\n";
  text += "links";
  // Walks the table backward, so hfp is listed first.
  for (auto it = std::rbegin(kProfileEvents); it != std::rend(kProfileEvents); ++it)
    if (Up(it->profile)) text += std::string(" ") + it->word;
  if (!m_links) text += " none";
  text += std::string("; music ") + (m_streaming ? "playing" : "not playing") + "; call audio " +
          (m_callAudio ? "in the car" : "on the phone") + "\ncalls";
  // Indexed by call.status, so the words must keep the order of the status values from 0, and a
  // new status needs a word here.
  static const char* const kStatus[] = {"active", "held", "dialing", "alerting", "incoming", "waiting"};
  for (const Call& call : m_calls)
    text += " [" + std::to_string(call.index) + (call.direction == BT_CALL_DIR_INCOMING ? " in " : " out ") +
            kStatus[call.status] + " " + call.number + "]";
  if (m_calls.empty()) text += " none";
  return text + "\n" + m_phoneBook.State();
}

}  // namespace btsim
