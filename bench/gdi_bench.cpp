// The screen's hot paths: composing a frame, and full-screen blits between memory bitmaps.
#include <windows.h>
#include "hu/screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using hu::screen::kHeight;
using hu::screen::kWidth;

// Each layer gets a full-screen surface of its own, placed at i * step both ways, so with step 20
// the last one starts at (60, 60) and reaches 60 pixels past the screen's right and bottom edges.
std::vector<hu::ScreenLayer> FourWindows(int step) {
  std::vector<hu::ScreenLayer> layers;
  for (int i = 0; i < 4; ++i) {
    auto surface = std::make_shared<hu::Surface>(kWidth, kHeight);
    // The multiples stay within their channels: 0x102030 times 4 is 0x4080C0, with no carry from
    // one colour byte into the next.
    std::fill(surface->pixels.begin(), surface->pixels.end(), 0x102030u * static_cast<uint32_t>(i + 1));
    layers.push_back({nullptr, {i * step, i * step, kWidth + i * step, kHeight + i * step}, surface});
  }
  return layers;
}

// The overlay shown, with a picture in half of it (the rest keyed out).
void ShowHalfOverlay() {
  hu::screen::ResetOverlay();
  uint16_t* px = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
  for (int i = 0; i < kWidth * kHeight / 2; ++i) px[i] = 0x07E0;
  // The pixels went into the back bitmap, so the flip has to come before the overlay is shown.
  hu::screen::FlipOverlay();
  hu::screen::ShowOverlay(true);
}

// step 0: four full-screen windows stacked (the top one hides the rest);
// step 20: each moved down and right, so every one shows.
void BM_ComposeFourWindowsAndOverlay(benchmark::State& state) {
  auto layers = FourWindows(static_cast<int>(state.range(0)));
  ShowHalfOverlay();
  hu::Surface frame(kWidth, kHeight);
  for (auto _ : state) {
    hu::screen::ComposeInto(frame, layers);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  // The overlay belongs to the process, not to `frame`, so it is reset before another benchmark
  // runs.
  hu::screen::ResetOverlay();
  // Counts the finished frame once, at 4 bytes a pixel, however many layers went into it.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_ComposeFourWindowsAndOverlay)->Arg(0)->Arg(20);

void BM_FullScreenBitBlt(benchmark::State& state) {
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateCompatibleBitmap(from, kWidth, kHeight), b = CreateCompatibleBitmap(to, kWidth, kHeight);
  SelectObject(from, a);
  SelectObject(to, b);
  DWORD rop = static_cast<DWORD>(state.range(0));
  for (auto _ : state) BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, rop);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  // The DCs go first: a bitmap must not be deleted while it is still selected into one.
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(a);
  DeleteObject(b);
}
BENCHMARK(BM_FullScreenBitBlt)->Arg(SRCCOPY)->Arg(SRCAND);

// Into the 5-6-5 overlay, as the page animation draws.
void BM_FullScreenBitBltIntoOverlay(benchmark::State& state) {
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateCompatibleBitmap(from, kWidth, kHeight);
  SelectObject(from, a);
  // The overlay's bitmap is borrowed from the screen, so unlike `a` it isn't deleted below.
  SelectObject(to, hu::screen::OverlayBackBitmap());
  for (auto _ : state) BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, SRCCOPY);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(a);
}
BENCHMARK(BM_FullScreenBitBltIntoOverlay);

void BM_DrawTextLine(benchmark::State& state) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, 60);
  SelectObject(dc, bitmap);
  LOGFONTW lf{};
  lf.lfHeight = 28;
  lf.lfWeight = 600;
  const char16_t face[] = u"Tahoma";
  // std::end takes in the terminating zero, so 7 of lfFaceName's 32 units are written.
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 400, 60};
  // DT_VCENTER works only together with DT_SINGLELINE; -1 takes the length from the terminator.
  for (auto _ : state) DrawTextW(dc, u"FM1 87.50 MHz  蓝牙音乐", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(bitmap);
}
BENCHMARK(BM_DrawTextLine);

}  // namespace
