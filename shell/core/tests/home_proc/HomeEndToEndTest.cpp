// The shell with the window server, the MCU simulator and the phone program's stand-in as real
// processes: what the MCU's log and the phone program's log show.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "../e2e_support/device_processes.h"
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Bin;
using e2e::Program;
using e2e::WaitUntil;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HomeNotificationsEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-home-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    // Links stay links: the stand-in then writes its log under its own name.
    fs::copy(HU_DEVICE_IMAGE_DIR, m_dir / "device", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directories(m_dir / "log");
    m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desktop").string(),
             "HU_LOG=" + (m_dir / "log").string()};

    m_server = std::make_unique<Program>(Bin("winserver"), std::vector<std::string>{"--display", "none"}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return hu::testing::DesktopListening(m_dir / "desktop" / "socket"); }));
    m_mcu = std::make_unique<Program>(Bin("mcusim"), std::vector<std::string>{"--log", McuLog().string()}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "device" / "dev" / "mcusim.sock"); }));
    m_shell = std::make_unique<Program>(Bin("Orvane"), std::vector<std::string>{}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(McuLog()).find("< 55 02 10 01 ED") != std::string::npos; }))
        << "the shell polls the MCU";
    // The shell starts the phone program at its start; started here too, one copy runs.
    m_phone = std::make_unique<Program>(PhoneProgram(), std::vector<std::string>{}, PhoneEnv("Kestrom", "hide"));
    ASSERT_TRUE(WaitUntil([&] { return WindowOf("Kestrom").has_value(); }));
  }
  void TearDown() override {
    hu::testing::EndProgramsOfTheDevice(m_dir / "device");
    m_impostor.reset();
    m_phone.reset();
    m_shell.reset();
    m_mcu.reset();
    m_server.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  fs::path McuLog() const { return m_dir / "mcu.log"; }
  std::string PhoneLog() const { return ReadFile(m_dir / "log" / "kestrom-sim.log"); }
  std::string PhoneProgram() const { return (m_dir / "device" / "ResidentFlash2" / "app" / "Kestrom.exe").string(); }
  std::vector<std::string> PhoneEnv(const std::string& name, const std::string& commandLine) const {
    std::vector<std::string> env = m_env;
    env.push_back("HU_MODULE=\\ResidentFlash2\\app\\" + name + ".exe");
    env.push_back("HU_COMMAND_LINE=" + commandLine);
    return env;
  }
  int Run(const char* tool, std::vector<std::string> args, const std::string& output = "/dev/null") {
    return Program(Bin(tool), std::move(args), m_env, output).Wait();
  }
  // The window server's list: "HWND PID "CLASS" "TITLE" ..." a line.
  std::vector<std::string> WindowLines() {
    const std::string list = (m_dir / "windows.txt").string();
    Run("winctl", {"windows"}, list);
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(list));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // The window whose title is the name.
  std::optional<std::string> WindowOf(const std::string& title) {
    for (const std::string& line : WindowLines())
      if (line.find("\"" + title + "\"") != std::string::npos) return line.substr(0, line.find(' '));
    return std::nullopt;
  }
  // Frames the shell wrote to the MCU from a count of log lines on.
  size_t McuLogSize() { return ReadFile(McuLog()).size(); }
  bool McuGot(const std::string& frame, size_t from = 0) {
    return ReadFile(McuLog()).find("< " + frame, from) != std::string::npos;
  }
  bool PhoneGot(const std::string& line, size_t count = 1) {
    const std::string log = PhoneLog();
    size_t seen = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++seen;
    return seen >= count;
  }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::unique_ptr<Program> m_server, m_mcu, m_shell, m_phone, m_impostor;
};

TEST_F(HomeNotificationsEndToEnd, PowerOffDisconnectsThePhoneThenSendsTheTimeTwoSecondsLaterEachTime) {
  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const size_t from = McuLogSize();
    ASSERT_EQ(Run("mcusim", {"ctl", "power", "off"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] MSG_HOME_TO_BT_DISCONNECT 0", round); }));
    const auto disconnected = Clock::now();
    EXPECT_FALSE(McuGot("55 09 10 04", from)) << "the phone program disconnects first";
    ASSERT_TRUE(WaitUntil([&] { return McuGot("55 09 10 04", from); }));
    // The wait is exactly 2 s on the shell's clock (the in-process tests); seen from here the
    // trace shows up some time after it is written, so the gap looks shorter, never longer.
    EXPECT_GE(Clock::now() - disconnected, std::chrono::milliseconds(1500));
  }
}

TEST_F(HomeNotificationsEndToEnd, ReverseGearReachesEveryProgramsWindows) {
  ASSERT_EQ(Run("mcusim", {"ctl", "reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_MCU_BACKSIGHT 1"); }));
  // The shell's own window took it too: it told every screen that the reverse gear engaged.
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_USER_BACKSIGHT"); }));
  ASSERT_EQ(Run("mcusim", {"ctl", "reverse", "off"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_MCU_BACKSIGHT 0"); }));
  ASSERT_EQ(Run("mcusim", {"ctl", "reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneGot("[KESTROM-SIM] WM_USER_BACKSIGHT", 2); }));
}

TEST_F(HomeNotificationsEndToEnd, PhoneRecordsCountOnlyFromThePhoneProgramAndWholeRecords) {
  const auto send = [&](const std::string& window, const std::string& wParam, const std::string& lParam) {
    ASSERT_EQ(Run("winctl", {"post", window, "KESTROM_SIM_SEND", wParam, lParam}), 0);
  };
  const std::string phone = *WindowOf("Kestrom");
  // Another program with the same records: a window of a program that is not the phone program.
  m_impostor = std::make_unique<Program>(PhoneProgram(), std::vector<std::string>{}, PhoneEnv("Impostor", "hide"));
  ASSERT_TRUE(WaitUntil([&] { return WindowOf("Impostor").has_value(); }));
  const std::string impostor = *WindowOf("Impostor");

  size_t from = McuLogSize();
  send(impostor, "7", "0");                       // CONNECT, from another program
  send(phone, std::to_string(52 << 8 | 7), "0");  // CONNECT, one byte short
  send(phone, "3", "5551234");                    // DIAL with its number
  ASSERT_TRUE(WaitUntil([&] { return McuGot("55 0A 10 02 20 35 35 35 31 32 33 34", from); }));
  const std::string log = ReadFile(McuLog()).substr(from);
  EXPECT_EQ(log.find("< 55 03 10 02 01"), std::string::npos) << "no connection was taken";
  EXPECT_NE(log.find("< 55 03 10 02 03 E8"), std::string::npos);
  EXPECT_NE(log.find("> 55 03 10 08 03"), std::string::npos) << "the MCU echoed the dialling";

  from = McuLogSize();
  send(phone, "12", "0x02BC0064");  // MCUPOINT released at (700, 100)
  ASSERT_TRUE(WaitUntil([&] { return McuGot("55 07 10 0E 02 BC 00 64 00", from); }));
}

}  // namespace
