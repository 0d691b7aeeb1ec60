// The log the phone program's tests read, the callbacks' thread and data lifetime, and a stack
// that refuses to start.
#include "stand_in_fixture.h"

#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace btsim::testing {
namespace {

using LogTest = StackTest;

// The file's lines without their times ("12:00:01.234 "), which each line has.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d\d:\d\d:\d\d\.\d\d\d )"))) << line;
    lines.push_back(line.substr(13));
  }
  return lines;
}

TEST_F(LogTest, EveryCallAndEventIsOneLineInTheOrderTheProgramSawThem) {
  ASSERT_TRUE(Start(PhoneScenario("paired = no")));
  SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
  Ctl("pair");
  Expect(BT_IND_BM_LINKKEY);
  BM_SetPIN(uint32_t(kPhone), uint32_t(kPhone >> 32), kPin, 0);
  Expect(BT_CNF_BM_PAIR);
  Expect(BT_CNF_SDP_SERVICES);
  ConnectHandsFree();
  HFP_Dial("5551234", 8, 0);
  for (int i = 0; i < 3; ++i) Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_AUDIO_ON);
  EXPECT_EQ(HFP_AnswerCall(0), BT_STATUS_FAILED);
  PbmgrRecord* records[2];
  PBMGR_GetRecord(PBMGR_LIST_CONTACTS, 1, 2, records);

  std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "start " + (m_root.Path() / "phone.phone").string() +
                               " phone \"Test Phone\" 5C:F3:70:12:34:56 unit \"Test Unit\" 00:1B:DC:10:42:A7");
  lines.erase(lines.begin());
  const std::vector<std::string> expected = {
      "call BM_Init fn fn 0xFFFFFFFF 0",
      "call BM_SetMode 4 0",
      "ind BM_MODE 0 mode=4",
      "cnf BM_SETMODE 0",
      "ctl pair",
      "ind BM_LINKKEY 0 5C:F3:70:12:34:56 \"Test Phone\" key=(16 characters)",
      "call BM_SetPIN 5C:F3:70:12:34:56 \"****\" 0",
      "cnf BM_PAIR 0",
      "cnf SDP_SERVICES 0 5C:F3:70:12:34:56 services=0x1968 count=6",
      "call BM_SetMode 3 0",
      "ind BM_MODE 0 mode=3",
      "cnf BM_SETMODE 0",
      "call HFP_CreateConnection 5C:F3:70:12:34:56 0",
      "ind HFP_CONNECT 0 5C:F3:70:12:34:56",
      "call HFP_Dial \"5551234\" 8 0",
      "ind HFP_CALL_STATE 0 calls=1 [1 out dialing \"5551234\"]",
      "ind HFP_CALL_STATE 0 calls=1 [1 out alerting \"5551234\"]",
      "ind HFP_CALL_STATE 0 calls=1 [1 out active \"5551234\"]",
      "ind HFP_AUDIO_ON 0",
      "call HFP_AnswerCall 0 -> FAILED",
      "call PBMGR_GetRecord 64 1 2 ptr -> 0",
  };
  EXPECT_EQ(lines, expected);

  // The same lines go to the file under the run folder, after the mark of the stack's start, each
  // with its time; the PIN and the link key never do.
  const std::vector<std::string> file = FileLines(m_root.Path() / "run" / "btsim.log");
  ASSERT_EQ(file.size(), lines.size() + 2);
  EXPECT_TRUE(std::regex_match(
      file[0], std::regex("===== btsim \\(pid " + std::to_string(getpid()) + "\\) starts, \\d{4}-\\d\\d-\\d\\d")))
      << file[0];
  EXPECT_EQ(file[1].rfind("start ", 0), 0u) << file[1];
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), file.begin() + 2));
  for (const std::string& line : file) EXPECT_EQ(line.find(kPin), std::string::npos) << line;
}

TEST_F(LogTest, CallbacksRunOnTheStacksThreadAndTheirDataIsOverwrittenAfterwards) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5559876");
  const Event list = Expect(BT_IND_HFP_CALL_STATE);
  ExpectCalls(list, {{BT_CALL_INCOMING, "5559876"}});
  const Event ring = Expect(BT_IND_HFP_RING);  // its callback came after the list's returned
  EXPECT_EQ(list.thread, ring.thread);
  EXPECT_NE(list.thread, m_thread);
  // The caller's number follows the ring in the same buffer: once every event is delivered, the
  // buffer holds none of them.
  btsim::Drain();
  const auto* kept = static_cast<const uint8_t*>(list.raw);
  EXPECT_TRUE(std::all_of(kept, kept + sizeof(CallList), [](uint8_t byte) { return byte == 0xA5; }))
      << "the call list a callback was given still reads as it did";
}

TEST_F(LogTest, DrainReturnsOnceEveryEventPostedSoFarHasBeenDelivered) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5559876");
  btsim::Drain();
  // Both callbacks have returned, so both posts are queued already.
  EXPECT_TRUE(Logged("ind HFP_RING 0"));
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  Stop();
  btsim::Drain();  // a stopped stack has nothing to deliver
}

TEST_F(LogTest, AMalformedScenarioKeepsTheStackFromStarting) {
  const std::string scenario = PhoneScenario() + "BEGIN:VCARD\nFN:Open\n";
  const std::string file = (m_root.Path() / "phone.phone").string();
  EXPECT_FALSE(Start(scenario));
  const int begin = int(std::count(scenario.begin(), scenario.end(), '\n')) - 1;
  EXPECT_TRUE(Logged("error " + file + ":" + std::to_string(begin) + ": BEGIN:VCARD without END:VCARD"));
  EXPECT_TRUE(Logged("call BM_Init fn fn 0xFFFFFFFF 0 -> FAILED"));
  uint32_t mode = 3;
  EXPECT_EQ(BM_SetMode(&mode, 0), BT_STATUS_NOT_READY);
  EXPECT_EQ(btsim::Control("ring 5551234"), "error: the stack is not running");
  EXPECT_EQ(PBMGR_IsInDownloading(), 0u);

  // Started, a second BM_Init is refused and the running stack goes on.
  ASSERT_TRUE(Start());
  EXPECT_EQ(BM_Init(nullptr, nullptr, 0xFFFFFFFF, 0), BT_STATUS_FAILED);
  SetMode(BT_MODE_CONNECTABLE);
}

TEST_F(LogTest, BadSettingsKeepTheStackFromStarting) {
  const std::pair<const char*, const char*> cases[] = {
      {"pin=12ab\n", ":7: the PIN must be 1 to 16 digits"},
      {"colour=blue\n", ":7: unknown key 'colour' (keys: pin, address, name, scenario, log)"},
  };
  for (const auto& [extra, error] : cases) {
    EXPECT_FALSE(Start(PhoneScenario(), extra));
    EXPECT_TRUE(Logged("error " + (m_root.Path() / "btsim.ini").string() + error)) << error;
  }
  setenv("BTSIM_SCENARIO", "missing.phone", 1);
  EXPECT_FALSE(Start());
  EXPECT_TRUE(Logged("error " + (m_root.Path() / "missing.phone").string() + ": cannot be read"));
}

// A FIFO where the log would be (HU_LOG's btsim.log) never holds the program: it is refused with
// one line, and the stack starts and runs without it.
TEST_F(LogTest, AFifoInPlaceOfTheLogIsRefusedWithOneLine) {
  const std::filesystem::path logs = m_root.Path() / "logs";
  std::filesystem::create_directories(logs);
  const std::filesystem::path log = logs / "btsim.log";
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  setenv("HU_LOG", logs.c_str(), 1);
  ::testing::internal::CaptureStderr();
  const bool started = Start(PhoneScenario(), "log=\n");
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("HU_LOG");
  ASSERT_TRUE(started);
  const std::string line = "btsim: log " + log.string() + " is not a regular file; running on without it\n";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << "one line";
  SetMode(BT_MODE_CONNECTABLE);
  EXPECT_TRUE(Logged("call BM_SetMode 3 0"));
}

}  // namespace
}  // namespace btsim::testing
