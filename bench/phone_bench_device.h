// The head unit with the stand-in phone connected over hands-free, as real processes for the
// phone benchmarks (window server, MCU simulator, shell, the phone program it starts): the MCU
// simulator's frame log read as it grows, and lines to the stand-in stack's control socket as
// `btsim ctl` sends them.
#pragma once

#include "shell/testing/device_processes.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The unit's programs and device image of a build: this one's, or the build folder that
// HU_BENCH_BUILD names (to measure another build's programs with the same benchmark).
std::string BuildPart(const std::string& part);

class PhoneBenchDevice {
public:
  // Starts the programs in a fresh folder named after `name`, with a paired phone that connects
  // unless told not to (then it waits for `connect hfp`).
  explicit PhoneBenchDevice(const std::string& name, bool connect = true);
  ~PhoneBenchDevice();
  PhoneBenchDevice(const PhoneBenchDevice&) = delete;
  PhoneBenchDevice& operator=(const PhoneBenchDevice&) = delete;

  // The hands-free link came up and the shell reported it to the MCU.
  bool Connected() const { return m_connected; }
  // One line to the stand-in stack; its reply.
  std::string Control(const std::string& line) const;
  // Waits for a shell's frame that starts with `frame` ("< 55 03 10 02 04 E7"); false after the
  // deadline.
  bool WaitForFrame(const std::string& frame, std::chrono::milliseconds deadline = std::chrono::seconds(20));
  // The shell's frames read from the log since the last call; the log is drained meanwhile.
  int TakeShellFrameCount();
  const std::filesystem::path& Dir() const { return m_dir; }
  const std::vector<std::string>& Env() const { return m_env; }
  pid_t ShellPid() const { return m_orvane->Pid(); }
  pid_t ServerPid() const { return m_server->Pid(); }

private:
  bool ReadLines(std::chrono::milliseconds wait, const std::string& frame);

  std::filesystem::path m_dir;
  std::vector<std::string> m_env;
  int m_log = -1;
  std::string m_text;
  int m_shellFrames = 0;
  bool m_connected = false;
  std::unique_ptr<e2e::Program> m_server, m_mcu, m_orvane;
};

}  // namespace bench
