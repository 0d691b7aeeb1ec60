// The home screen: how long the shell takes from its start to the first composed frame of the
// launcher (window server and MCU simulator already running), and how many frames a page slide
// delivers to the overlay per second, against the slide's own pace of one frame per step.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HomeDlg.h"
#include "device_processes.h"
#include "Plavex.h"
#include "hu/device_path.h"
#include "hu/screen.h"
#include "main_skin.h"
#include "skin_doc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::Bin;
using bench::End;
using bench::EndProgramsStartedFrom;
using bench::Spawn;

int g_flips = 0;

}  // namespace

// Counts the frames the shell hands to the overlay library, then lets the library flip them.
extern "C" unsigned FilpOverlayFrame(void) {
  ++g_flips;
  static const auto library = reinterpret_cast<unsigned (*)()>(dlsym(RTLD_NEXT, "FilpOverlayFrame"));
  return library ? library() : 1;
}

namespace {

int Run(const std::string& path, std::vector<std::string> args, const std::vector<std::string>& env) {
  const pid_t pid = Spawn(path, std::move(args), env);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
  fs::copy(HU_DEVICE_IMAGE_DIR, dir / "device", fs::copy_options::recursive);
  hu::SetDeviceRoot((dir / "device").string());
  HBITMAP radioBitmap = SHLoadDIBitmap(u"\\ResidentFlash2\\app\\UI800480\\main\\radio_up.bmp");
  const hu::Surface radio = hu::gdi::BitmapSurface(radioBitmap);
  DeleteObject(radioBitmap);
  const std::vector<std::string> env = {"HU_ROOT=" + (dir / "device").string(), "HU_DESKTOP=" + (dir / "desk").string()};
  const std::string shotFile = (dir / "shot.png").string();
  bool reached = true;

  for (auto _ : state) {
    state.PauseTiming();
    const pid_t server = Spawn(Bin("winserver"), {"--display", "none"}, env);
    while (!fs::exists(dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t mcu = Spawn(Bin("mcusim"), {}, env);
    while (!fs::exists(dir / "device" / "dev" / "mcusim.sock")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const pid_t orvane = Spawn(Bin("Orvane"), {}, env);
    reached = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      if (Run(Bin("winctl"), {"shot", shotFile}, env) == 0) {
        const auto shot = hu::screen::ReadPng(shotFile);
        if (shot && LauncherShown(*shot, radio)) {
          reached = true;
          break;
        }
      }
    }

    state.PauseTiming();
    End(orvane);
    EndProgramsStartedFrom(dir / "device");
    End(mcu);
    End(server);
    fs::remove_all(dir / "desk");
    state.ResumeTiming();
    if (!reached) break;
  }
  fs::remove_all(dir);
  if (!reached) state.SkipWithError("the launcher never showed (the main window's mode switch or timers missing?)");
}
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One adjacent page slide (34 frames) or a jump between the outer pages (52 frames), in-process
// on the device image's skin.
void BM_PageSlide(benchmark::State& state) {
  hu::SetDeviceRoot(HU_DEVICE_IMAGE_DIR);
  LoadSkinDoc("\\ResidentFlash2\\app\\UI800480\\uiconfig.xml");
  g_pMainSkin = new CMainSkin(SkinDocRoot());
  g_bHomeEntered = TRUE;
  auto* home = new CHomeDlg();
  home->Create(102);
  home->m_nMode = 1;
  const bool jump = state.range(0) != 0;
  const UINT there = jump ? 10021 : 10020;
  g_flips = 0;
  bool out = true;
  for (auto _ : state) {
    home->SendMessage(WM_COMMAND, out ? there : 10019);
    out = !out;
  }
  state.counters["frames/slide"] = static_cast<double>(g_flips) / static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(g_flips), benchmark::Counter::kIsRate);
  home->DestroyWindow();
  FreeSkinButtons(home->m_arrButtons);
  delete home;
  DeleteSkinRecord(g_pMainSkin);
}
BENCHMARK(BM_PageSlide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
