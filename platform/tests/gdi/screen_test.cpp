#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "canvas.h"

using gdi_test::Px;

namespace {

using hu::screen::kHeight;
using hu::screen::kWidth;

std::shared_ptr<hu::Surface> Window(int w, int h, uint32_t (*paint)(int, int)) {
  auto s = std::make_shared<hu::Surface>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s->Row(y)[x] = paint(x, y);
  }
  return s;
}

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

  std::vector<hu::ScreenLayer> layers{
      {nullptr, {0, 0, kWidth, kHeight}, Window(kWidth, kHeight, Wallpaper)},
      {nullptr, {100, 50, 500, 350}, Window(400, 300, Dialog)},
  };
};

TEST_F(Screen, TwoOverlappingWindowsAndTheOverlayMakeAFrameThatSurvivesAPngFile) {
  const RECT square{450, 300, 600, 400};
  OverlaySquare(square, RGB(250, 10, 10));
  hu::screen::ShowOverlay(true);
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);

  const uint32_t overlayRed = hu::PixelFromRgb565(hu::Rgb565FromPixel(Px(250, 10, 10)));
  auto expected = [&](int x, int y) {
    if (x >= square.left && x < square.right && y >= square.top && y < square.bottom) return overlayRed;
    if (x >= 100 && x < 500 && y >= 50 && y < 350) return Dialog(x - 100, y - 50);
    return Wallpaper(x, y);
  };
  auto path = std::filesystem::path(::testing::TempDir()) / ("frame_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(hu::screen::WritePng(frame, path.string()));
  auto read = hu::screen::ReadPng(path.string());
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

  hu::screen::SetOverlayColorKey(0xF81F);
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(5)[5], Wallpaper(5, 5)) << "magenta is the key now";
  EXPECT_EQ(frame.Row(20)[20], 0u) << "and black covers the windows";
}

TEST_F(Screen, FlipPutsTheBackBufferOnTheScreen) {
  uint16_t* back = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
  ASSERT_NE(back, nullptr);
  back[kWidth * 2 + 3] = 0x07E0;
  hu::screen::ShowOverlay(true);
  hu::Surface frame;
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(2)[3], Wallpaper(3, 2));
  hu::screen::FlipOverlay();
  hu::screen::ComposeInto(frame, layers);
  EXPECT_EQ(frame.Row(2)[3], Px(0, 255, 0));
  EXPECT_EQ(hu::screen::OverlayPixels(hu::screen::OverlayFrontBitmap())[kWidth * 2 + 3], 0x07E0);
  HBITMAP other = CreateCompatibleBitmap(nullptr, 1, 1);
  EXPECT_EQ(hu::screen::OverlayPixels(other), nullptr);
  DeleteObject(other);
}

TEST_F(Screen, WindowsPartlyOffTheScreenAreClippedAndUncoveredScreenIsBlack) {
  std::vector<hu::ScreenLayer> offEdges{
      {nullptr, {-50, -20, 150, 80}, Window(200, 100, Dialog)},
      {nullptr, {700, 400, 900, 600}, Window(200, 200, Wallpaper)},
  };
  hu::Surface frame;
  hu::screen::ComposeInto(frame, offEdges);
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
  EXPECT_FALSE(hu::screen::ReadPng(path.string()).has_value());
  std::filesystem::remove(path);
  EXPECT_FALSE(hu::screen::ReadPng("/nonexistent/dir/x.png").has_value());
}

}  // namespace
