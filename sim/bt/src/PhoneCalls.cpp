// The phone's calls: what the unit asks of them, what the phone's side does to them, and the call
// lists the stack reports after every change.
#include "PhoneSim.h"

#include <algorithm>
#include <cstring>

namespace btsim {

namespace {

// Accepts 1 to 32 characters, with '+' only in first place: "+12#" passes, "1+2" does not.
bool ValidNumber(std::string_view number) {
  if (number.empty() || number.size() > 32) return false;
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || (c == '+' && i == 0))) return false;
  }
  return true;
}

}  // namespace

void PhoneSim::FillList(CallList& list, const std::vector<const Call*>& calls) {
  // Clearing the list sets the count to 0, which then serves as the next free position, and fills
  // the numbers with zeros. That provides the terminator, since the copy below leaves the last
  // byte alone.
  list = CallList{};
  for (const Call* call : calls) {
    if (list.u4Count == 3) break;
    CallListEntry& entry = list.aCalls[list.u4Count++];
    entry.u4Index = call->index;
    entry.u4Direction = call->direction;
    entry.u4Status = call->status;
    entry.u1NumberType =
        !call->number.empty() && call->number.front() == '+' ? BT_NUMBER_INTERNATIONAL : BT_NUMBER_UNKNOWN;
    std::strncpy(entry.szNumber, call->number.c_str(), sizeof entry.szNumber - 1);
  }
}

// The order of the statuses is a priority: the whole call list is searched for the first status
// before the second is tried. The pointer leads into m_calls and must not be used after a call is
// added or ended.
PhoneSim::Call* PhoneSim::Find(std::initializer_list<uint32_t> statuses) {
  for (uint32_t status : statuses)
    for (Call& call : m_calls)
      if (call.status == status) return &call;
  return nullptr;
}

PhoneSim::Call& PhoneSim::Add(uint32_t direction, uint32_t status, std::string number) {
  // Takes the lowest free index, so with calls 1 and 3 present the new one gets 2. Indexes are
  // reused, which is why each call also carries a serial that keeps counting up.
  uint32_t index = 1;
  while (std::any_of(m_calls.begin(), m_calls.end(), [index](const Call& call) { return call.index == index; }))
    ++index;
  return m_calls.emplace_back(Call{index, direction, status, std::move(number), m_nextSerial++});
}

// Puts any active call on hold first, so that one call is active afterwards. The audio is only
// requested here; CallsChanged switches it once the new list has been posted. The answered mark
// later decides between the received and the missed list.
void PhoneSim::Activate(Call& call) {
  for (Call& other : m_calls)
    if (other.status == BT_CALL_ACTIVE) other.status = BT_CALL_HELD;
  call.status = BT_CALL_ACTIVE;
  call.answered = true;
  m_audioWanted = true;
}

// The reference must be to an element of m_calls, since its position is worked out from its
// address. It is no longer valid afterwards, nor are other pointers into the list. Callers follow
// up with CallsChanged.
void PhoneSim::End(Call& call) {
  // Reads the call, so it has to come before the erase.
  Remember(call);
  m_calls.erase(m_calls.begin() + (&call - m_calls.data()));
  // With nothing else going on, a waiting call rings like any incoming one.
  if (!Has({BT_CALL_ACTIVE, BT_CALL_DIALING, BT_CALL_ALERTING, BT_CALL_INCOMING}))
    if (Call* waiting = Find({BT_CALL_WAITING})) waiting->status = BT_CALL_INCOMING;
}

void PhoneSim::CallsChanged() {
  // The request is used up even when the link is down; otherwise it would switch the audio on at
  // some later, unrelated change.
  const bool wanted = m_audioWanted;
  m_audioWanted = false;
  if (!Up(kHfp)) return;
  PostCallList(BT_IND_HFP_CALL_STATE, AllCalls());
  if (m_calls.empty() && m_callAudio)
    CallAudio(false);
  else if (wanted && Has({BT_CALL_ACTIVE}))
    CallAudio(true);
}

void PhoneSim::PostCallList(uint32_t code, const std::vector<const Call*>& calls) {
  CallList list;
  FillList(list, calls);
  m_pump.Post(code, BT_STATUS_OK, &list, sizeof list);
}

// The far end of an outgoing call, once it rings there.
void PhoneSim::OutgoingProgress(uint64_t serial) {
  // The pump may run this after a delay, when the call may be gone and its index given to another,
  // so it is found by serial. If it was answered or ended meanwhile, nothing happens.
  auto call = std::find_if(m_calls.begin(), m_calls.end(), [serial](const Call& c) { return c.serial == serial; });
  if (call == m_calls.end() || call->status != BT_CALL_ALERTING) return;
  if (m_phone.outgoing == Outgoing::Answer)
    Activate(*call);
  else if (m_phone.outgoing == Outgoing::Busy)
    End(*call);
  else
    return;
  CallsChanged();
}

// An outgoing call counts as dialed whether or not it was answered. New cards go to the front, and
// Redial relies on that when it takes the first dialed number. The combined history gets the same
// card with its type, by which PhoneBookServer limits each kind.
void PhoneSim::Remember(const Call& call) {
  uint32_t type = PBMGR_HISTORY_DIALED;
  std::vector<Card>* list = &m_phone.dialed;
  if (call.direction == BT_CALL_DIR_INCOMING) {
    type = call.answered ? PBMGR_HISTORY_RECEIVED : PBMGR_HISTORY_MISSED;
    list = call.answered ? &m_phone.received : &m_phone.missed;
  }
  const Card card{NameOf(call.number), PBMGR_NAME_FORMATTED, call.number, type};
  list->insert(list->begin(), card);
  m_phone.history.insert(m_phone.history.begin(), card);
}

std::string PhoneSim::NameOf(const std::string& number) const {
  // Numbers are compared as text, so the same line stored with and without a country prefix does
  // not match. The first matching contact wins.
  for (const Card& contact : m_phone.contacts)
    if (contact.number == number) return contact.name;
  return {};
}

// --- the unit's requests --------------------------------------------------------------------

uint32_t PhoneSim::Dial(std::string_view number) {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  if (!ValidNumber(number)) return BT_STATUS_BAD_ARGUMENT;
  // Active and held calls do not prevent dialling as long as there are fewer than three, but only
  // one call may be in the process of being set up.
  if (m_calls.size() >= 3 || Has({BT_CALL_DIALING, BT_CALL_ALERTING, BT_CALL_INCOMING, BT_CALL_WAITING}))
    return BT_STATUS_FAILED;
  for (Call& other : m_calls)
    if (other.status == BT_CALL_ACTIVE) other.status = BT_CALL_HELD;
  m_lastDialed = number;
  Call& call = Add(BT_CALL_DIR_OUTGOING, BT_CALL_DIALING, std::string(number));
  // Kept by value for the delayed callback, which cannot rely on the reference still being good.
  const uint64_t serial = call.serial;
  CallsChanged();
  // The dialing state has been reported by now, so the unit sees dialing and alerting as two
  // changes. The check above left no other dialing call that Find could return.
  Find({BT_CALL_DIALING})->status = BT_CALL_ALERTING;
  CallsChanged();
  // The delay applies to an answer only; a busy line is reported at once.
  if (m_phone.outgoing == Outgoing::Answer && m_phone.answerDelayMs)
    m_pump.After(m_phone.answerDelayMs, [this, serial] { OutgoingProgress(serial); });
  else
    OutgoingProgress(serial);
  return BT_STATUS_OK;
}

uint32_t PhoneSim::Redial() {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  // A copy, because Dial takes a view of the number and assigns m_lastDialed itself.
  std::string number = m_lastDialed;
  if (number.empty() && !m_phone.dialed.empty()) number = m_phone.dialed.front().number;
  return number.empty() ? BT_STATUS_FAILED : Dial(number);
}

uint32_t PhoneSim::Answer() {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  Call* call = Find({BT_CALL_INCOMING, BT_CALL_WAITING});
  if (!call) return BT_STATUS_FAILED;
  Activate(*call);
  CallsChanged();
  return BT_STATUS_OK;
}

uint32_t PhoneSim::Reject() {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  // A ringing or waiting caller goes before the active call, so rejecting during a conversation
  // turns the second caller away and keeps the first. A call on hold is not touched.
  Call* call = Find({BT_CALL_INCOMING, BT_CALL_WAITING, BT_CALL_DIALING, BT_CALL_ALERTING, BT_CALL_ACTIVE});
  if (!call) return BT_STATUS_FAILED;
  End(*call);
  CallsChanged();
  return BT_STATUS_OK;
}

uint32_t PhoneSim::Terminate() {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  bool ended = false;
  // Searched afresh in each round, since End invalidates the pointer.
  while (Call* call = Find({BT_CALL_ACTIVE, BT_CALL_DIALING, BT_CALL_ALERTING})) {
    End(*call);
    ended = true;
  }
  // Ending the active call may have turned a waiting one into a ringing one. It is not ended as
  // well: the ringing call goes only when there was nothing else to end.
  if (!ended)
    if (Call* ringing = Find({BT_CALL_INCOMING})) {
      End(*ringing);
      ended = true;
    }
  if (!ended) return BT_STATUS_FAILED;
  CallsChanged();
  return BT_STATUS_OK;
}

uint32_t PhoneSim::ReleaseActiveAcceptOthers() {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  bool changed = false;
  while (Call* active = Find({BT_CALL_ACTIVE})) {
    End(*active);
    changed = true;
  }
  // Both states are tried because End may just have changed waiting to incoming. With an active, a
  // held and a waiting call, the active one ends, the waiting one is answered and the held one
  // stays on hold.
  if (Call* next = Find({BT_CALL_WAITING, BT_CALL_INCOMING})) {
    Activate(*next);
    changed = true;
  } else if (Call* held = Find({BT_CALL_HELD})) {
    // Set directly and not through Activate, so resuming a held call makes no new request for the
    // audio.
    held->status = BT_CALL_ACTIVE;
    changed = true;
  }
  if (!changed) return BT_STATUS_FAILED;
  CallsChanged();
  return BT_STATUS_OK;
}

uint32_t PhoneSim::Dtmf(std::string_view digit) {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  // The length is tested first, so an empty text is refused before its first character is read.
  // The letters count in upper case only.
  if (digit.size() != 1 || std::string_view("0123456789*#ABCD").find(digit[0]) == std::string_view::npos)
    return BT_STATUS_BAD_ARGUMENT;
  return Has({BT_CALL_ACTIVE}) ? BT_STATUS_OK : BT_STATUS_FAILED;
}

uint32_t PhoneSim::CallAudio(bool toCar) {
  if (!Up(kHfp)) return BT_STATUS_NOT_CONNECTED;
  // An event is posted only on a real change; asking for the present state succeeds silently.
  if (toCar != m_callAudio) {
    m_callAudio = toCar;
    m_pump.Post(toCar ? BT_IND_HFP_AUDIO_ON : BT_IND_HFP_AUDIO_OFF, BT_STATUS_OK);
  }
  return BT_STATUS_OK;
}

// The pointers lead into m_calls and are good only until the list changes.
std::vector<const PhoneSim::Call*> PhoneSim::AllCalls() const {
  std::vector<const Call*> calls;
  for (const Call& call : m_calls) calls.push_back(&call);
  return calls;
}

void PhoneSim::GetCalls(CallList& list) const { FillList(list, AllCalls()); }

// --- the phone's side -----------------------------------------------------------------------

std::string PhoneSim::Ring(const std::string& number) {
  if (!number.empty() && !ValidNumber(number))
    return "bad number '" + number + "' (digits, * and #, + first; at most 32)";
  if (!Up(kHfp)) return "no hands-free link: connect first";
  if (Has({BT_CALL_ACTIVE, BT_CALL_HELD})) return "a call is in progress: a second caller waits (waiting NUMBER)";
  if (Has({BT_CALL_DIALING, BT_CALL_ALERTING})) return "the phone is dialling";
  Call* ringing = Find({BT_CALL_INCOMING});
  // A further ring for the same caller, or without a number, repeats the ring and adds no call.
  if (ringing && !number.empty() && number != ringing->number) return "another call rings";
  if (!ringing) {
    // A caller who withholds the number rings without one.
    Add(BT_CALL_DIR_INCOMING, BT_CALL_INCOMING, number);
    CallsChanged();
    ringing = Find({BT_CALL_INCOMING});
  }
  // A phone sends the caller's number with every ring, as long as it knows it.
  m_pump.Post(BT_IND_HFP_RING, BT_STATUS_OK);
  if (!ringing->number.empty()) PostCallList(BT_IND_HFP_CALLER_ID, {ringing});
  return {};
}

std::string PhoneSim::CallerId(const std::string& number) {
  if (!number.empty() && number != "UNKNOWN" && !ValidNumber(number))
    return "bad number '" + number + "' (digits, * and #, + first; at most 32; or UNKNOWN)";
  if (!Up(kHfp)) return "no hands-free link";
  Call* call = Find({BT_CALL_INCOMING, BT_CALL_WAITING});
  if (!call) return "no call is ringing or waiting";
  // The new number stays with the call, so it also appears in later lists and in the history. An
  // empty argument resends the present one.
  if (!number.empty()) call->number = number;
  PostCallList(BT_IND_HFP_CALLER_ID, {call});
  return {};
}

std::string PhoneSim::Waiting(const std::string& number) {
  // Unlike Ring, this also refuses an empty number.
  if (!ValidNumber(number)) return "bad number '" + number + "' (digits, * and #, + first; at most 32)";
  if (!Up(kHfp)) return "no hands-free link";
  if (!Has({BT_CALL_ACTIVE, BT_CALL_HELD})) return "no call is in progress: a caller rings (ring NUMBER)";
  if (Has({BT_CALL_INCOMING, BT_CALL_WAITING, BT_CALL_DIALING, BT_CALL_ALERTING}))
    return "another call is being set up";
  if (m_calls.size() >= 3) return "the phone holds three calls already";
  Add(BT_CALL_DIR_INCOMING, BT_CALL_WAITING, number);
  CallsChanged();
  return {};
}

std::string PhoneSim::RemoteAnswer() {
  // Outgoing calls come first. There is no link check here: without one the call still changes
  // state, and CallsChanged posts nothing.
  Call* call = Find({BT_CALL_DIALING, BT_CALL_ALERTING, BT_CALL_INCOMING, BT_CALL_WAITING});
  if (!call) return "no call to answer";
  Activate(*call);
  CallsChanged();
  return {};
}

std::string PhoneSim::RemoteHangup() {
  // Ends one call per request, the active one first. If another caller was waiting, End lets that
  // call ring.
  Call* call =
      Find({BT_CALL_ACTIVE, BT_CALL_DIALING, BT_CALL_ALERTING, BT_CALL_HELD, BT_CALL_INCOMING, BT_CALL_WAITING});
  if (!call) return "no call";
  End(*call);
  CallsChanged();
  return {};
}

}  // namespace btsim
