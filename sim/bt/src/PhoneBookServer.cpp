/*
 * Runs one phone-book download at a time as a chain of steps on the event pump. Begin copies the
 * chosen list into m_entries, each Step raises m_announced and reports it, and End closes the
 * chain with a final event. GetRecords reads the same copy up to m_announced, and still does so
 * after the download has ended. The pause file is written on a break, consulted by Continue and
 * removed once the same list completes.
 */
#include "PhoneBookServer.h"

#include "hu/device_path.h"
#include "hu/file_rewrite.h"
#include "hu/regular_file.h"
#include "hu/text.h"
#include "sim/bt/common/AddressText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace btsim {

namespace {

constexpr uint32_t kLists[] = {PBMGR_LIST_RECEIVED, PBMGR_LIST_MISSED, PBMGR_LIST_DIALED, PBMGR_LIST_ALL_HISTORY,
                               PBMGR_LIST_CONTACTS};

// Contacts are the fallback for every other mask, so the mask must have passed ValidList before;
// Begin sees to that.
const std::vector<Card>& ListOf(uint32_t mask, const Scenario& phone) {
  switch (mask) {
    case PBMGR_LIST_RECEIVED: return phone.received;
    case PBMGR_LIST_MISSED: return phone.missed;
    case PBMGR_LIST_DIALED: return phone.dialed;
    case PBMGR_LIST_ALL_HISTORY: return phone.history;
  }
  return phone.contacts;
}

}  // namespace

bool PhoneBookServer::ValidList(uint32_t mask) {
  return std::find(std::begin(kLists), std::end(kLists), mask) != std::end(kLists);
}

uint32_t PhoneBookServer::Start(uint32_t mask, const Scenario& phone) { return Begin(mask, phone, 0); }

// With no pause for this phone and list the position is 0, and the call acts just like Start.
uint32_t PhoneBookServer::Continue(uint32_t mask, const Scenario& phone) {
  return Begin(mask, phone, PausedAt(phone.address, mask).value_or(0));
}

uint32_t PhoneBookServer::SetMaxCount(uint32_t mask, uint32_t maxCount) {
  if (!ValidList(mask)) return BT_STATUS_BAD_ARGUMENT;
  // Read when a snapshot is taken, so a running download keeps the limits it began with.
  m_maxCount[mask] = maxCount;
  return BT_STATUS_OK;
}

uint32_t PhoneBookServer::SetStep(uint32_t step) {
  // A step of 0 would never advance m_announced, and Step would reschedule itself without end.
  m_step = std::max<uint32_t>(step, 1);
  return BT_STATUS_OK;
}

uint32_t PhoneBookServer::Stop() {
  Interrupt(BT_IND_PBMGR_BREAK);
  return BT_STATUS_OK;
}

void PhoneBookServer::Interrupt(uint32_t code) {
  if (m_running) End(code);
}

void PhoneBookServer::InterruptAfter(uint32_t code, uint32_t after) {
  // A point already reached ends the running download at once. With no download running the point
  // is only armed, whatever m_announced still holds from the last one.
  if (m_running && m_announced >= after) return End(code);
  (code == BT_IND_PBMGR_BREAK ? m_breakAt : m_failAt) = after;
}

uint32_t PhoneBookServer::Begin(uint32_t mask, const Scenario& phone, uint32_t from) {
  if (!ValidList(mask)) return BT_STATUS_BAD_ARGUMENT;
  // The old download must end before anything is overwritten: End reports and saves m_mask,
  // m_phone and m_announced, which still belong to it. A bad mask is refused earlier and leaves it
  // running.
  Interrupt(BT_IND_PBMGR_BREAK);
  Snapshot(mask, phone);
  m_mask = mask;
  m_phone = phone.address;
  m_paceMs = phone.downloadPaceMs;
  m_running = true;
  // The list may be shorter than at the pause. Resuming at 40 with 25 entries starts at 25, and
  // the first step then ends with done without announcing records.
  m_announced = std::min<uint32_t>(from, static_cast<uint32_t>(m_entries.size()));
  ScheduleStep(0);
  return BT_STATUS_OK;
}

void PhoneBookServer::Snapshot(uint32_t mask, const Scenario& phone) {
  // Records handed out point into the strings of m_entries, so they are withdrawn before those
  // strings go.
  Recycle();
  m_entries.clear();
  const auto limit = [this](uint32_t list) {
    auto found = m_maxCount.find(list);
    return found == m_maxCount.end() || found->second == 0 ? UINT32_MAX : found->second;
  };
  // Counts the cards taken of each history type. With a maximum of 2 for missed calls the third
  // missed one is skipped, while later calls of other types still come. The limit is looked up by
  // history type in a map keyed by list mask, so both sets of constants must share their numbers.
  std::map<uint32_t, uint32_t> perType;
  for (const Card& card : ListOf(mask, phone)) {
    if (m_entries.size() >= limit(mask)) break;
    // The combined history keeps each kind of call to that list's own maximum.
    if (mask == PBMGR_LIST_ALL_HISTORY && card.historyType != PBMGR_HISTORY_OTHER &&
        perType[card.historyType] >= limit(card.historyType))
      continue;
    ++perType[card.historyType];
    const bool international = !card.number.empty() && card.number.front() == '+';
    m_entries.push_back({hu::FromUtf8(card.name), hu::FromUtf8(card.number), card.nameKind,
                         international ? BT_NUMBER_INTERNATIONAL : BT_NUMBER_UNKNOWN, card.historyType});
  }
}

void PhoneBookServer::ScheduleStep(uint32_t delayMs) {
  // End raises m_generation, so a step still waiting in the pump then finds a different number
  // from the one it captured and returns.
  m_pump.After(delayMs, [this, generation = m_generation] {
    if (generation == m_generation) Step();
  });
}

// With 10 entries and a step of 4, three steps announce 4, 8 and 10, and the third also ends the
// download. An empty list gives the final event alone.
void PhoneBookServer::Step() {
  const uint32_t total = static_cast<uint32_t>(m_entries.size());
  uint32_t next = std::min(total, m_announced + m_step);
  std::optional<uint32_t> stopAt;
  uint32_t stopCode = 0;
  // Looks for an armed stop within this batch. Of two points still ahead of m_announced the lower
  // wins, and the break if they are equal. With 4 announced, a step of 4 and a break at 6, this
  // step announces 6 and then breaks.
  for (auto [armed, code] : {std::pair{m_breakAt, BT_IND_PBMGR_BREAK}, std::pair{m_failAt, BT_IND_PBMGR_FAILED}})
    if (armed && *armed <= next && (!stopAt || *armed < *stopAt)) {
      // A resumed download may start past the armed point; the count must not go back.
      stopAt = std::max(*armed, m_announced);
      stopCode = code;
    }
  if (stopAt) next = *stopAt;
  if (next > m_announced) {
    m_announced = next;
    PostState(BT_IND_PBMGR_RECORDS);
  }
  // Tested before completion, so a stop armed at exactly the last record ends with its own code
  // and not with done.
  if (stopAt) return End(stopCode);
  if (m_announced == total) return End(BT_IND_PBMGR_DONE);
  ScheduleStep(m_paceMs);
}

void PhoneBookServer::End(uint32_t code) {
  m_running = false;
  // Invalidates the pending step. A failure neither writes nor removes the pause file, so an
  // earlier pause survives it.
  ++m_generation;
  (code == BT_IND_PBMGR_FAILED ? m_failAt : m_breakAt).reset();
  PostState(code);
  if (code == BT_IND_PBMGR_BREAK) WritePauseFile();
  if (code == BT_IND_PBMGR_DONE) ForgetPause();
}

void PhoneBookServer::PostState(uint32_t code) {
  const PbmgrEventRecord record{m_mask, m_announced};
  m_pump.Post(code, BT_STATUS_OK, &record, sizeof record);
}

// Records handed out before are the stack's to reuse: a program that kept one reads garbage.
void PhoneBookServer::Recycle() {
  if (!m_served.empty())
    std::memset(static_cast<void*>(m_served.data()), EventPump::kPoison, m_served.size() * sizeof(PbmgrRecord));
  m_served.clear();
}

// Positions count from 1. With 10 entries, 6 announced, first 5 and count 4, slots 0 and 1 get
// records 5 and 6, slots 2 and 3 get null, and the result is 2. The records hold until the next
// GetRecords call or the next download.
uint32_t PhoneBookServer::GetRecords(uint32_t mask, uint32_t first, uint32_t count, PbmgrRecord** records) {
  Recycle();
  if (!records) return 0;
  const uint32_t slots = std::min<uint32_t>(count, static_cast<uint32_t>(m_entries.size()));
  const bool ours = mask == m_mask && first >= 1;
  // Pointers to the elements are handed out inside the loop; growth without this reservation would
  // move them.
  m_served.reserve(slots);
  for (uint32_t i = 0; i < slots; ++i) {
    // In 32 bits a first near the maximum would wrap round to a small position and pass the test
    // below.
    const uint64_t position = uint64_t(first) + i;
    if (!ours || position > m_announced) {
      records[i] = nullptr;
      continue;
    }
    const Entry& entry = m_entries[position - 1];
    PbmgrRecord& record = m_served.emplace_back();
    record.u4Index = static_cast<uint32_t>(position);
    record.pszName = entry.name.c_str();
    record.u4NumberType = entry.numberType;
    record.pszNumber = entry.number.c_str();
    record.u4NameKind = entry.nameKind;
    record.u4HistoryType = entry.historyType;
    records[i] = &record;
  }
  return static_cast<uint32_t>(m_served.size());
}

std::string PhoneBookServer::State() const {
  std::string text = m_running ? "download list " : "no download; last list ";
  text += std::to_string(m_mask) + " at " + std::to_string(m_announced) + " of " + std::to_string(m_entries.size()) +
          " (step " + std::to_string(m_step) + ")";
  if (m_breakAt) text += ", break at " + std::to_string(*m_breakAt);
  if (m_failAt) text += ", failure at " + std::to_string(*m_failAt);
  return text;
}

// The pause file: which phone and list broke off, and how many records had come. It is only ever
// a regular file: anything else at its place (a FIFO would hold the stack's thread, and with it
// every call, until someone read it) is left as it is, and the download simply starts over.
void PhoneBookServer::WritePauseFile() const {
  const std::string path = m_pauseFile.empty() ? std::string() : hu::HostPath(m_pauseFile);
  if (path.empty()) return;
  hu::FileRewrite(path).Replace("[Download]\r\nDevice=" + FormatAddress(m_phone) + "\r\nList=" +
                                std::to_string(m_mask) + "\r\nCount=" + std::to_string(m_announced) + "\r\n");
}

std::optional<uint32_t> PhoneBookServer::PausedAt(uint64_t phone, uint32_t mask) const {
  const std::string path = m_pauseFile.empty() ? std::string() : hu::HostPath(m_pauseFile);
  const int fd = path.empty() ? -1 : hu::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  // The descriptor is closed before the result is looked at, so both outcomes release it.
  const bool read = hu::ReadWholeFile(fd, text);
  ::close(fd);
  if (!read) return std::nullopt;
  std::istringstream in(text);
  std::map<std::string, std::string> keys;
  // The section heading has no '=' and is skipped. Should a key occur twice, the later line
  // counts.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  // A missing key reads as an empty string and so fails the comparison.
  if (keys["Device"] != FormatAddress(phone) || keys["List"] != std::to_string(mask)) return std::nullopt;
  const std::string& count = keys["Count"];
  char* end = nullptr;
  const unsigned long at = std::strtoul(count.c_str(), &end, 10);
  // Text left after the number, as in "12x", voids the pause.
  if (count.empty() || *end) return std::nullopt;
  return static_cast<uint32_t>(std::min<unsigned long>(at, UINT32_MAX));
}

void PhoneBookServer::ForgetPause() const {
  // The file may hold the pause of another phone or list, which must stay. A match also shows that
  // a pause file is set.
  if (PausedAt(m_phone, m_mask)) std::remove(hu::HostPath(m_pauseFile).c_str());
}

}  // namespace btsim
