// Entering a screen from home, as the panel shows it: the window server, the MCU simulator and the
// shell as real processes, the MCU switching modes (`mcusim ctl mode N`), and a camera of the
// benchmark's own that takes every composed frame (a screenshot asked while a change waits is
// answered at the refresh that shows it).
// - radio entry (mode 2): the distinct frames from the first change to the finished screen, the
//   slide-in's widths among them; the anchor is the display refreshes the entry spans, measured
//   in the same run (`frames_per_refresh`: 1 when every refresh of the entry shows a new frame).
// - settings entry (mode 11), 8 entries: the frames wholly black (a window composed before its
//   first paint), against all the frames the entries showed.
#include "desktop_clients.h"
#include "hu/screen.h"
#include "platform/testing/build_tree.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/device_programs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using e2e::Bin;
using e2e::Program;
using Args = std::vector<std::string>;

constexpr double kRefreshMs = 1000.0 / 60;
// The screen has finished when it shows no new frame for this long: shorter than the half second
// at which the screens' clocks and icons blink.
constexpr auto kRest = std::chrono::milliseconds(250);
// An entry starts with a change of at least a twentieth of the screen.
constexpr size_t kEntryPixels = hu::screen::kWidth * hu::screen::kHeight / 20;
// A screen that never rests (an animation) is filmed this long at most.
constexpr auto kLongest = std::chrono::seconds(8);

// A frame of 0x00RRGGBB words (little-endian) whose every pixel is black.
bool Black(const std::vector<uint8_t>& frame) {
  for (size_t i = 0; i < frame.size(); ++i)
    if (i % 4 != 3 && frame[i]) return false;
  return true;
}

size_t ChangedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t changed = 0;
  for (size_t i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4) changed += std::memcmp(&a[i], &b[i], 3) != 0;
  return changed;
}

// What a mode switch showed, from its first change to the finished screen.
struct Entry {
  int frames = 0;  // distinct composed frames
  int black = 0;   // of them, wholly black
  double spanMs = 0;
};

// The head unit on a copy of the device image, at home once it has started.
class Device {
public:
  Device() : m_dir(fs::temp_directory_path() / ("hu-entry-bench-" + std::to_string(getpid()))) {
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    fs::copy(hu::testing::DeviceImage(), m_dir / "device",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desk").string()};
    m_server = std::make_unique<Program>(Bin("winserver"), Args{"--display", "none"}, m_env);
    while (!fs::exists(m_dir / "desk" / "socket")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_mcu = std::make_unique<Program>(Bin("mcusim"), Args{}, m_env);
    while (!fs::exists(m_dir / "device" / "dev" / "mcusim.sock"))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_camera = std::make_unique<bench::RawClient>((m_dir / "desk" / "socket").string());
    m_orvane = std::make_unique<Program>(Bin("Orvane"), Args{}, m_env);
    m_started = Program(Bin("winctl"), {"wait-window", "Dialog", "60"}, m_env).Wait() == 0 && Shot() &&
                Film(std::chrono::seconds(20)).frames > 0;
  }
  ~Device() {
    m_orvane.reset();
    hu::testing::EndProgramsOfTheDevice(m_dir / "device");
    m_mcu.reset();
    m_camera.reset();
    m_server.reset();
    fs::remove_all(m_dir);
  }
  bool Started() const { return m_started; }

  // Switches the MCU to the mode and films the screen until it has finished.
  Entry Enter(int mode) {
    Program control(Bin("mcusim"), {"ctl", "mode", std::to_string(mode)}, m_env);
    const Entry entry = Film(std::chrono::seconds(5));
    control.Wait();
    return entry;
  }

private:
  // Takes the screen as the panel shows it into m_frame, the one before into m_previous.
  bool Shot() {
    hu::desk::ShotAnswer shot;
    if (!m_camera->Call(hu::desk::Shot{}, shot) || shot.width != hu::screen::kWidth) return false;
    std::swap(m_previous, m_frame);
    m_frame = std::move(shot.pixels);
    return true;
  }
  // The frames that differ from the one before, from the first until the screen rests (or
  // nothing changed within firstChange).
  Entry Film(Clock::duration firstChange) {
    Entry entry;
    const auto start = Clock::now();
    Clock::time_point first, last;
    while (Shot()) {
      const auto now = Clock::now();
      if (m_frame != m_previous) {
        // What blinks on the screen being left (a clock's colon, an icon) is not the entry yet.
        if (!entry.frames && ChangedPixels(m_frame, m_previous) < kEntryPixels) continue;
        if (entry.frames++ == 0) first = now;
        last = now;
        entry.black += Black(m_frame);
        continue;  // the next shot waits for the next change's refresh
      }
      if (entry.frames ? now - last > kRest : now - start > firstChange) break;
      if (now - start > kLongest) break;
      // An unchanged screen is answered at once: the camera looks every millisecond, so that it
      // leaves the programs the machine.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    entry.spanMs = entry.frames ? std::chrono::duration<double, std::milli>(last - first).count() : 0;
    return entry;
  }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::unique_ptr<Program> m_server, m_mcu, m_orvane;
  std::unique_ptr<bench::RawClient> m_camera;
  std::vector<uint8_t> m_frame, m_previous;
  bool m_started = false;
};

constexpr int kHome = 1, kRadio = 2, kSettings = 11;

void BM_RadioEntryFrames(benchmark::State& state) {
  Device device;
  if (!device.Started()) return state.SkipWithError("the shell never showed home");
  std::vector<int> frames;
  std::vector<double> refreshes;
  for (auto _ : state) {
    const Entry entry = device.Enter(kRadio);
    frames.push_back(entry.frames);
    refreshes.push_back(entry.spanMs / kRefreshMs + 1);
    device.Enter(kHome);
  }
  std::sort(frames.begin(), frames.end());
  std::sort(refreshes.begin(), refreshes.end());
  const int median = frames[frames.size() / 2];
  state.counters["frames_min"] = frames.front();
  state.counters["frames_median"] = median;
  state.counters["refreshes_median"] = refreshes[refreshes.size() / 2];
  state.counters["frames_per_refresh"] = median / refreshes[refreshes.size() / 2];
}
BENCHMARK(BM_RadioEntryFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SettingsEntryBlackFrames(benchmark::State& state) {
  Device device;
  if (!device.Started()) return state.SkipWithError("the shell never showed home");
  int black = 0, frames = 0;
  for (auto _ : state) {
    const Entry entry = device.Enter(kSettings);
    black += entry.black;
    frames += entry.frames;
    device.Enter(kHome);
  }
  state.counters["entries"] = static_cast<double>(state.iterations());
  state.counters["black_frames"] = black;
  state.counters["frames"] = frames;
  state.counters["black_per_frame"] = frames ? static_cast<double>(black) / frames : 0;
}
BENCHMARK(BM_SettingsEntryBlackFrames)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
