// The shell with the window server, the MCU simulator and the phone program's stand-in as real
// processes: what the MCU's log and the phone program's log show.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../e2e_support/device_processes.h"

namespace {

using e2e::Program;
using e2e::WaitUntil;
using Clock = std::chrono::steady_clock;

class HomeNotificationsEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    StartDevice("hu-home");
    ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 02 10 01 ED"); })) << "the shell polls the MCU";
    // The shell starts the phone program at its start; started here too, one copy runs.
    m_phone = std::make_unique<Program>(PhoneProgram(), std::vector<std::string>{}, PhoneEnv("Kestrom", "hide"));
    ASSERT_TRUE(WaitUntil([&] { return WindowOf("Kestrom").has_value(); }));
  }
  void TearDown() override {
    m_impostor.reset();
    m_phone.reset();
    DeviceProcesses::TearDown();
  }

  std::string PhoneProgram() const { return (Device() / "ResidentFlash2" / "app" / "Kestrom.exe").string(); }
  std::vector<std::string> PhoneEnv(const std::string& name, const std::string& commandLine) const {
    std::vector<std::string> env = m_env;
    env.push_back("HU_MODULE=\\ResidentFlash2\\app\\" + name + ".exe");
    env.push_back("HU_COMMAND_LINE=" + commandLine);
    return env;
  }
  // The window whose title is the name.
  std::optional<std::string> WindowOf(const std::string& title) {
    for (const e2e::Listed& w : WindowsTitled(title)) return w.hwnd;
    return std::nullopt;
  }
  bool PhoneGot(const std::string& line, size_t count = 1) const {
    const std::string log = ProgramLog("kestrom-sim");
    size_t seen = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++seen;
    return seen >= count;
  }

  std::unique_ptr<Program> m_phone, m_impostor;
};

TEST_F(HomeNotificationsEndToEnd, PowerOffDisconnectsThePhoneThenSendsTheTimeTwoSecondsLaterEachTime) {
  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const size_t from = LogMark();
    ASSERT_EQ(McuCtl({"power", "off"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] MSG_HOME_TO_BT_DISCONNECT 0", round); }));
    const auto disconnected = Clock::now();
    EXPECT_FALSE(Sent('<', "55 09 10 04", from)) << "the phone program disconnects first";
    ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 09 10 04", from); }));
    // The wait is exactly 2 s on the shell's clock (the in-process tests); seen from here the
    // trace shows up some time after it is written, so the gap looks shorter, never longer.
    EXPECT_GE(Clock::now() - disconnected, std::chrono::milliseconds(1500));
  }
}

TEST_F(HomeNotificationsEndToEnd, ReverseGearReachesEveryProgramsWindows) {
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_MCU_BACKSIGHT 1"); }));
  // The shell's own window took it too: it told every screen that the reverse gear engaged.
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_USER_BACKSIGHT"); }));
  ASSERT_EQ(McuCtl({"reverse", "off"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_MCU_BACKSIGHT 0"); }));
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_USER_BACKSIGHT", 2); }));
}

TEST_F(HomeNotificationsEndToEnd, PhoneRecordsCountOnlyFromThePhoneProgramAndWholeRecords) {
  const auto send = [&](const std::string& window, const std::string& wParam, const std::string& lParam) {
    ASSERT_EQ(Winctl({"post", window, "KESTROM_SIM_SEND", wParam, lParam}), 0);
  };
  const std::string phone = *WindowOf("Kestrom");
  // Another program with the same records: a window of a program that is not the phone program.
  m_impostor = std::make_unique<Program>(PhoneProgram(), std::vector<std::string>{}, PhoneEnv("Impostor", "hide"));
  ASSERT_TRUE(WaitUntil([&] { return WindowOf("Impostor").has_value(); }));
  const std::string impostor = *WindowOf("Impostor");

  size_t from = LogMark();
  send(impostor, "7", "0");                       // CONNECT, from another program
  send(phone, std::to_string(52 << 8 | 7), "0");  // CONNECT, one byte short
  send(phone, "3", "5551234");                    // DIAL with its number
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 0A 10 02 20 35 35 35 31 32 33 34", from); }));
  EXPECT_FALSE(Sent('<', "55 03 10 02 01", from)) << "no connection was taken";
  EXPECT_TRUE(Sent('<', "55 03 10 02 03 E8", from));
  EXPECT_TRUE(Sent('>', "55 03 10 08 03", from)) << "the MCU echoed the dialling";

  from = LogMark();
  send(phone, "12", "0x02BC0064");  // MCUPOINT released at (700, 100)
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 07 10 0E 02 BC 00 64 00", from); }));
}

}  // namespace
