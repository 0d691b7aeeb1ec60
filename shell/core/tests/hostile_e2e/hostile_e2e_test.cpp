// The shell among hostile programs, end to end: the window server, the MCU simulator and the
// shell as real processes, and a program that speaks the protocol itself to send the shell every
// message number there is, with odd parameters, after taking every window the server lets it.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../e2e_support/device_processes.h"
#include "hu/desktop_protocol.h"

namespace {

using e2e::PauseBetweenPresses;
using e2e::WaitUntil;

constexpr UINT kWmClose = 0x0010;
constexpr UINT kWmQuit = 0x0012;

// The messages whose meaning, on Windows as here, is that the receiver ends: the test would end
// the shell itself. WM_CLOSE: the shell's main window ends the shell on it (any window's default
// is to destroy itself). WM_QUIT: posted, it ends the receiving thread's message loop.
// Everything else goes, WM_DESTROY and WM_NCDESTROY among them: only the window system makes them.
const std::vector<std::string> kMeaningEnd = {std::to_string(kWmClose), std::to_string(kWmQuit)};

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class HostileEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    MakeDevice("hu-hostile");
    // Freed memory that the sanitizer's quarantine holds back would count as grown.
    m_env.push_back("ASAN_OPTIONS=quarantine_size_mb=1");
    StartPrograms();
    ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 01") == 1; })) << "the shell reports home";
  }
  std::string Report() {
    std::ifstream in(Device() / "hostile-report");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(HostileEndToEnd, TheShellOutlivesEveryMessageFromAHostileProgramAndStillAnswersTheMcuAndTheFinger) {
  const pid_t shell = m_orvane->Pid();
  const long before = ResidentKb(shell);
  std::vector<std::string> args = {std::to_string(shell)};
  args.insert(args.end(), kMeaningEnd.begin(), kMeaningEnd.end());
  e2e::Program hostile(std::string(HU_BINARY_DIR) + "/tests/programs/hu_hostile", args, m_env);
  // Sixty-five thousand messages take a while under the sanitizers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (Report().empty() && hostile.Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(Report(), "windows " + std::to_string(hu::desk::kMaxWindowsPerProgram) + "\nmessages 65534\nunanswered 0\n");
  ASSERT_TRUE(m_orvane->Running()) << "the shell is still there";
  EXPECT_LT(ResidentKb(shell) - before, 24 * 1024) << "kilobytes the shell grew by";

  // The hostile program's windows are still there: the shell's broadcasts reach them too.
  size_t mark = LogMark();
  ASSERT_EQ(Mode(40), 0);
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 28", mark); })) << "the shell reports the game's mode";
  ASSERT_TRUE(WaitUntil([&] { return Front().title == "Lumora"; })) << "the game it started shows in front";
  mark = LogMark();
  ASSERT_EQ(Mode(1), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 01", mark); })) << "the shell reports home";
  ASSERT_TRUE(WaitUntil([&] { return Front().pid == std::to_string(shell); }))
      << "home in front, not \"" << Front().title << "\" of " << Front().pid;
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(Winctl({"tap", "479", "94"}), 0);  // an icon of the launcher's first row
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 04 10 41", mark); })) << "the icon's key goes to the MCU";
}

}  // namespace
