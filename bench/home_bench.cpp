// The home screen: how long the shell takes from its start to the first composed frame of the
// launcher (window server and MCU simulator already running) beyond the 100 ms that its timer 1
// waits for the first status request, how a page slide meets the display's refreshes (its
// frames, its time, and the refreshes that passed without a new frame), and a mode switch while
// another program is stopped.
#include "anchors.h"
#include "bench_run.h"
#include "desktop_clients.h"
#include "hu/ddraw_device.h"
#include "hu/device_path.h"
#include "hu/screen.h"
#include "libs/plavex/Plavex.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/private_desktop.h"
#include "platform/testing/test_programs.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/device_programs.h"
#include "shell/testing/home_probe.h"
#include "skin/main_skin.h"
#include "skin/skin_doc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <signal.h>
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
std::vector<Clock::time_point> g_flips;  // when each flip of the slide had put its frame on the screen
// The benchmark's own window server, made ahead of the static objects that register messages, so
// that this process links to it as the shell does to the device's. It ends with the process,
// after its link: a program whose server goes while it runs ends at once.
__attribute__((init_priority(101))) hu::testing::PrivateDesktop g_desktop;

// The launcher is on the screen when the radio icon's picture is (skin slot 2 at (404, 24)).
bool LauncherShown(const hu::Surface& shot, const hu::Surface& radio) {
  if (shot.width < 800 || radio.width == 0) return false;
  for (int y = 0; y < radio.height; y += 7)
    for (int x = 0; x < radio.width; x += 7) {
      const uint32_t p = radio.Row(y)[x] & 0xFFFFFF;
      if (p && (shot.Row(24 + y)[404 + x] & 0xFFFFFF) != p) return false;
    }
  return true;
}

void BM_StartToFirstHomeFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("hu-home-bench-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(hu::testing::DeviceImage(), dir / "device", fs::copy_options::recursive);
  hu::SetDeviceRoot((dir / "device").string());
  HBITMAP radioBitmap = SHLoadDIBitmap(u"\\ResidentFlash2\\app\\UI800480\\main\\radio_up.bmp");
  const hu::Surface radio = hu::gdi::BitmapSurface(radioBitmap);
  DeleteObject(radioBitmap);
  const std::vector<std::string> env = {"HU_ROOT=" + (dir / "device").string(),
                                        "HU_DESKTOP=" + (dir / "desk").string()};
  bool reached = true;
  std::vector<double> ms;

  for (auto _ : state) {
    auto server = std::make_unique<Program>(Bin("winserver"), Args{"--display", "none"}, env);
    while (!fs::exists(dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto mcu = std::make_unique<Program>(Bin("mcusim"), Args{}, env);
    while (!fs::exists(dir / "device" / "dev" / "mcusim.sock"))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bench::RawClient camera((dir / "desk" / "socket").string());

    const auto start = Clock::now();
    auto orvane = std::make_unique<Program>(Bin("Orvane"), Args{}, env);
    reached = false;
    while (Clock::now() - start < std::chrono::seconds(10)) {
      hu::desk::ShotAnswer shot;
      if (!camera.Call(hu::desk::Shot{}, shot) || shot.width != hu::screen::kWidth) break;
      hu::Surface frame(shot.width, shot.height);
      std::memcpy(frame.pixels.data(), shot.pixels.data(), std::min(shot.pixels.size(), frame.pixels.size() * 4));
      if (LauncherShown(frame, radio)) {
        reached = true;
        break;
      }
      // A screenshot costs the server a frame's copy: the camera looks every millisecond, not
      // all the time, so that it leaves the shell the machine.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.SetIterationTime(ms.back() / 1000);

    orvane.reset();
    hu::testing::EndProgramsOfTheDevice(dir / "device");
    mcu.reset();
    server.reset();
    fs::remove_all(dir / "desk");
    if (!reached) break;
  }
  fs::remove_all(dir);
  if (!reached) {
    state.SkipWithError("the launcher never showed (the main window's mode switch or timers missing?)");
    return;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["beyond_timer1_ms"] = ms[ms.size() / 2] - 100;
}
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// What waits in this thread's queue, taken as the shell's message loop takes it.
void TakeMessages() {
  for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
}

// The home screen in this process, on the benchmark's window server, as the shell's main window
// makes it.
class HomeInThisProcess {
public:
  HomeInThisProcess() {
    hu::SetDeviceRoot(hu::testing::DeviceImage().string());
    LoadSkinDoc("\\ResidentFlash2\\app\\UI800480\\uiconfig.xml");
    g_pMainSkin = new CMainSkin(SkinDocRoot());
    g_bHomeEntered = TRUE;
    m_home = new CHomeDlg();
    m_home->Create(102);
  }
  ~HomeInThisProcess() {
    // The home screen started the phone program: it ends with the run (the window lets go of
    // its handles as it goes).
    if (const HANDLE phone = Probe().PhoneProgram().hProcess) {
      TerminateProcess(phone, 1);
      WaitForSingleObject(phone, INFINITE);
    }
    m_home->DestroyWindow();
    FreeSkinButtons(Probe().Entries());
    delete m_home;
    DeleteSkinRecord(g_pMainSkin);
  }
  CHomeDlg* operator->() const { return m_home; }
  home_test::HomeProbe Probe() const { return home_test::HomeProbe(*m_home); }

private:
  CHomeDlg* m_home;
};

// One adjacent page slide (34 frames) or a jump between the outer pages (52 frames), drawn by
// the home screen in this process onto the overlay of the benchmark's window server.
void BM_PageSlide(benchmark::State& state) {
  HomeInThisProcess home;
  home->OnMenuCommand(MODE_HOME);
  hu::ddraw::WatchFlips([](bool flipped) {
    if (flipped) g_flips.push_back(Clock::now());
  });
  const bool jump = state.range(0) != 0;
  const UINT there = jump ? 10021 : 10020;
  const double refreshMs = 1000.0 / 60;
  int frames = 0, late = 0;
  double slidesMs = 0;
  bool out = true;
  for (auto _ : state) {
    // The window's thread takes its messages between slides, as the shell's does between two
    // touches: the phone program that the home screen started sends to it while it starts, and
    // a thread that has not looked for 5 s is hung to it.
    state.PauseTiming();
    TakeMessages();
    state.ResumeTiming();
    g_flips.clear();
    const auto start = Clock::now();
    home->SendMessage(WM_COMMAND, out ? there : 10019);
    slidesMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    out = !out;
    frames += static_cast<int>(g_flips.size());
    // A refresh that passed without a new frame shows as a gap of more than one refresh.
    for (size_t i = 1; i < g_flips.size(); ++i)
      late += std::chrono::duration<double, std::milli>(g_flips[i] - g_flips[i - 1]).count() > 1.5 * refreshMs;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frames/slide"] = frames / iterations;
  state.counters["refreshes/slide"] = slidesMs / iterations / refreshMs;
  state.counters["refreshes_missed/slide"] = late / iterations;
  hu::ddraw::WatchFlips({});
}
BENCHMARK(BM_PageSlide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The MCU's mode command (between two modes that show no screen: each broadcasts to every
// window) while a stopped program holds one top-level window. The first switch after the stop
// waits for it once (first_switch_ms); the later ones skip it (switch_ms, the median), against
// the same switches while it still answered (x_answering) and a stream ping-pong (x_stream,
// x_stream_pinned: the median switch of a block of 5 over a block of 200 stream round trips, in
// alternating blocks, anchors.h; a switch's other end is the phone program that the home screen
// started, the stopped program takes no part once it is skipped).
void BM_ModeSwitchWithAStoppedProgram(benchmark::State& state) {
  HomeInThisProcess home;
  const pid_t stopped = g_desktop.Spawn(
      {hu::testing::TestProgram("hu_winapp").string(), "window", "Stopped", "FF0000", "0", "0", "10", "10"});
  // Its start activates it, which the home screen hears of on this thread.
  while (!FindWindowW(nullptr, u"Stopped")) {
    TakeMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  int mode = 9;
  auto switchMs = [&] {
    mode = mode == 9 ? 10 : 9;
    const auto start = Clock::now();
    home->OnMenuCommand(mode);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  auto medianMs = [&](int count) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) ms.push_back(switchMs());
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  const double answeringMs = medianMs(21);
  kill(stopped, SIGSTOP);
  state.counters["first_switch_ms"] = switchMs();
  const double stoppedMs = medianMs(21);
  state.counters["switch_ms"] = stoppedMs;
  state.counters["x_answering"] = stoppedMs / answeringMs;
  std::vector<pid_t> ends;
  const PROCESS_INFORMATION& phone = home.Probe().PhoneProgram();
  if (phone.hProcess) ends.push_back(static_cast<pid_t>(phone.dwProcessId));
  const bench::RoundTrips switches{[&] { return medianMs(5) * 1e6; }, ends};
  const bench::RoundTrips pings{[] { return bench::StreamPingPongNs(200); }, {bench::StreamEchoProcess()}};
  const bench::Comparison free = bench::Compare(switches, pings);
  const bench::Comparison pinned = bench::ComparePinned(switches, pings);
  for (auto _ : state) switchMs();
  bench::Report(state, "x_stream", free, pinned);
  kill(stopped, SIGKILL);
}
BENCHMARK(BM_ModeSwitchWithAStoppedProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

const bench::Goals goals{{"BM_ModeSwitchWithAStoppedProgram", "switch_ms", 100}};

}  // namespace
