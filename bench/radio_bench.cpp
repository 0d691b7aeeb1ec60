// The radio screen: the time from the last byte of a frequency frame of the MCU on the line to
// the new digits in the screen's window surface, which the display composes at its next refresh;
// for the radio's own frame (0x42, through the dispatcher's broadcast) and for the MCU's fast path
// (0x41, posted to the screen alone). The screen runs on this thread with the device image's radio
// skin, its painter on its own; the anchor is a condition-variable ping-pong between two threads
// in the same run, the cheapest hand-over that the path (reader, UI thread, painter) makes twice.
#include "anchors.h"
#include "hu/screen.h"
#include "hu/window_surface.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/pty_pair.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/screens/radio/DlgRadio.h"
#include "skin/skin_doc.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr RECT kDigits{200, 110, 645, 190};
constexpr unsigned kFreqs[2] = {8750, 10110};

Bytes Frame(BYTE cmd, Bytes data) {
  Bytes frame{0x55, static_cast<BYTE>(data.size() + 2), 0x10, cmd};
  unsigned sum = frame[1] + frame[2] + frame[3];
  for (BYTE b : data) {
    frame.push_back(b);
    sum += b;
  }
  frame.push_back(static_cast<BYTE>(-sum));
  return frame;
}
Bytes Tuning(unsigned f) { return Frame(0x42, {0x81, 0, static_cast<BYTE>(f >> 8), static_cast<BYTE>(f)}); }
Bytes FastPath(unsigned f) { return Frame(0x41, {0x81, 0, static_cast<BYTE>(f >> 8), static_cast<BYTE>(f)}); }

// The radio screen on this thread, over a copy of the device image's radio skin and wallpaper.
class RadioOnALine {
public:
  RadioOnALine() {
    const fs::path image = hu::testing::DeviceImage();
    for (const char* part : {"ResidentFlash2/app/UI800480/radio", "ResidentFlash2/app/language", "ResidentFlash/config",
                             "ResidentFlash2/app/skin/skin0.bmp"}) {
      fs::create_directories((m_line.Root() / part).parent_path());
      fs::copy(image / part, m_line.Root() / part, fs::copy_options::recursive);
    }
    BuildSkinRecord(g_pRadioSkin);
    McuPort().Open(nullptr, 12, 38400, NOPARITY, 8, 1);
    m_radio = new CDlgRadio(nullptr);
    m_radio->Create(IDD_RADIO, nullptr);
    Pump();
    // The digits of each frequency as the screen draws them.
    for (int i = 0; i < 2; ++i) {
      m_line.Send(Tuning(kFreqs[i]));
      const auto end = Clock::now() + std::chrono::seconds(2);
      while (Clock::now() < end) Pump();
      m_looks[i] = Digits();
    }
  }
  ~RadioOnALine() {
    m_radio->DestroyWindow();
    delete m_radio;
    McuPort().Close();
    DeleteSkinRecord(g_pRadioSkin);
    delete g_pSkinDoc;
    g_pSkinDoc = nullptr;
  }

  bool Ready() const { return m_looks[0] != m_looks[1] && !m_looks[0].empty(); }

  // Microseconds from the frame's last byte written to frequency i's digits in the surface. Frames
  // come a few milliseconds apart, as a tuning MCU sends them: the reader rests 1 ms after a
  // frame of the fast path.
  double Measure(const Bytes& frame, int i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    Pump();
    m_line.Send(frame);
    const auto sent = Clock::now();
    while (Digits() != m_looks[i]) Pump();
    return std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
  }

private:
  static void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  std::vector<uint32_t> Digits() const {
    const auto surface = hu::WindowSurface(m_radio->m_hWnd);
    std::vector<uint32_t> pixels;
    if (!surface) return pixels;
    for (int y = kDigits.top; y < kDigits.bottom; ++y)
      pixels.insert(pixels.end(), surface->Row(y) + kDigits.left, surface->Row(y) + kDigits.right);
    return pixels;
  }

  hu::testing::PtyPair m_line{12};
  CDlgRadio* m_radio = nullptr;
  std::vector<uint32_t> m_looks[2];
};

// median_x_condvar (median_x_condvar_pinned): the median frame of a block of 21 over a block of
// 200 condition-variable round trips, in alternating blocks (anchors.h). The path's threads meet
// the CPUs as processes do, but this thread polls the surface for the digits, so pinned to one
// CPU with the reader and the painter it waits for it holds that CPU until its time slice ends:
// the pinned ratio shows that, not the path's own cost. across_cpu counts the blocks whose reader
// or painter last ran on another CPU than this thread; p99_x_condvar is the run's p99 frame over
// the anchor's median, unpinned.
void Latency(benchmark::State& state, Bytes (*frame)(unsigned)) {
  const std::vector<pid_t> before = bench::ThreadsOf(getpid());
  RadioOnALine radio;
  if (!radio.Ready()) {
    state.SkipWithError("the screen did not draw the digits");
    return;
  }
  std::vector<pid_t> ends;  // the threads that the screen and its line started: reader, painter
  for (pid_t thread : bench::ThreadsOf(getpid()))
    if (std::find(before.begin(), before.end(), thread) == before.end()) ends.push_back(thread);
  int i = 0;
  auto frameUs = [&] {
    i ^= 1;
    return radio.Measure(frame(kFreqs[i]), i);
  };
  auto medianFrameNs = [&] {
    std::vector<double> micros;
    for (int n = 0; n < 21; ++n) micros.push_back(frameUs());
    std::sort(micros.begin(), micros.end());
    return micros[micros.size() / 2] * 1000;
  };
  const bench::RoundTrips frames{medianFrameNs, ends};
  const bench::RoundTrips condVar{[] { return bench::CondVarPingPongNs(200); }, {}};
  const bench::Comparison free = bench::Compare(frames, condVar);
  const bench::Comparison pinned = bench::ComparePinned(frames, condVar);
  std::vector<double> micros;
  for (auto _ : state) micros.push_back(frameUs());
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  bench::Report(state, "median_x_condvar", free, pinned);
  state.counters["p99_x_condvar"] = micros[micros.size() * 99 / 100] / (free.anchorNs / 1000);
}

void BM_RadioFrameToDigits(benchmark::State& state) { Latency(state, Tuning); }
BENCHMARK(BM_RadioFrameToDigits)->UseRealTime()->Iterations(1000);

void BM_FastPathToDigits(benchmark::State& state) { Latency(state, FastPath); }
BENCHMARK(BM_FastPathToDigits)->UseRealTime()->Iterations(1000);

}  // namespace
