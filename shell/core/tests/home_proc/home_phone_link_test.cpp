// The phone program's records as the MCU sees them, the call state's resend until its echo, and
// the records the shell must not take.
#include "home_proc_fixture.h"
#include "platform/testing/wait_for.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/messages/BtToHome.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace home_test {
namespace {

Bytes BtFrame(Bytes data) { return McuFrame(COM_CPU_TO_MCU_BT, data); }
Bytes NumberFrame(const std::string& digits) {
  Bytes data{0x20};
  data.insert(data.end(), digits.begin(), digits.end());
  return BtFrame(data);
}

class HomePhoneLink : public HomeProcFixture {
protected:
  // The MCU's echo of the phone state, through the line.
  void Echo(BYTE state) {
    m_line.Send(McuFrame(COM_MCU_TO_CPU_BTSTATUS, {state}));
    // The main window lies above the spy: the spy sees the post after the main window.
    ASSERT_TRUE(m_spy.WaitFor(WM_MCU_BTSTATUS));
    m_ui.Idle();
    m_spy.Take(WM_MCU_BTSTATUS);
  }
};

TEST_F(HomePhoneLink, EachRecordTypeBecomesItsMcuFrames) {
  g_McuSettings[MCU_SETTING_KEYBEEP] = 1;
  Enter(4);
  const Bytes beep = McuFrame(COM_CPU_TO_MCU_BEEP);
  struct Case {
    const char* name;
    BT_TO_HOME record;
    Bytes line;
    BYTE state;
    uint64_t sleptMs;
  } cases[] = {
      {"beep", Record(BT_TO_HOME_TYPE_BEEP), beep, 255, 0},
      {"top", Record(BT_TO_HOME_TYPE_TOP), McuFrame(COM_CPU_TO_MCU_KEY, {1, 13}), 255, 0},
      {"connect", Record(BT_TO_HOME_TYPE_CONNECT), BtFrame({1}), 1, 0},
      {"dial with number", Record(BT_TO_HOME_TYPE_DIAL, "5551234"), Join({BtFrame({3}), NumberFrame("5551234")}), 3,
       50},
      {"second dial", Record(BT_TO_HOME_TYPE_DIAL), {}, 3, 0},
      {"speaking", Record(BT_TO_HOME_TYPE_SPEAKING), BtFrame({5}), 5, 0},
      {"hung", Record(BT_TO_HOME_TYPE_HUNG), BtFrame({2}), 2, 0},
      {"dial without number", Record(BT_TO_HOME_TYPE_DIAL), BtFrame({3}), 3, 50},
      {"incoming", Record(BT_TO_HOME_TYPE_INCOMING, "0123"), Join({BtFrame({4}), NumberFrame("0123")}), 4, 50},
      {"incoming without number", Record(BT_TO_HOME_TYPE_INCOMING), Join({BtFrame({4}), NumberFrame("")}), 4, 50},
      {"music starts", Record(BT_TO_HOME_TYPE_A2DPSTART), BtFrame({16}), 4, 0},
      {"music ends", Record(BT_TO_HOME_TYPE_A2DPEND), BtFrame({17}), 4, 0},
      {"disconnect", Record(BT_TO_HOME_TYPE_DISCONNECT), BtFrame({0}), 0, 0},
      {"mute", Record(BT_TO_HOME_TYPE_MUTE), Join({beep, McuFrame(COM_CPU_TO_MCU_KEY, {1, 0x20})}), 0, 0},
      {"touch press at 700,100", Record(BT_TO_HOME_TYPE_MCUPOINT, Bytes{2, 188, 0, 100, 1}),
       McuFrame(COM_CPU_TO_MCU_TOUCH, {2, 188, 0, 100, 1}), 0, 0},
      {"type 0", Record(0), {}, 0, 0},
      {"type 13", Record(13), {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = hu::clock::NowMs();
    SendRecord(c.record);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Probe().BtState(), c.state);
    EXPECT_EQ(hu::clock::NowMs() - before, c.sleptMs);
  }
  EXPECT_TRUE(m_spy.Take(MSG_HOME_TO_BT_HIDE_MAIN).empty()) << "a call ending in the phone mode keeps the phone shown";
}

TEST_F(HomePhoneLink, CallEndingOutsideThePhoneModesHidesThePhoneProgram) {
  for (int mode : {1, 24, 2}) {
    Enter(mode);
    SendRecord(Record(BT_TO_HOME_TYPE_HUNG));
    EXPECT_EQ(m_spy.Take(MSG_HOME_TO_BT_HIDE_MAIN).size(), mode == 24 ? 0u : 1u) << mode;
  }
}

TEST_F(HomePhoneLink, StateIsResentEvery100msUntilTheMcuEchoesIt) {
  SendRecord(Record(BT_TO_HOME_TYPE_CONNECT));
  EXPECT_EQ(Line(), BtFrame({1}));
  Advance(100);
  Advance(100);
  EXPECT_EQ(Line(), Join({BtFrame({1}), BtFrame({1})}));

  // Music does not change the call state: the resend goes on with it.
  SendRecord(Record(BT_TO_HOME_TYPE_A2DPSTART));
  Advance(100);
  EXPECT_EQ(Line(), Join({BtFrame({16}), BtFrame({1})}));

  Echo(1);
  Advance(100);
  Advance(1000);
  EXPECT_TRUE(Line().empty());

  // The same state again is still reported once; the echo already matches, so no resend.
  SendRecord(Record(BT_TO_HOME_TYPE_CONNECT));
  Advance(100);
  Advance(100);
  EXPECT_EQ(Line(), BtFrame({1}));

  // Only the state is resent, never the number.
  SendRecord(Record(BT_TO_HOME_TYPE_INCOMING, "42"));
  EXPECT_EQ(Line(), Join({BtFrame({4}), NumberFrame("42")}));
  Advance(100);
  EXPECT_EQ(Line(), BtFrame({4}));
  Echo(4);
  Advance(200);
  EXPECT_TRUE(Line().empty());
}

// A restarted MCU knows no call: once the shell has its line again, the clock's tick tells the
// new MCU the call state, repeated until it echoes it.
TEST_F(HomePhoneLink, ARestartedMcuIsToldTheCallStateAgain) {
  SendRecord(Record(BT_TO_HOME_TYPE_SPEAKING));
  EXPECT_EQ(Line(), BtFrame({COM_CPU_BT_SPEAKING}));
  Echo(COM_CPU_BT_SPEAKING);
  Advance(500);
  EXPECT_TRUE(Line().empty()) << "echoed: the MCU has it";

  m_line.Restart();
  // The reader opens the new line at its own pace.
  Bytes sent;
  hu::testing::WaitFor(
      [&] {
        Advance(500);
        sent = Line();
        return !sent.empty();
      },
      std::chrono::seconds(30));
  EXPECT_EQ(sent, BtFrame({COM_CPU_BT_SPEAKING}));
  Advance(100);
  EXPECT_EQ(Line(), BtFrame({COM_CPU_BT_SPEAKING})) << "repeated until the new MCU echoes it";
  Echo(COM_CPU_BT_SPEAKING);
  Advance(500);
  EXPECT_TRUE(Line().empty());
}

TEST_F(HomePhoneLink, RingReportsAnIncomingCallOnlyInThePhoneMode) {
  for (int mode : {4, 1, 24}) {
    SCOPED_TRACE(mode);
    Enter(mode);
    const uint64_t before = hu::clock::NowMs();
    Post(MSG_BT_RING);
    EXPECT_EQ(Line(), mode == 4 ? BtFrame({4}) : Bytes{});
    EXPECT_EQ(hu::clock::NowMs() - before, mode == 4 ? 100u : 0u);
    EXPECT_EQ(Probe().BtState(), 255) << "the state waits for the phone program's record";
    Advance(200);
    EXPECT_TRUE(Line().empty()) << "no resend";
  }
}

TEST_F(HomePhoneLink, RecordsOfAnotherSizeOrWithoutDataOrMarkerAreIgnored) {
  g_McuSettings[MCU_SETTING_KEYBEEP] = 1;
  BT_TO_HOME beep = Record(BT_TO_HOME_TYPE_BEEP);
  Bytes longer(64, 0);
  std::memcpy(longer.data(), &beep, sizeof beep);
  SendRecord(&beep, BT_TO_HOME_SIZE - 1);
  SendRecord(longer.data(), static_cast<DWORD>(longer.size()));
  SendRecord(nullptr, BT_TO_HOME_SIZE);
  SendRecord(&beep, 0);
  BT_TO_HOME unmarked = beep;
  unmarked.bMarker = 0xF1;
  SendRecord(unmarked);
  EXPECT_TRUE(Line().empty());
  SendRecord(beep);
  EXPECT_EQ(Line(), McuFrame(COM_CPU_TO_MCU_BEEP)) << "the true record still counts";
}

TEST_F(HomePhoneLink, NumberWithoutItsZeroIsCutAtFiftyDigits) {
  BT_TO_HOME record = Record(BT_TO_HOME_TYPE_INCOMING);
  std::memset(record.abPayload, '7', sizeof record.abPayload);
  SendRecord(record);
  EXPECT_EQ(Line(), Join({BtFrame({4}), NumberFrame(std::string(50, '7'))}));
}

}  // namespace
}  // namespace home_test
