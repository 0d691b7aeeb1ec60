// The idle unit: how often the window server, the shell and the phone program it started wake up
// each second once the home screen stands and nothing happens, counted as the context switches
// of all their threads (/proc/PID/task/*/status) over a few seconds. The programs' own timers
// wake them as on the device; the rest is the platform's.
#include "anchors.h"
#include "bench_run.h"
#include "platform/testing/build_tree.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/device_programs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Bin;
using e2e::Program;
using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

std::string NameOf(pid_t pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  return name;
}

// The phone program the shell started on the device copy; 0 until it runs.
pid_t PhoneProgram(const fs::path& device) {
  for (pid_t pid : hu::testing::ProcessesWith("HU_ROOT=" + device.string()))
    if (NameOf(pid).rfind("Kestrom", 0) == 0) return pid;  // Kestrom.exe
  return 0;
}

void BM_IdleUnitWakeUps(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("hu-idle-bench-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(hu::testing::DeviceImage(), dir / "device", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::vector<std::string> env = {"HU_ROOT=" + (dir / "device").string(),
                                        "HU_DESKTOP=" + (dir / "desk").string()};
  auto server = std::make_unique<Program>(Bin("winserver"), Args{"--display", "none"}, env);
  while (!fs::exists(dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto mcu = std::make_unique<Program>(Bin("mcusim"), Args{}, env);
  while (!fs::exists(dir / "device" / "dev" / "mcusim.sock")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto orvane = std::make_unique<Program>(Bin("Orvane"), Args{}, env);
  pid_t phone = 0;
  for (const auto start = Clock::now(); !phone && Clock::now() - start < std::chrono::seconds(20);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    phone = PhoneProgram(dir / "device");
  }
  // The start's work (first paints, the phone program's set-up, the first status exchanges) is over.
  std::this_thread::sleep_for(std::chrono::seconds(4));

  const std::vector<std::pair<std::string, pid_t>> unit = {
      {"server", server->Pid()}, {"shell", orvane->Pid()}, {"phone", phone}};
  constexpr double kSeconds = 5;
  std::vector<double> perSecond(unit.size());
  for (auto _ : state) {
    std::vector<long> before;
    for (const auto& [name, pid] : unit) before.push_back(bench::ContextSwitches(pid));
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    for (size_t i = 0; i < unit.size(); ++i)
      perSecond[i] = static_cast<double>(bench::ContextSwitches(unit[i].second) - before[i]) / kSeconds;
  }
  double total = 0;
  for (size_t i = 0; i < unit.size(); ++i) {
    state.counters[unit[i].first + "_per_s"] = perSecond[i];
    total += perSecond[i];
  }
  state.counters["wakeups_per_s"] = total;

  orvane.reset();
  hu::testing::EndProgramsOfTheDevice(dir / "device");
  mcu.reset();
  server.reset();
  fs::remove_all(dir);
  if (!phone) state.SkipWithError("the shell never started the phone program");
}
BENCHMARK(BM_IdleUnitWakeUps)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

const bench::Goals goals{{"BM_IdleUnitWakeUps", "wakeups_per_s", 18}};

}  // namespace
