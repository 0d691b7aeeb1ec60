/*
 * Composes window layers and the overlay into a frame and checks its pixels against functions that
 * compute what each window was painted with. The overlay is state shared by the whole process, so
 * the fixture resets it around each test. Drawing goes into the overlay's back buffer and reaches
 * a composed frame only after a flip and with the overlay shown. One test drives a manual clock to
 * check when a flip takes effect, and others cover clipping, stacking order and PNG files.
 */
#include "hu/clock.h"
#include "test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

using gdi_test::Px;

namespace {

using hu::screen::kHeight;
using hu::screen::kWidth;

// Calls paint with coordinates local to the window, so a test gets the expected colour by
// subtracting the layer's left and top from the screen position.
std::shared_ptr<hu::Surface> Window(int w, int h, uint32_t (*paint)(int, int)) {
  auto s = std::make_shared<hu::Surface>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s->Row(y)[x] = paint(x, y);
  }
  return s;
}

// The casts wrap at 256, so x = 300 gives red 44. Blue stays 40, which keeps each wallpaper pixel
// distinct from the black of uncovered screen and from Dialog's blue of 90.
uint32_t Wallpaper(int x, int y) { return Px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 40); }
uint32_t Dialog(int x, int y) { return Px(200, static_cast<uint8_t>(x + y), 90); }

class Screen : public ::testing::Test {
protected:
  void SetUp() override { hu::screen::ResetOverlay(); }
  void TearDown() override { hu::screen::ResetOverlay(); }

  // Draws a filled rectangle into the overlay's back buffer through a memory DC, then flips.
  static void OverlaySquare(RECT r, COLORREF color) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, hu::screen::OverlayBackBitmap());
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteDC(dc);
    hu::screen::FlipOverlay();
  }

  // Listed from bottom to top: the dialog covers columns 100 to 499 and rows 50 to 349 of the
  // wallpaper.
  std::vector<hu::ScreenLayer> layers{
      {nullptr, {0, 0, kWidth, kHeight}, Window(kWidth, kHeight, Wallpaper)},
      {nullptr, {100, 50, 500, 350}, Window(400, 300, Dialog)},
  };
};

TEST_F(Screen, TwoOverlappingWindowsAndTheOverlayMakeAFrameThatSurvivesAPngFile) {
  // Straddles the dialog's lower right corner, so the overlay is checked over both windows.
  const RECT square{450, 300, 600, 400};
  OverlaySquare(square, RGB(250, 10, 10));
  hu::screen::ShowOverlay(true);
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);

  // The overlay holds 16-bit pixels, which cannot keep 250 and 10 exactly, so the expected red
  // takes the same round trip through RGB565.
  const uint32_t overlayRed = hu::PixelFromRgb565(hu::Rgb565FromPixel(Px(250, 10, 10)));
  // Tests the topmost layer first. At (400, 100) the square misses and the dialog answers with
  // Dialog(300, 50), whose green is 350 - 256 = 94.
  auto expected = [&](int x, int y) {
    if (x >= square.left && x < square.right && y >= square.top && y < square.bottom) return overlayRed;
    if (x >= 100 && x < 500 && y >= 50 && y < 350) return Dialog(x - 100, y - 50);
    return Wallpaper(x, y);
  };
  // The process id keeps test processes running side by side from sharing a file.
  auto path = std::filesystem::path(::testing::TempDir()) / ("frame_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(hu::screen::WritePng(frame, path.string()));
  auto read = hu::screen::ReadPng(path.string());
  // Removed before the checks, because a failing ASSERT leaves the test at once.
  std::filesystem::remove(path);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->width, kWidth);
  ASSERT_EQ(read->height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(frame.Row(y)[x], expected(x, y)) << x << "," << y;
      ASSERT_EQ(read->Row(y)[x], frame.Row(y)[x]) << x << "," << y;
    }
  }
}

TEST_F(Screen, TheOverlayShowsOnlyWhenShownAndItsKeyColourIsSeeThrough) {
  OverlaySquare({0, 0, 10, 10}, RGB(255, 0, 255));
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(5)[5], Wallpaper(5, 5)) << "hidden";

  hu::screen::ShowOverlay(true);
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(5)[5], Px(255, 0, 255));
  EXPECT_EQ(frame.Row(20)[20], Wallpaper(20, 20)) << "black is the key";

  // The key is given in RGB565: full red 0xF800 plus full blue 0x001F is the magenta drawn above.
  hu::screen::SetOverlayColorKey(0xF81F);
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(5)[5], Wallpaper(5, 5)) << "magenta is the key now";
  EXPECT_EQ(frame.Row(20)[20], 0u) << "and black covers the windows";
}

TEST_F(Screen, FlipPutsTheBackBufferOnTheScreen) {
  uint16_t* back = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
  ASSERT_NE(back, nullptr);
  // Row 2, column 3, in full green: all six green bits set, 63 << 5.
  back[kWidth * 2 + 3] = 0x07E0;
  hu::screen::ShowOverlay(true);
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);
  // The overlay is shown by now, but the pixel is still only in the back buffer.
  EXPECT_EQ(frame.Row(2)[3], Wallpaper(3, 2));
  hu::screen::FlipOverlay();
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(2)[3], Px(0, 255, 0));
  EXPECT_EQ(hu::screen::OverlayPixels(hu::screen::OverlayFrontBitmap())[kWidth * 2 + 3], 0x07E0);
  HBITMAP other = CreateCompatibleBitmap(nullptr, 1, 1);
  EXPECT_EQ(hu::screen::OverlayPixels(other), nullptr);
  DeleteObject(other);
}

// On the manual clock: a flip takes effect at the display's next refresh, and until then the old
// front stays on the screen and its caller waits, so nobody draws into what the screen shows.
TEST_F(Screen, AFlipTakesEffectAtTheNextRefreshAndEachFlipTakesOne) {
  hu::clock::UseManual(1000);
  uint16_t* back = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
  std::fill_n(back, kWidth * kHeight, static_cast<uint16_t>(0x07E0));
  hu::screen::ShowOverlay(true);
  std::atomic<bool> flipped{false};
  std::thread flipper([&] {
    hu::screen::FlipOverlay();  // not the clock's driver: waits for the refresh
    flipped = true;
  });
  // Waits until the flipper is blocked on the manual clock, since advancing earlier could miss it.
  // The limit runs on real time, so a flip that never waits fails the checks below and does not
  // hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (hu::clock::ManualWaiters() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);
  EXPECT_FALSE(flipped);
  EXPECT_EQ(frame.Row(2)[3], Wallpaper(3, 2)) << "the old front until the refresh";
  const uint64_t refresh = hu::screen::NextRefreshMs(hu::clock::NowMs());
  // Moves the clock exactly onto the refresh, which releases the flipper; join then makes sure the
  // flip is complete before the next frame is composed.
  hu::clock::Advance(refresh - hu::clock::NowMs());
  flipper.join();
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(2)[3], Px(0, 255, 0));

  // On the driving thread a flip moves the clock on to the refresh: a slide of 34 frames takes
  // 34 refreshes, about 567 ms at 60 Hz.
  uint64_t expected = hu::clock::NowMs();
  for (int i = 0; i < 34; ++i) {
    hu::screen::FlipOverlay();
    // Starts from a time that is itself a refresh, so NextRefreshMs must return the one after it,
    // or the clock would stand still.
    expected = hu::screen::NextRefreshMs(expected);
    EXPECT_EQ(hu::clock::NowMs(), expected);
  }
  // 34 * 1000 / 60 is 566.7, and the tolerance of 1 allows for refresh times in whole
  // milliseconds.
  EXPECT_NEAR(static_cast<double>(expected - refresh), 34 * 1000.0 / 60, 1);
  // The checks above are all EXPECT, so a failed one still reaches this line and later tests get
  // the real clock back.
  hu::clock::UseReal();
}

TEST_F(Screen, WindowsPartlyOffTheScreenAreClippedAndUncoveredScreenIsBlack) {
  std::vector<hu::ScreenLayer> offEdges{
      {nullptr, {-50, -20, 150, 80}, Window(200, 100, Dialog)},
      {nullptr, {700, 400, 900, 600}, Window(200, 200, Wallpaper)},
  };
  hu::Surface frame;
  hu::screen::ComposeInto(frame, offEdges);
  // The window starts at (-50, -20), so screen pixel (0, 0) shows its pixel (50, 20), and (149,
  // 79) shows its last one, (199, 99).
  EXPECT_EQ(frame.Row(0)[0], Dialog(50, 20));
  EXPECT_EQ(frame.Row(79)[149], Dialog(199, 99));
  EXPECT_EQ(frame.Row(80)[150], 0u);
  EXPECT_EQ(frame.Row(479)[799], Wallpaper(99, 79));
  EXPECT_EQ(frame.Row(300)[300], 0u);
}

TEST_F(Screen, AFullScreenWindowHidesEverythingBelowIt) {
  layers.push_back({nullptr, {0, 0, kWidth, kHeight}, Window(kWidth, kHeight, Dialog)});
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(100)[200], Dialog(200, 100));
  EXPECT_EQ(frame.Row(0)[0], Dialog(0, 0));
}

TEST_F(Screen, ReadPngRefusesWhatIsNotAPng) {
  auto path = std::filesystem::path(::testing::TempDir()) / ("bad_" + std::to_string(::getpid()) + ".png");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  // A file with the wrong content and a path that cannot be opened both give an empty result.
  EXPECT_FALSE(hu::screen::ReadPng(path.string()).has_value());
  std::filesystem::remove(path);
  EXPECT_FALSE(hu::screen::ReadPng("/nonexistent/dir/x.png").has_value());
}

}  // namespace
