/*
 * Runs the stack for one test at a time and turns its callbacks into a queue that the test reads
 * in order. Start writes the settings and the scenario under a temporary root and gives BM_Init
 * the same function for both callbacks. That function runs on the stack's thread, copies the event
 * to the heap and posts the pointer to the test's thread, where Next takes it over and frees it.
 * Expect, SetMode and ConnectHandsFree build on Next, so each uses up events. SetUp must run
 * first, on the thread that will read them.
 */
#include "stand_in_fixture.h"

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

namespace btsim::testing {

namespace {

constexpr UINT kStackEvent = WM_APP + 7;
// Only a test that is about to fail waits this long; an event that arrives ends the wait at once.
constexpr auto kPatience = std::chrono::seconds(20);

// The callback has no parameter for a context, so the thread to post to is kept here. SetUp sets
// it before the stack can start.
DWORD g_listener = 0;

// A callback is given a pointer but no length, so the size follows from the event's code. A new
// event with data needs a case here: with the 0 below, its copy stays empty and As returns zeros.
size_t DataSize(uint32_t code) {
  switch (code) {
    case BT_IND_HFP_CALL_STATE:
    case BT_IND_HFP_CALLER_ID: return sizeof(CallList);
    case BT_IND_BM_LINKKEY: return sizeof(BtLinkKeyInd);
    case BT_CNF_SDP_SERVICES: return sizeof(BtServicesCnf);
    case BT_IND_BM_MODE: return sizeof(uint32_t);
    case BT_IND_PBMGR_BREAK:
    case BT_IND_PBMGR_DONE:
    case BT_IND_PBMGR_FAILED:
    case BT_IND_PBMGR_RECORDS: return sizeof(PbmgrEventRecord);
    case BT_IND_HFP_CONNECT:
    case BT_IND_HFP_DISCONNECT:
    case BT_IND_HSPG_CONNECT:
    case BT_IND_HSPG_DISCONNECT:
    case BT_IND_DUN_CONNECT:
    case BT_IND_DUN_DISCONNECT:
    case BT_IND_A2DP_CONNECT:
    case BT_IND_A2DP_DISCONNECT:
    case BT_IND_A2DP_SUSPEND:
    case BT_IND_A2DP_STREAMING: return sizeof(uint64_t);
  }
  return 0;
}

uint32_t OnEvent(uint32_t, uint32_t code, uint32_t param, void* data) {
  auto* event = new Event;
  event->code = code;
  event->param = param;
  event->hasData = data != nullptr;
  event->raw = data;
  event->thread = GetCurrentThreadId();
  // The copy must be taken before returning, because the stack overwrites its buffer afterwards.
  if (data) event->data.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + DataSize(code));
  // The message now owns the event; whoever removes it from the queue, Next or Stop, must delete
  // it.
  PostThreadMessageW(g_listener, kStackEvent, 0, reinterpret_cast<LPARAM>(event));
  return 0;
}

void Write(const std::filesystem::path& file, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // BM_Init reads it.
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

std::string PhoneScenario(const std::string& extra) {
  // A map lets an extra line replace a default; writing both would give the key twice, which the
  // parser refuses.
  std::map<std::string, std::string> keys = {{"name", "Test Phone"}, {"address", "5C:F3:70:12:34:56"},
                                             {"class", "0x5A020C"},  {"profiles", "hfp hsp a2dp avrcp dun"},
                                             {"phonebook", "yes"},   {"paired", "yes"}};
  // For "paired = no" the separator is found at 6, so the key is the first six characters and the
  // value starts at 9. Lines without " = " are passed over.
  std::istringstream lines(extra);
  for (std::string line; std::getline(lines, line);)
    if (size_t equals = line.find(" = "); equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 3);
  std::string text;
  for (const auto& [key, value] : keys) text += key + " = " + value + "\n";
  text += "[contacts]\n";
  // The padding keeps the numbers at seven digits: contact 7 gets 5550007 and contact 25 gets
  // 5550025.
  for (int i = 1; i <= 25; ++i)
    text += "BEGIN:VCARD\nVERSION:2.1\nN:Person;Number " + std::to_string(i) + "\nTEL;CELL:55500" +
            (i < 10 ? "0" : "") + std::to_string(i) + "\nEND:VCARD\n";
  text +=
      "[history]\n"
      "BEGIN:VCARD\nFN:Ada\nTEL:5550001\nX-IRMC-CALL-DATETIME;RECEIVED:20260101T080000\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Bo\nTEL:5550002\nX-IRMC-CALL-DATETIME;MISSED:20260101T080000\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Cy\nTEL:5550003\nX-IRMC-CALL-DATETIME;DIALED:20260101T080000\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Di\nTEL:5550004\nX-IRMC-CALL-DATETIME;RECEIVED:20260101T070000\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Ed\nTEL:5550005\nEND:VCARD\n";
  return text;
}

void StackTest::SetUp() {
  m_thread = GetCurrentThreadId();
  g_listener = m_thread;
  MSG msg;
  // Looking at the queue makes Windows create it for this thread; before that, a message posted to
  // the thread would be lost.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  m_desktop = m_root.Path() / "run" / "desktop";
  setenv("HU_ROOT", m_root.Path().c_str(), 1);
  setenv("BTSIM_CONFIG", (m_root.Path() / "btsim.ini").c_str(), 1);
  // Clears what the shell or an earlier test has set: one of the log tests leaves BTSIM_SCENARIO
  // behind.
  unsetenv("BTSIM_SCENARIO");
  unsetenv("HU_DESKTOP");
  unsetenv("HU_LOG");
  btsim::ClearLog();
}

void StackTest::TearDown() {
  Stop();
  unsetenv("HU_DESKTOP");
}

void StackTest::Stop() {
  // The shutdown comes before the emptying, so that events posted while the stack stops are freed
  // too.
  btsim::Shutdown();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == kStackEvent) delete reinterpret_cast<Event*>(msg.lParam);
}

bool StackTest::Start(const std::string& scenario, const std::string& settingsExtra) {
  Write(m_root.Path() / "btsim.ini", "[stack]\npin=" + std::string(kPin) +
                                         "\naddress=00:1B:DC:10:42:A7\nname=Test Unit\nscenario=phone.phone\n"
                                         "log=" +
                                         (m_root.Path() / "run" / "btsim.log").string() + "\n" + settingsExtra);
  Write(m_root.Path() / "phone.phone", scenario);
  return BM_Init(OnEvent, OnEvent, 0xFFFFFFFF, 0) == BT_STATUS_OK;
}

bool StackTest::StartAsShipped() {
  unsetenv("BTSIM_CONFIG");
  return BM_Init(OnEvent, OnEvent, 0xFFFFFFFF, 0) == BT_STATUS_OK;
}

Event StackTest::Next() {
  // The deadline is set once, so other messages that wake the loop do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != kStackEvent) continue;
      Event* event = reinterpret_cast<Event*>(msg.lParam);
      Event copy = std::move(*event);
      delete event;
      return copy;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ADD_FAILURE() << "no event from the stack";
      return {};
    }
    // The queue has just been emptied, so this sleeps until something new arrives or the time left
    // runs out; the loop then looks again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

Event StackTest::Expect(uint32_t code, std::optional<uint32_t> param) {
  // Takes the next event whatever it is and never searches further, so an unexpected event fails
  // here and is used up. Passing std::nullopt as the parameter skips the check of its value.
  Event event = Next();
  EXPECT_EQ(event.code, code) << std::hex << "got 0x" << event.code << ", wanted 0x" << code;
  if (param) { EXPECT_EQ(event.param, *param) << std::hex << "event 0x" << code; }
  EXPECT_NE(event.thread, m_thread) << "a callback ran on the caller's thread";
  return event;
}

void StackTest::SetMode(uint32_t mode) {
  ASSERT_EQ(BM_SetMode(&mode, 0), BT_STATUS_OK);
  // Kept for Fence, which applies this mode again. The indication comes before the confirmation.
  m_mode = mode;
  EXPECT_EQ(Expect(BT_IND_BM_MODE).As<uint32_t>(), mode);
  Expect(BT_CNF_BM_SETMODE);
}

void StackTest::Fence() { SetMode(m_mode); }

// ASSERT leaves only this function; the test that called it goes on after the failure.
void StackTest::Ctl(const std::string& line) { ASSERT_EQ(btsim::Control(line), "ok") << line; }

void StackTest::ConnectHandsFree() {
  SetMode(BT_MODE_CONNECTABLE);
  ASSERT_EQ(HFP_CreateConnection(&kPhone, 0), BT_STATUS_OK);
  EXPECT_EQ(Expect(BT_IND_HFP_CONNECT).Address(), kPhone);
}

void StackTest::ExpectCalls(const Event& event, std::vector<std::pair<uint32_t, std::string>> statusAndNumber) {
  const CallList list = event.Calls();
  // The count is checked first because the loop indexes the stack's list by the expected entries;
  // calls are matched by position.
  ASSERT_EQ(list.u4Count, statusAndNumber.size());
  for (size_t i = 0; i < statusAndNumber.size(); ++i) {
    EXPECT_EQ(list.aCalls[i].u4Status, statusAndNumber[i].first) << "call " << i;
    EXPECT_STREQ(list.aCalls[i].szNumber, statusAndNumber[i].second.c_str()) << "call " << i;
  }
}

bool StackTest::Logged(const std::string& line) const {
  const auto lines = LogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace btsim::testing
