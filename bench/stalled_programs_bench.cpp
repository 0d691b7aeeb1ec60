// The whole unit (window server, MCU simulator, shell, phone program with the stand-in stack) with
// one of its programs stalled, or programs beside it that never answer or answer late; each figure
// is read on the MCU's line (the shell's frames, as the car hears them), in the window list or in
// /proc:
// - shell_stopped: the shell stopped (SIGSTOP) 14 s while the phone connects and, 7 s in, a call
//   rings with its number: from its going on to CONNECT, INCOMING and the number on the line, in
//   that order (`connect_ms`, `incoming_ms`, `number_ms`; goal: each under 1000);
// - phone_stopped: the phone program stopped 15 s while the MCU enters the phone mode: from its
//   going on to its window on top (`front_ms`, goal under 1000);
// - first_switch: the first mode switch (mode command to the shell's mode report) 6 s after the
//   phone program stopped, between two screens' modes (`switch_ms`, goal under 500), and with 16 programs that never
//   answer made just before it (`silent16_switch_ms`, goal at most 5500);
// - late answerers, three incoming calls each, from its ring to its number on the line
//   (`call1_ms`..`call3_ms`; goal: the first at most 6000, the others at most 1000), beside a
//   program that answers every send 9 s late and never catches up (it sleeps in its window
//   procedure: late_answerer), one that answers each send 9 s after it came and catches up between
//   the calls (late_catching_up), and programs that hold the first send they get for ever while
//   they answer everything else: one that answers every probe at once and no send (prober_calls),
//   one whose handler of the first send opens a modal box that nobody closes (modal_box_calls),
//   each with 1 or 16 windows;
// - three mode switches (`switch1_ms`..`switch3_ms`; goal: the first at most 5500, the others at
//   most 500) beside such a prober (prober_switches) or modal box (modal_box_switches), with 1 or
//   16 windows;
// - silent_flood: programs that never read anything (40 of one window, or 1 of 255 windows), while
//   the MCU makes the shell post 20,000 notifications to every window: the shell's growth
//   (`shell_growth_mb`, goal at most 64);
// - clock_flood: 40 programs that asked for the clock and never read, while another one sets the
//   clock as fast as the server answers for 20 s: the window server's growth
//   (`server_growth_mb`, goal at most 40: its 32 MB bound and what its heap keeps beside), with the
//   sets made (`sets`).
// Each figure of a wait stands beside the hung time (`hung_ms`). HU_BENCH_BUILD names another
// build folder whose programs to measure (its winctl, hu_winapp and hu_stalling too); -1 stands for
// a figure that never came (within 60 s).
#include "bench_run.h"
#include "desktop_clients.h"
#include "hu/desktop_link.h"
#include "hu/desktop_protocol.h"
#include "phone_bench_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

constexpr auto kNever = std::chrono::seconds(60);
constexpr const char* kConnect = "< 55 03 10 02 01";
constexpr const char* kIncoming = "< 55 03 10 02 04";
constexpr const char* kHungUp = "< 55 03 10 02 02";

double MsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The number frame of a call from 55500N0 .. as the shell sends it: "35 35 35 ..." per digit.
std::string NumberFrame(const std::string& number) {
  std::string frame = "< 55 0A 10 02 20";
  char hex[4];
  for (char digit : number) {
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(digit));
    frame += hex;
  }
  return frame;
}

// The process of that executable name that `parent` started; 0 while there is none.
pid_t ChildNamed(pid_t parent, const std::string& name) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state, ppid;
    if (!(stat >> pid >> comm >> state >> ppid)) continue;
    // The device starts its programs by their links' names ("Kestrom.exe").
    if (comm.rfind("(" + name, 0) == 0 && ppid == std::to_string(parent)) return std::stoi(pid);
  }
  return 0;
}

pid_t WaitForChild(pid_t parent, const std::string& name) {
  const auto start = Clock::now();
  pid_t pid = 0;
  while (!(pid = ChildNamed(parent, name)) && Clock::now() - start < kNever)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return pid;
}

int Run(const bench::PhoneBenchDevice& device, const std::string& program, const Args& args,
        const std::string& out = {}) {
  return e2e::Program(bench::BuildPart(program), args, device.Env(), out).Wait();
}

int Mode(const bench::PhoneBenchDevice& device, int mode) {
  return Run(device, "bin/mcusim", {"ctl", "mode", std::to_string(mode)});
}

// `winctl windows`: the process of the top visible window, and whether a window of that title is listed.
struct Listing {
  std::string topPid;
  bool hasTitle = false;
};
Listing Windows(const bench::PhoneBenchDevice& device, const std::string& title = {}) {
  const std::string file = (device.Dir() / "windows.txt").string();
  Listing listing;
  if (Run(device, "bin/winctl", {"windows"}, file) != 0) return listing;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string hwnd, pid;
    words >> hwnd >> pid;
    if (!title.empty() && line.find("\"" + title + "\"") != std::string::npos) listing.hasTitle = true;
    if (listing.topPid.empty() && line.find(" visible ") != std::string::npos) listing.topPid = pid;
  }
  return listing;
}

// The build's test program (hu_winapp, hu_stalling) as a program of that name (an executable of its
// own: the window server counts connections by program).
std::string TestProgram(const bench::PhoneBenchDevice& device, const std::string& program, const std::string& name) {
  const fs::path copy = device.Dir() / name;
  fs::copy_file(bench::BuildPart("tests/programs/" + program), copy, fs::copy_options::overwrite_existing);
  return copy.string();
}

// A test program beside the unit, with a window of that name once this returns.
pid_t StartBeside(const bench::PhoneBenchDevice& device, const std::string& program, const Args& args,
                  const std::string& name) {
  Args all = args;
  all.insert(all.begin(), TestProgram(device, program, name));
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = device.Env();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  const auto start = Clock::now();
  while (!Windows(device, name).hasTitle && Clock::now() - start < kNever)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return pid;
}

// Switches to a mode (the AV input's 5, the iPod page's 7: each tells every window to hide first, and
// is reported before its screen shows) until the shell reports it; its time.
double Switch(bench::PhoneBenchDevice& device, int mode) {
  char report[32];
  std::snprintf(report, sizeof report, "< 55 03 10 20 %02X", mode);
  const auto start = Clock::now();
  Mode(device, mode);
  return device.WaitForFrame(report, kNever) ? MsSince(start) : bench::kUnmeasured;
}

// The home screen stands and the shell started the phone program; its process.
pid_t PhoneProgram(bench::PhoneBenchDevice& device) {
  const pid_t phone = WaitForChild(device.ShellPid(), "Kestrom");
  for (int mode : {5, 7, 5, 7}) Switch(device, mode);  // every link made
  return phone;
}

void BM_ShellStopped(benchmark::State& state) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-shell", false);
    WaitForChild(device.ShellPid(), "Kestrom");
    const std::string number = "5559999";
    const auto stop = Clock::now();
    kill(device.ShellPid(), SIGSTOP);
    device.Control("connect hfp");
    std::this_thread::sleep_until(stop + std::chrono::seconds(7));
    device.Control("ring " + number);
    device.Control("callerid " + number);
    std::this_thread::sleep_until(stop + std::chrono::seconds(14));
    device.TakeShellFrameCount();  // nothing comes from a stopped shell
    const auto go = Clock::now();
    kill(device.ShellPid(), SIGCONT);
    state.counters["connect_ms"] = device.WaitForFrame(kConnect, kNever) ? MsSince(go) : bench::kUnmeasured;
    state.counters["incoming_ms"] = device.WaitForFrame(kIncoming, kNever) ? MsSince(go) : bench::kUnmeasured;
    state.counters["number_ms"] = device.WaitForFrame(NumberFrame(number), kNever) ? MsSince(go) : bench::kUnmeasured;
    state.SetIterationTime(MsSince(stop) / 1000);
  }
}
BENCHMARK(BM_ShellStopped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PhoneProgramStopped(benchmark::State& state) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-phone", false);
    const pid_t phone = PhoneProgram(device);
    if (phone <= 0) return state.SkipWithError("the shell never started the phone program");
    const auto stop = Clock::now();
    kill(phone, SIGSTOP);
    Mode(device, 4);
    std::this_thread::sleep_until(stop + std::chrono::seconds(15));
    const auto go = Clock::now();
    kill(phone, SIGCONT);
    double frontMs = bench::kUnmeasured;
    while (Clock::now() - go < kNever) {
      if (Windows(device).topPid == std::to_string(phone)) {
        frontMs = MsSince(go);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state.counters["front_ms"] = frontMs;
    state.SetIterationTime(MsSince(stop) / 1000);
  }
}
BENCHMARK(BM_PhoneProgramStopped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FirstSwitch(benchmark::State& state) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-switch", false);
    const pid_t phone = PhoneProgram(device);
    if (phone <= 0) return state.SkipWithError("the shell never started the phone program");
    kill(phone, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const auto start = Clock::now();
    state.counters["switch_ms"] = Switch(device, 5);
    kill(phone, SIGCONT);
    Switch(device, 7);

    std::vector<pid_t> silent;
    for (int i = 0; i < 16; ++i) {
      const std::string name = "Silent" + std::to_string(i);
      silent.push_back(StartBeside(device, "hu_winapp", {"window", name, "000000", "0", "0", "1", "1"}, name));
      if (silent.back() > 0) kill(silent.back(), SIGSTOP);
    }
    state.counters["silent16_switch_ms"] = Switch(device, 5);
    for (pid_t pid : silent)
      if (pid > 0) kill(pid, SIGKILL);
    state.SetIterationTime(MsSince(start) / 1000);
  }
}
BENCHMARK(BM_FirstSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Three incoming calls beside a program of the kind given (`program`, its arguments; its window's
// name second), each from its ring to its number on the line.
void ThreeCalls(benchmark::State& state, const std::string& program, const Args& args) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-calls");
    if (!device.Connected()) return state.SkipWithError("the phone never connected");
    const pid_t beside = StartBeside(device, program, args, args.at(1));
    const auto start = Clock::now();
    for (int call = 1; call <= 3; ++call) {
      const std::string number = "555000" + std::to_string(call);
      const auto ring = Clock::now();
      device.Control("ring " + number);
      device.Control("callerid " + number);
      state.counters["call" + std::to_string(call) + "_ms"] =
          device.WaitForFrame(NumberFrame(number), kNever) ? MsSince(ring) : bench::kUnmeasured;
      device.Control("remote-hangup");
      device.WaitForFrame(kHungUp, kNever);
    }
    if (beside > 0) kill(beside, SIGKILL);
    state.counters["hung_ms"] = hu::desk::kHungMs;
    state.SetIterationTime(MsSince(start) / 1000);
  }
}

void BM_LateAnswerer(benchmark::State& state) { ThreeCalls(state, "hu_winapp", {"late", "Late", "9000"}); }
BENCHMARK(BM_LateAnswerer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LateCatchingUp(benchmark::State& state) { ThreeCalls(state, "hu_stalling", {"late", "Late", "9000"}); }
BENCHMARK(BM_LateCatchingUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A program that holds the first send it gets for ever, with state.range(0) windows: one that
// answers every probe at once and no send, or one whose handler opens a modal box nobody closes.
Args Prober(const benchmark::State& state) { return {"prober", "Prober", std::to_string(state.range(0))}; }
Args ModalBox(const benchmark::State& state) { return {"modal", "Modal", std::to_string(state.range(0))}; }

void BM_ProberCalls(benchmark::State& state) { ThreeCalls(state, "hu_stalling", Prober(state)); }
BENCHMARK(BM_ProberCalls)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ModalBoxCalls(benchmark::State& state) { ThreeCalls(state, "hu_winapp", ModalBox(state)); }
BENCHMARK(BM_ModalBoxCalls)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Three mode switches beside a program of the kind given (`program`, its arguments; its window's
// name second).
void ThreeSwitches(benchmark::State& state, const std::string& program, const Args& args) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-switches", false);
    if (PhoneProgram(device) <= 0) return state.SkipWithError("the shell never started the phone program");
    const pid_t beside = StartBeside(device, program, args, args.at(1));
    const auto start = Clock::now();
    int mode = 5;
    for (int i = 1; i <= 3; ++i, mode = mode == 5 ? 7 : 5)
      state.counters["switch" + std::to_string(i) + "_ms"] = Switch(device, mode);
    if (beside > 0) kill(beside, SIGKILL);
    state.counters["hung_ms"] = hu::desk::kHungMs;
    state.SetIterationTime(MsSince(start) / 1000);
  }
}

void BM_ProberSwitches(benchmark::State& state) { ThreeSwitches(state, "hu_stalling", Prober(state)); }
BENCHMARK(BM_ProberSwitches)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ModalBoxSwitches(benchmark::State& state) { ThreeSwitches(state, "hu_winapp", ModalBox(state)); }
BENCHMARK(BM_ModalBoxSwitches)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A process's resident memory (kB), from /proc.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The MCU's notification frames, each posted by the shell to every window: `count` of them, in
// lines of `mcusim ctl frame` that fit its control line.
void Notifications(const bench::PhoneBenchDevice& device, int count) {
  constexpr int kPerLine = 200;
  constexpr const char* kInfo = "55 03 10 01 00 EC";  // the MCU's first information frame
  for (int sent = 0; sent < count; sent += kPerLine) {
    Args line{"ctl", "frame"};
    for (int i = 0; i < kPerLine; ++i) line.push_back(kInfo);
    Run(device, "bin/mcusim", line);
  }
}

// state.range(0) programs of state.range(1) windows each that never read.
void BM_SilentFlood(benchmark::State& state) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-flood", false);
    if (PhoneProgram(device) <= 0) return state.SkipWithError("the shell never started the phone program");
    std::vector<pid_t> deaf;
    for (int i = 0; i < state.range(0); ++i) {
      const std::string name = "Deaf" + std::to_string(i);
      deaf.push_back(StartBeside(device, "hu_stalling", {"deaf", name, std::to_string(state.range(1))}, name));
    }
    const long before = ResidentKb(device.ShellPid());
    const auto start = Clock::now();
    Notifications(device, 20000);
    Switch(device, 7);  // the shell has taken every frame before it
    const long after = ResidentKb(device.ShellPid());
    for (pid_t pid : deaf)
      if (pid > 0) kill(pid, SIGKILL);
    state.counters["shell_growth_mb"] = before < 0 || after < 0 ? bench::kUnmeasured : (after - before) / 1024.0;
    state.counters["shell_before_mb"] = before / 1024.0;
    state.SetIterationTime(MsSince(start) / 1000);
  }
}
BENCHMARK(BM_SilentFlood)->Args({40, 1})->Args({1, 255})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Sets the device's clock, each set answered before the next, for that long; the sets made. The
// setter hears of every change too: what comes before each answer is read and let go.
long SetTheClock(const bench::PhoneBenchDevice& device, std::chrono::seconds during) {
  bench::RawClient setter((device.Dir() / "desk" / "socket").string());
  if (!setter.Connected()) return -1;
  long sets = 0;
  hu::desk::FrameHeader header;
  std::vector<uint8_t> body;
  for (const auto end = Clock::now() + during; Clock::now() < end; ++sets) {
    setter.Write(hu::desk::Frame(hu::desk::SetClockOffset{sets % 1000}, 1));
    do {
      if (!setter.ReadAnswer(header, body)) return -1;
    } while (header.op != static_cast<uint16_t>(hu::desk::Ack::kOp));
  }
  return sets;
}

void BM_ClockFlood(benchmark::State& state) {
  for (auto _ : state) {
    bench::PhoneBenchDevice device("hu-stalled-clock", false);
    if (PhoneProgram(device) <= 0) return state.SkipWithError("the shell never started the phone program");
    std::vector<pid_t> deaf;
    for (int i = 0; i < 40; ++i) {
      const std::string name = "Deaf" + std::to_string(i);
      deaf.push_back(StartBeside(device, "hu_stalling", {"deaf-clock", name}, name));
    }
    const long before = ResidentKb(device.ServerPid());
    const auto start = Clock::now();
    const long sets = SetTheClock(device, std::chrono::seconds(20));
    const long after = ResidentKb(device.ServerPid());
    for (pid_t pid : deaf)
      if (pid > 0) kill(pid, SIGKILL);
    state.counters["server_growth_mb"] =
        before < 0 || after < 0 || sets < 0 ? bench::kUnmeasured : (after - before) / 1024.0;
    state.counters["server_before_mb"] = before / 1024.0;
    state.counters["sets"] = static_cast<double>(sets);
    state.SetIterationTime(MsSince(start) / 1000);
  }
}
BENCHMARK(BM_ClockFlood)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The goals above, each bound ("under" as "at most") a figure's largest value within it.
// clang-format off
const bench::Goals goals{
    {"BM_ShellStopped",        "connect_ms",         1000},
    {"BM_ShellStopped",        "incoming_ms",        1000},
    {"BM_ShellStopped",        "number_ms",          1000},
    {"BM_PhoneProgramStopped", "front_ms",           1000},
    {"BM_FirstSwitch",         "switch_ms",          500},
    {"BM_FirstSwitch",         "silent16_switch_ms", 5500},
    {"BM_LateAnswerer",        "call1_ms",           6000},
    {"BM_LateAnswerer",        "call2_ms",           1000},
    {"BM_LateAnswerer",        "call3_ms",           1000},
    {"BM_LateCatchingUp",      "call1_ms",           6000},
    {"BM_LateCatchingUp",      "call2_ms",           1000},
    {"BM_LateCatchingUp",      "call3_ms",           1000},
    {"BM_ProberCalls/1",       "call1_ms",           6000},
    {"BM_ProberCalls/1",       "call2_ms",           1000},
    {"BM_ProberCalls/1",       "call3_ms",           1000},
    {"BM_ProberCalls/16",      "call1_ms",           6000},
    {"BM_ProberCalls/16",      "call2_ms",           1000},
    {"BM_ProberCalls/16",      "call3_ms",           1000},
    {"BM_ModalBoxCalls/1",     "call1_ms",           6000},
    {"BM_ModalBoxCalls/1",     "call2_ms",           1000},
    {"BM_ModalBoxCalls/1",     "call3_ms",           1000},
    {"BM_ModalBoxCalls/16",    "call1_ms",           6000},
    {"BM_ModalBoxCalls/16",    "call2_ms",           1000},
    {"BM_ModalBoxCalls/16",    "call3_ms",           1000},
    {"BM_ProberSwitches/1",    "switch1_ms",         5500},
    {"BM_ProberSwitches/1",    "switch2_ms",         500},
    {"BM_ProberSwitches/1",    "switch3_ms",         500},
    {"BM_ProberSwitches/16",   "switch1_ms",         5500},
    {"BM_ProberSwitches/16",   "switch2_ms",         500},
    {"BM_ProberSwitches/16",   "switch3_ms",         500},
    {"BM_ModalBoxSwitches/1",  "switch1_ms",         5500},
    {"BM_ModalBoxSwitches/1",  "switch2_ms",         500},
    {"BM_ModalBoxSwitches/1",  "switch3_ms",         500},
    {"BM_ModalBoxSwitches/16", "switch1_ms",         5500},
    {"BM_ModalBoxSwitches/16", "switch2_ms",         500},
    {"BM_ModalBoxSwitches/16", "switch3_ms",         500},
    {"BM_SilentFlood/40/1",    "shell_growth_mb",    64},
    {"BM_SilentFlood/1/255",   "shell_growth_mb",    64},
    {"BM_ClockFlood",          "server_growth_mb",   40},
};
// clang-format on

}  // namespace
