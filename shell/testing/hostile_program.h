// A hostile program among the device's processes: hu_hostile, which speaks the protocol itself,
// takes every window the server lets it and sends and posts one process every message number
// there is, with odd parameters; and how much memory the process it aimed at holds.
#pragma once

#include "device_processes.h"
#include "hu/desktop_protocol.h"
#include "platform/testing/test_programs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace e2e {

// The resident memory of a process, in kilobytes.
inline long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Runs until the object goes: its windows stay, and it answers what is sent to them.
class HostileProgram {
public:
  HostileProgram(const fs::path& device, const std::vector<std::string>& env, pid_t target)
      : m_report(device / "hostile-report"), m_program(Path(), Args(target), env) {}

  // What it reported once every message went; empty if it ended first. Sixty-five thousand
  // messages take a while under the sanitizers. Meanwhile the test may act as the target's peers
  // would, now and then.
  std::string WaitForReport(const std::function<void()>& meanwhile = {}) {
    hu::testing::WaitFor(
        [&] {
          if (!Report().empty() || !m_program.Running()) return true;
          if (meanwhile) meanwhile();
          return false;
        },
        std::chrono::minutes(4), std::chrono::milliseconds(50));
    return Report();
  }
  // The report of a run in which the target answered every send.
  static std::string AllAnswered() {
    return "windows " + std::to_string(hu::desk::kMaxWindowsPerProgram) + "\nmessages 65534\nunanswered 0\n";
  }

private:
  static std::string Path() { return hu::testing::TestProgram("hu_hostile").string(); }
  // Skipped are the messages whose meaning, on Windows as here, is that the receiver ends: the
  // test would end the target itself. WM_CLOSE: a main window ends its program on it (any
  // window's default is to destroy itself). WM_QUIT: posted, it ends the receiving thread's
  // message loop. Everything else goes, WM_DESTROY and WM_NCDESTROY among them: only the window
  // system makes them.
  static std::vector<std::string> Args(pid_t target) {
    constexpr unsigned kWmClose = 0x0010, kWmQuit = 0x0012;
    return {std::to_string(target), std::to_string(kWmClose), std::to_string(kWmQuit)};
  }
  std::string Report() const {
    std::ifstream in(m_report);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path m_report;
  Program m_program;
};

}  // namespace e2e
