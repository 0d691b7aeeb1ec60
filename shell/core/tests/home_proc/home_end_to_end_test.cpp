// The shell with the window server, the MCU simulator and the phone program over the stand-in
// stack as real processes: what the MCU's log and the phone program's log show.
#include "platform/testing/test_programs.h"
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using e2e::Program;
using e2e::WaitUntil;
using Clock = std::chrono::steady_clock;

class HomeNotificationsEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    MakeDevice("hu-home");
    // A phone that paired before: it connects when told to.
    std::ofstream(m_dir / "phone.phone") << "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\n"
                                            "profiles = hfp hsp a2dp avrcp dun\npaired = yes\n";
    m_env.push_back("BTSIM_SCENARIO=" + (m_dir / "phone.phone").string());
    StartPrograms();
    ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 02 10 01 ED"); })) << "the shell polls the MCU";
    // The shell starts the phone program; it has started once the stack answered its mode.
    ASSERT_TRUE(WaitUntil(
        [&] { return PhoneGot("bt init") && ProgramLog("btsim").find("cnf BM_SETMODE") != std::string::npos; }));
  }

  // A program that sends one record (home_record_sender) as the program at this device path.
  int SendRecordAs(const std::string& name, const std::string& wParam, int type, int size) {
    std::vector<std::string> env = m_env;
    env.push_back("HU_MODULE=\\ResidentFlash2\\app\\" + name + ".exe");
    return Program(hu::testing::TestProgram("home_record_sender").string(),
                   {wParam, std::to_string(type), std::to_string(size)}, env)
        .Wait();
  }
  // A window of another program than the shell: the phone program's.
  std::optional<std::string> PhoneWindow() {
    for (const e2e::Listed& w : Windows())
      if (w.pid != std::to_string(m_orvane->Pid())) return w.hwnd;
    return std::nullopt;
  }
  bool PhoneGot(const std::string& line, size_t count = 1) const {
    const std::string log = ProgramLog("Kestrom");
    size_t seen = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++seen;
    return seen >= count;
  }
};

TEST_F(HomeNotificationsEndToEnd, PowerOffDisconnectsThePhoneThenSendsTheTimeTwoSecondsLaterEachTime) {
  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const size_t from = LogMark();
    ASSERT_EQ(McuCtl({"power", "off"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return PhoneGot("蓝牙断开", round); }));
    const auto disconnected = Clock::now();
    EXPECT_FALSE(Sent('<', "55 09 10 04", from)) << "the phone program disconnects first";
    ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 09 10 04", from); }));
    // The wait is exactly 2 s on the shell's clock (the in-process tests); seen from here the
    // trace shows up some time after it is written, so the gap looks shorter, never longer.
    EXPECT_GE(Clock::now() - disconnected, std::chrono::milliseconds(1500));
  }
}

TEST_F(HomeNotificationsEndToEnd, ReverseGearReachesThePhoneProgram) {
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("g_bBacksight = 1"); }));
  ASSERT_EQ(McuCtl({"reverse", "off"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("g_bBacksight = 0"); }));
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("g_bBacksight = 1", 2); }));
}

// The shell asks the window system who sent a record: another program gets nowhere by naming the
// phone program's window, nor the phone program with a record one byte short.
TEST_F(HomeNotificationsEndToEnd, PhoneRecordsCountOnlyFromThePhoneProgramAndWholeRecords) {
  const std::optional<std::string> phone = PhoneWindow();
  ASSERT_TRUE(phone);
  const size_t from = LogMark();
  ASSERT_EQ(SendRecordAs("Impostor", *phone, 7, 53), 0);  // CONNECT, from another program
  ASSERT_EQ(SendRecordAs("Kestrom", "0", 7, 52), 0);      // CONNECT, one byte short
  ASSERT_EQ(SendRecordAs("Kestrom", "0", 11, 53), 0);     // MUTE, whole, from the phone program
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 04 10 41 01 20", from); })) << "the mute key";
  EXPECT_FALSE(Sent('<', "55 03 10 02 01", from)) << "no connection was taken";

  ASSERT_EQ(Program(e2e::Bin("btsim"), {"ctl", "connect", "hfp"}, m_env).Wait(), 0);  // the phone's own CONNECT
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 01 EA", from); }));
  ASSERT_TRUE(WaitUntil([&] { return Sent('>', "55 03 10 08 01", from); })) << "the MCU echoed the connection";
}

}  // namespace
