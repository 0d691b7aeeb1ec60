// The MCU's line end to end, the shell a real process: an MCU of a person's own behind a socat
// null-modem, played by the test at socat's far end as a script would play it; and an MCU that
// comes after the shell.
#include "platform/testing/pty_pair.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/mcu_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::WaitUntil;
using shell_test::Bytes;
using shell_test::McuFrame;

// A program of the host by its name, as a shell would find it.
std::string OnPath(const std::string& name) {
  std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((fs::path(folder) / name).c_str(), X_OK) == 0) return (fs::path(folder) / name).string();
  return {};
}

// socat's null-modem: two ptys joined, one linked as the device's COM12, the other as `end`,
// where the test plays the MCU.
class NullModem {
public:
  NullModem(const fs::path& port, const fs::path& end, const std::vector<std::string>& env)
      : m_socat(OnPath("socat"),
                {"PTY,link=" + port.string() + ",raw,echo=0", "PTY,link=" + end.string() + ",raw,echo=0"}, env) {
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(port) && fs::exists(end); })) << "socat links both ends";
    m_end = open(end.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(m_end, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_end, TCSANOW, &tio);
  }
  ~NullModem() { close(m_end); }
  NullModem(const NullModem&) = delete;
  NullModem& operator=(const NullModem&) = delete;

  void Send(const Bytes& bytes) const { EXPECT_EQ(write(m_end, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Whether the shell has sent `frame` so far.
  bool Heard(const Bytes& frame) {
    const Bytes more = hu::testing::DrainLine(m_end);
    m_heard.insert(m_heard.end(), more.begin(), more.end());
    return std::search(m_heard.begin(), m_heard.end(), frame.begin(), frame.end()) != m_heard.end();
  }

private:
  e2e::Program m_socat;
  int m_end = -1;
  Bytes m_heard;
};

// The status frame an MCU answers the start poll with: its clock, volume 15 and its versions.
Bytes StatusFrame() {
  Bytes status(27, 0);
  status[0] = 1;
  status[1] = 0x07, status[2] = 0xEA, status[3] = 6, status[4] = 1, status[5] = 12;  // 2026-06-01 12:00
  status[9] = 15;
  status[12] = 1, status[13] = 2, status[15] = 7;
  status[25] = 0x10, status[26] = 0x01;
  return McuFrame(0x00, status);
}

class McuLineEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    ASSERT_FALSE(OnPath("socat").empty()) << "socat is one of the set-up's packages (scripts/install-deps)";
    MakeDevice("hu-mcu");
  }
  fs::path Port() const { return Device() / "dev" / "COM12"; }
  // The shell's log lines that contain `part`.
  size_t ShellSaid(const std::string& part) const {
    std::istringstream log(ProgramLog("Orvane"));
    size_t count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(part) != std::string::npos;
    return count;
  }
};

TEST_F(McuLineEndToEnd, AnMcuBehindASocatNullModemIsPolledAnsweredAndHearsTheLauncher) {
  NullModem modem(Port(), m_dir / "mcu-end", m_env);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  StartShell();
  ASSERT_TRUE(WaitUntil([&] { return modem.Heard(McuFrame(COM_CPU_TO_MCU_START)); })) << "the start poll";
  modem.Send(shell_test::Join({StatusFrame(), McuFrame(0x10, {1})}));
  ASSERT_TRUE(WaitUntil([&] { return modem.Heard(shell_test::ModeReport(MODE_HOME)); })) << "the shell reports home";
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); })) << "the launcher shows";
  ASSERT_TRUE(WaitUntil([&] { return ShellInFront(); })) << "the shell's window in front";
  e2e::PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "479", "94"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return modem.Heard(McuFrame(COM_CPU_TO_MCU_KEY, {1, 2})); })) << "the radio key";
}

// The shell starts with no line, or with a link its MCU left that leads nowhere; the MCU comes
// later. The shell says once why it has no line, and reaches the MCU when it comes.
class ShellBeforeItsMcu : public McuLineEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(ShellBeforeItsMcu, ReachesTheMcuWhenItComes) {
  if (GetParam()) fs::create_symlink(m_dir / "gone", Port());
  ASSERT_NO_FATAL_FAILURE(StartServer());
  StartShell();
  ASSERT_TRUE(WaitUntil([&] { return ShellSaid("waiting for the MCU") == 1; }));
  ASSERT_NO_FATAL_FAILURE(StartMcu());
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 02 10 01 ED"); })) << "the start poll reaches the MCU";
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 01"); })) << "the shell reports home";
  EXPECT_EQ(ShellSaid("serial: dev/COM12 "), 1u) << "why it had no line, said once";
}

INSTANTIATE_TEST_SUITE_P(Starts, ShellBeforeItsMcu, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "ALinkToNothing" : "NoLine");
});

}  // namespace
