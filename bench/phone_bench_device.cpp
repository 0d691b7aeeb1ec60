/*
 * Brings up a head unit as separate processes in a temporary folder of its own and follows what
 * the shell sends by reading the MCU simulator's log. The constructor starts each program once the
 * one it depends on has made its socket, and the destructor stops them in reverse. Waiting for a
 * frame and counting frames both go through ReadLines, which shares one file offset, one text
 * buffer and one counter, so a line taken by one call is gone for the next.
 */
#include "phone_bench_device.h"

#include "platform/testing/build_tree.h"
#include "shell/testing/device_programs.h"
#include "sim/bt/common/ControlSocket.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

// As logged: 55, the length 03, three bytes, then the checksum that brings the sum after 55 to
// zero (03+10+02+01 = 16, and 100-16 = EA, in hex).
constexpr const char* kConnectFrame = "< 55 03 10 02 01 EA";

// A file that doesn't exist yet reads as empty and gives false, so this can be polled before the
// log is made.
bool FileHas(const fs::path& file, const std::string& text) {
  std::stringstream content;
  content << std::ifstream(file).rdbuf();
  return content.str().find(text) != std::string::npos;
}

}  // namespace

std::string BuildPart(const std::string& part) {
  const char* build = std::getenv("HU_BENCH_BUILD");
  if (build && *build) return std::string(build) + "/" + part;
  return (hu::testing::BuildFolder() / part).string();
}

PhoneBenchDevice::PhoneBenchDevice(const std::string& name, bool connect)
    : m_dir(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
  fs::remove_all(m_dir);
  fs::create_directories(m_dir / "log");
  fs::copy(BuildPart("device"), m_dir / "device", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::ofstream(m_dir / "phone.phone") << "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\n"
                                          "profiles = hfp hsp a2dp avrcp dun\npaired = yes\n";
  const std::vector<std::string>& env =
      m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desk").string(),
               "HU_LOG=" + (m_dir / "log").string(), "BTSIM_SCENARIO=" + (m_dir / "phone.phone").string()};
  // The simulator logs only to a regular file, read here as it grows (its end read again every
  // millisecond).
  const fs::path log = m_dir / "mcu.log";
  // Made empty before the simulator starts, so that the open below finds it.
  std::ofstream{log};
  m_log = open(log.c_str(), O_RDONLY);

  m_server = std::make_unique<e2e::Program>(BuildPart("bin/winserver"), Args{"--display", "none"}, env);
  while (!fs::exists(m_dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  m_mcu = std::make_unique<e2e::Program>(BuildPart("bin/mcusim"), Args{"--log", log.string()}, env);
  while (!fs::exists(m_dir / "device" / "dev" / "mcusim.sock"))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  m_orvane = std::make_unique<e2e::Program>(BuildPart("bin/Orvane"), Args{}, env);
  const auto started = Clock::now();
  // After 20 s the start goes on regardless; a link that then fails to come up shows in
  // m_connected.
  while (!FileHas(m_dir / "log" / "btsim.log", "cnf BM_SETMODE") && Clock::now() - started < std::chrono::seconds(20))
    ReadLines(std::chrono::milliseconds(20), {});  // keeps up with the log meanwhile
  // The frame is waited for only if the stack answers "ok"; otherwise m_connected stays false
  // without the 20 s wait.
  if (connect) m_connected = Control("connect hfp").rfind("ok", 0) == 0 && WaitForFrame(kConnectFrame);
}

PhoneBenchDevice::~PhoneBenchDevice() {
  m_orvane.reset();
  // The phone program is the shell's child, not a member here, so it is ended separately, while
  // the window server still runs.
  hu::testing::EndProgramsOfTheDevice(m_dir / "device");
  m_mcu.reset();
  m_server.reset();
  if (m_log >= 0) close(m_log);
  fs::remove_all(m_dir);
}

std::string PhoneBenchDevice::Control(const std::string& line) const {
  return btsim::ControlSocket::Ask((m_dir / "desk" / "btsim.sock").string(), line).value_or("");
}

bool PhoneBenchDevice::WaitForFrame(const std::string& frame, std::chrono::milliseconds deadline) {
  return ReadLines(deadline, frame);
}

int PhoneBenchDevice::TakeShellFrameCount() {
  // A zero wait still reads up to the log's present end; frames that WaitForFrame passed over are
  // in the count too.
  ReadLines(std::chrono::milliseconds(0), {});
  const int count = m_shellFrames;
  m_shellFrames = 0;
  return count;
}

// Reads the log's lines until one that starts with `frame` comes (an empty one: none does) or the wait ends.
bool PhoneBenchDevice::ReadLines(std::chrono::milliseconds wait, const std::string& frame) {
  const auto end = Clock::now() + wait;
  for (;;) {
    for (size_t at; (at = m_text.find('\n')) != std::string::npos;) {
      const std::string timed = m_text.substr(0, at);
      // Without a space, find gives npos, and npos + 1 is 0, so the whole line is kept.
      const std::string line = timed.substr(timed.find(' ') + 1);  // past the line's time
      m_text.erase(0, at + 1);
      if (line.rfind("< ", 0) == 0) ++m_shellFrames;
      // Lines after the match stay in m_text for the next call.
      if (!frame.empty() && line.rfind(frame, 0) == 0) return true;
    }
    // Taken before the read, so the log is looked at once more after the wait has run out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    char buffer[4096];
    const ssize_t n = read(m_log, buffer, sizeof buffer);
    if (n > 0) m_text.append(buffer, static_cast<size_t>(n));
    if (n <= 0) {
      if (left <= 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // at the end of what was written
    }
  }
}

}  // namespace bench
