// A storm of calls from the phone, on the manual clock: the stack's news of fifty calls reaches
// the main window all at once, as it does when the window was busy while the calls came and went.
// What the window draws, announces and tells the shell is the phone's state at the storm's end,
// not the calls that no longer exist.
#include "kestrom_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kestrom::testing;

constexpr int kStormCalls = 50;

struct Storm {
  const char* name;
  std::vector<std::string> before;  // taken before the storm
  std::vector<std::string> call;    // one call of the storm; "#" stands for its number
  std::vector<std::string> after;   // the storm's last lines
  uint32_t u4State;
  std::vector<BYTE> records;  // to the shell, from the storm on
  size_t callIns, rings;      // the call announced, the rings passed on
};

void PrintTo(const Storm& storm, std::ostream* out) { *out << storm.name; }

class CallStorm : public MainWindowTest, public ::testing::WithParamInterface<Storm> {
protected:
  // The lines reach the stack while the UI thread is busy; it takes their news afterwards.
  void QueueAtOnce(const std::vector<std::string>& lines) {
    OnUi([&] {
      for (const std::string& line : lines) Control(line);
      btsim::Drain();
    });
  }
  static std::vector<std::string> StormLines(const Storm& storm) {
    std::vector<std::string> lines;
    for (int i = 0; i < kStormCalls; ++i)
      for (std::string line : storm.call) {
        if (const size_t at = line.find('#'); at != std::string::npos) line.replace(at, 1, std::to_string(5550100 + i));
        lines.push_back(line);
      }
    lines.insert(lines.end(), storm.after.begin(), storm.after.end());
    return lines;
  }
};

TEST_P(CallStorm, OnlyTheStateAtItsEndIsShownAndTold) {
  const Storm& storm = GetParam();
  for (const std::string& line : storm.before) Control(line);
  TakeStackEvents();
  const size_t records = g_shell.records.size();
  const size_t callIns = Heard(WM_BT_CALLIN).size();
  const size_t rings = Heard(MSG_BT_RING).size();

  QueueAtOnce(StormLines(storm));
  TakeStackEvents();
  EXPECT_EQ(State(), storm.u4State);
  EXPECT_EQ(std::vector<BYTE>(g_shell.records.begin() + records, g_shell.records.end()), storm.records);
  EXPECT_EQ(Heard(WM_BT_CALLIN).size() - callIns, storm.callIns);
  EXPECT_EQ(Heard(MSG_BT_RING).size() - rings, storm.rings);
  if (storm.callIns) {
    OnUi([] { EXPECT_STREQ(g_CallApp.m_szInNumber, "5559999") << "the last caller"; });
  }
}

constexpr BYTE kIncoming = BT_TO_HOME_TYPE_INCOMING;
constexpr BYTE kSpeaking = BT_TO_HOME_TYPE_SPEAKING;
constexpr BYTE kHung = BT_TO_HOME_TYPE_HUNG;

INSTANTIATE_TEST_SUITE_P(Cases, CallStorm,
                         ::testing::Values(Storm{"rings_identified_and_hung_up_leave_nothing",
                                                 {},
                                                 {"ring #", "callerid #", "remote-hangup"},
                                                 {},
                                                 CALL_STATE_IDLE,
                                                 {},
                                                 0,
                                                 0},
                                           Storm{"the_call_still_ringing_at_its_end_is_announced_once",
                                                 {},
                                                 {"ring #", "callerid #", "remote-hangup"},
                                                 {"ring 5559999", "callerid 5559999"},
                                                 CALL_STATE_INCOMING_QUERY,
                                                 {kIncoming},
                                                 1,
                                                 1},
                                           Storm{"rings_answered_and_hung_up_leave_the_call_spoken_at_its_end",
                                                 {},
                                                 {"ring #", "remote-answer", "remote-hangup"},
                                                 {"ring 5559999", "callerid 5559999", "remote-answer"},
                                                 CALL_STATE_ACTIVE,
                                                 {kIncoming, kSpeaking},
                                                 1,
                                                 1},
                                           Storm{"the_call_in_progress_before_it_ends_once",
                                                 {"ring 5551234", "callerid 5551234", "remote-answer"},
                                                 {"remote-hangup", "ring #", "callerid #"},
                                                 {"remote-hangup"},
                                                 CALL_STATE_IDLE,
                                                 {kHung},
                                                 0,
                                                 0},
                                           Storm{"a_call_ringing_again_and_again_rings_on_once",
                                                 {"ring 5559999", "callerid 5559999"},
                                                 {"ring"},
                                                 {},
                                                 CALL_STATE_INCOMING_QUERY,
                                                 {},
                                                 0,
                                                 1}),
                         [](const ::testing::TestParamInfo<Storm>& info) { return std::string(info.param.name); });

}  // namespace
