// A ringing phone as the MCU hears of it: from the stand-in stack's ring, with the caller's
// identification right behind it (outside the phone mode the shell reports a call once the phone
// program can name the caller), to the shell's MCU frame that reports the incoming call, over the real programs (window server, MCU simulator, shell, phone
// program with the stand-in stack). The MCU simulator's frame log is a pipe read as frames come.
// x_condvar: the median over one condition-variable round trip between two threads (anchors.h),
// measured in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "anchors.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/device_programs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using e2e::Bin;
using e2e::Program;
using Args = std::vector<std::string>;

constexpr const char* kIncomingFrame = "< 55 03 10 02 04 E7";
constexpr const char* kHungFrame = "< 55 03 10 02 02 E9";
constexpr const char* kConnectFrame = "< 55 03 10 02 01 EA";

// The MCU simulator's frame log, read line by line from its pipe.
class FrameLog {
public:
  explicit FrameLog(const fs::path& fifo) {
    mkfifo(fifo.c_str(), 0600);
    m_fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~FrameLog() {
    if (m_fd >= 0) close(m_fd);
  }
  // Waits for the frame; false after the deadline.
  bool WaitFor(const std::string& frame, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = Clock::now() + deadline;
    for (;;) {
      for (size_t at; (at = m_text.find('\n')) != std::string::npos;) {
        const std::string timed = m_text.substr(0, at);
        const std::string line = timed.substr(timed.find(' ') + 1);  // past the line's time
        m_text.erase(0, at + 1);
        if (line == frame) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(m_fd, buffer, sizeof buffer);
      if (n > 0) m_text.append(buffer, static_cast<size_t>(n));
      if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no writer yet
    }
  }

private:
  int m_fd = -1;
  std::string m_text;
};

// One line to the stand-in stack's control socket, as `btsim ctl` sends it; its reply.
std::string Control(const fs::path& socketPath, const std::string& line) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = line + "\n";
    (void)!write(fd, request.data(), request.size());
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

bool FileHas(const fs::path& file, const std::string& text) {
  std::stringstream content;
  content << std::ifstream(file).rdbuf();
  return content.str().find(text) != std::string::npos;
}

void BM_RingToIncomingFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("hu-ring-bench-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "log");
  fs::copy(HU_DEVICE_IMAGE_DIR, dir / "device", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::ofstream(dir / "phone.phone") << "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\n"
                                        "profiles = hfp hsp a2dp avrcp dun\npaired = yes\n";
  const std::vector<std::string> env = {"HU_ROOT=" + (dir / "device").string(), "HU_DESKTOP=" + (dir / "desk").string(),
                                        "HU_LOG=" + (dir / "log").string(),
                                        "BTSIM_SCENARIO=" + (dir / "phone.phone").string()};
  const fs::path control = dir / "desk" / "btsim.sock";

  FrameLog frames(dir / "mcu.fifo");
  auto server = std::make_unique<Program>(Bin("winserver"), Args{"--display", "none"}, env);
  while (!fs::exists(dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto mcu = std::make_unique<Program>(Bin("mcusim"), Args{"--log", (dir / "mcu.fifo").string()}, env);
  while (!fs::exists(dir / "device" / "dev" / "mcusim.sock")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto orvane = std::make_unique<Program>(Bin("Orvane"), Args{}, env);
  const auto started = Clock::now();
  while (!FileHas(dir / "log" / "btsim.log", "cnf BM_SETMODE") && Clock::now() - started < std::chrono::seconds(20))
    frames.WaitFor("", std::chrono::milliseconds(20));  // keeps the pipe drained meanwhile
  const bool connected = Control(control, "connect hfp").rfind("ok", 0) == 0 && frames.WaitFor(kConnectFrame);

  std::vector<double> latencies;
  bool reached = connected;
  for (auto _ : state) {
    if (!reached) break;
    const auto start = Clock::now();
    Control(control, "ring 5551234");
    Control(control, "callerid 5551234");
    reached = frames.WaitFor(kIncomingFrame);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    latencies.push_back(seconds);
    Control(control, "remote-hangup");
    reached = reached && frames.WaitFor(kHungFrame);
  }

  orvane.reset();
  hu::testing::EndProgramsOfTheDevice(dir / "device");
  mcu.reset();
  server.reset();
  fs::remove_all(dir);
  if (!reached || latencies.empty()) {
    state.SkipWithError("the incoming call never reached the MCU");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  state.counters["median_ms"] = median * 1000.0;
  state.counters["max_ms"] = latencies.back() * 1000.0;
  state.counters["x_condvar"] = median * 1e9 / bench::CondVarPingPongNs();
}
BENCHMARK(BM_RingToIncomingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
