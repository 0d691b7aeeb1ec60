// The shell among hostile programs, end to end: the window server, the MCU simulator and the
// shell as real processes, and a program that speaks the protocol itself to send the shell every
// message number there is, with odd parameters, after taking every window the server lets it.
#include "shell/core/base/ShellModes.h"
#include "shell/testing/hostile_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::PauseBetweenPresses;
using e2e::ResidentKb;
using e2e::WaitUntil;

class HostileEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    MakeDevice("hu-hostile");
    // Freed memory that the sanitizer's quarantine holds back would count as grown.
    m_env.push_back("ASAN_OPTIONS=quarantine_size_mb=1");
    StartPrograms();
    ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 01") == 1; })) << "the shell reports home";
  }
};

TEST_F(HostileEndToEnd, TheShellOutlivesEveryMessageFromAHostileProgramAndStillAnswersTheMcuAndTheFinger) {
  const pid_t shell = m_orvane->Pid();
  const long before = ResidentKb(shell);
  e2e::HostileProgram hostile(Device(), m_env, shell);
  ASSERT_EQ(hostile.WaitForReport(), e2e::HostileProgram::AllAnswered());
  ASSERT_TRUE(m_orvane->Running()) << "the shell is still there";
  EXPECT_LT(ResidentKb(shell) - before, 24 * 1024) << "kilobytes the shell grew by";

  // The hostile program's windows are still there: the shell's broadcasts reach them too.
  size_t mark = LogMark();
  ASSERT_EQ(Mode(MODE_TILE_GAME), 0);
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 28", mark); })) << "the shell reports the game's mode";
  ASSERT_TRUE(WaitUntil([&] { return Front().title == "Lumora"; })) << "the game it started shows in front";
  mark = LogMark();
  ASSERT_EQ(Mode(MODE_HOME), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 01", mark); })) << "the shell reports home";
  ASSERT_TRUE(WaitUntil([&] { return Front().pid == std::to_string(shell); }))
      << "home in front, not \"" << Front().title << "\" of " << Front().pid;
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(Winctl({"tap", "479", "94"}), 0);  // an icon of the launcher's first row
  EXPECT_TRUE(WaitUntil([&] { return Sent('<', "55 04 10 41", mark); })) << "the icon's key goes to the MCU";
}

}  // namespace
