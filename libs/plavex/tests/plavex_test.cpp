// The overlay library over the device's DirectDraw: set-up failures, and what the screen shows
// of the overlay as the shell's page animation draws, flips, shows and hides it.
// The library keeps its objects for the process, so the cases run in this order: before set-up,
// a failed set-up, then the working overlay.
#include "libs/plavex/Plavex.h"

#include <ddraw.h>
#include "hu/ddraw_device.h"
#include "hu/screen.h"
#include "hu/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hu::screen::kHeight;
using hu::screen::kWidth;

// Neither black nor magenta, so a see-through pixel cannot be mistaken for either key colour.
constexpr COLORREF kWindowColour = RGB(40, 120, 200);

TEST(PlavexBeforeSetUp, CallsFindNoOverlayAndDoNothing) {
  hu::screen::ResetOverlay();
  // The overlay is switched on behind the library's back, so that a hide call that did reach the
  // screen would show. Below, the same is done the other way round for a show call.
  hu::screen::ShowOverlay(true);
  UpdateOverlay(0, 0);
  EXPECT_TRUE(hu::screen::OverlayShown()) << "hiding before InitDDraw touches nothing";
  hu::screen::ShowOverlay(false);
  UpdateOverlay(1, 0);
  EXPECT_FALSE(hu::screen::OverlayShown());
  HDC dc = nullptr;
  EXPECT_EQ(GetOverlayDC(dc), 1u);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(FilpOverlayFrame(), 1u);
}

TEST(PlavexWithoutFlipHardware, TracesBothTextsAndLeavesNoObjects) {
  // Makes creating the primary surface fail, when the DirectDraw object already exists and has to
  // be released again.
  hu::ddraw::SetFlipHardware(false);
  hu::trace::StartCapture();
  EXPECT_EQ(InitDDraw(nullptr), 0);
  const std::vector<std::u16string> traces = hu::trace::TakeCaptured();
  hu::trace::StopCapture();
  // Must be switched back, or the set-up of the fixture below would fail as well.
  hu::ddraw::SetFlipHardware(true);

  EXPECT_EQ(traces,
            (std::vector<std::u16string>{u"********Display driver doesn't support flipping surfaces ********\r\n",
                                         u"******** CreateSurface FAILED. ********\r\n"}));
  EXPECT_EQ(hu::ddraw::LiveObjects(), 0);
  HDC dc = nullptr;
  EXPECT_EQ(GetOverlayDC(dc), 1u);
  UpdateOverlay(1, 0);
  EXPECT_FALSE(hu::screen::OverlayShown());
}

// A full-screen window of one colour under the overlay, and the overlay set up for it once.
class PlavexOverlay : public ::testing::Test {
protected:
  // Done once for the suite, because the library keeps its objects for the rest of the process.
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PlavexTestWindow";
    RegisterClassW(&wc);
    s_window = CreateWindowExW(0, u"PlavexTestWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    HDC dc = GetDC(s_window);
    HBRUSH brush = CreateSolidBrush(kWindowColour);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(s_window, dc);

    hu::screen::ResetOverlay();
    // Set-up runs before any test body, so its traces are kept here for the first test to check.
    hu::trace::StartCapture();
    InitDDraw(s_window);
    s_initTraces = hu::trace::TakeCaptured();
    hu::trace::StopCapture();
  }
  static void TearDownTestSuite() { DestroyWindow(s_window); }

  // Leaves the overlay hidden and its DC released for the next test. Each test has a new fixture
  // whose m_dc is null, and its GetOverlayDC would be refused while an older DC was still out.
  void TearDown() override {
    UpdateOverlay(0, 0);
    if (m_dc) ReleaseOverlayDC(m_dc);
  }

  // Fills the overlay black (see-through) with one square of colour, through the kept DC.
  void DrawFrame(RECT square, COLORREF colour) {
    // The DC is fetched by the first frame only and then kept across flips. The assertion leaves
    // just this function, not the test that called it.
    if (!m_dc) { ASSERT_EQ(GetOverlayDC(m_dc), 0u); }
    RECT all{0, 0, kWidth, kHeight};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(m_dc, &square, brush);
    DeleteObject(brush);
  }

  // Swaps red and blue: a COLORREF has red in its low byte, a composed pixel has it in bits 16 to
  // 23. RGB(40, 120, 200) is 0xC87828 and becomes 0x2878C8.
  static uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  // A colour as the 5-6-5 overlay shows it.
  static uint32_t OnOverlay(COLORREF c) { return hu::PixelFromRgb565(hu::Rgb565FromPixel(Pixel(c))); }

  static HWND s_window;
  static std::vector<std::u16string> s_initTraces;
  HDC m_dc = nullptr;
};

HWND PlavexOverlay::s_window = nullptr;
std::vector<std::u16string> PlavexOverlay::s_initTraces;

TEST_F(PlavexOverlay, SetsUpQuietlyAndStartsHidden) {
  EXPECT_TRUE(s_initTraces.empty());
  // Three live objects also show that the interface queried from at first is no longer held.
  EXPECT_EQ(hu::ddraw::LiveObjects(), 3) << "the DirectDraw object, the primary and the overlay surface";
  EXPECT_FALSE(hu::screen::OverlayShown());
  EXPECT_EQ(hu::screen::Compose().Row(0)[0], Pixel(kWindowColour));
}

TEST_F(PlavexOverlay, ShownWithKeyBlackTheWindowShowsWhereTheOverlayIsBlack) {
  const RECT square{100, 50, 300, 150};
  DrawFrame(square, RGB(250, 20, 20));
  EXPECT_EQ(FilpOverlayFrame(), 0u);
  UpdateOverlay(1, 0);
  ASSERT_TRUE(hu::screen::OverlayShown());

  const hu::Surface frame = hu::screen::Compose();
  // Every seventh pixel is enough to meet both sides of each edge: x = 98 is outside, 105 to 294
  // inside and 301 outside; y = 49 is outside, 56 to 147 inside and 154 outside.
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; x += 7) {
      const bool inSquare = x >= square.left && x < square.right && y >= square.top && y < square.bottom;
      ASSERT_EQ(frame.Row(y)[x], inSquare ? OnOverlay(RGB(250, 20, 20)) : Pixel(kWindowColour)) << x << "," << y;
    }
  }

  UpdateOverlay(0, 0);
  EXPECT_EQ(hu::screen::Compose().Row(square.top)[square.left], Pixel(kWindowColour)) << "hidden again";
}

TEST_F(PlavexOverlay, MagentaKeyMakesMagentaSeeThroughAndBlackCover) {
  // Point (5, 5) lies in the magenta square and (20, 20) in the black around it. Changing only the
  // key swaps which of the two covers the window, with no new drawing or flip.
  DrawFrame({0, 0, 10, 10}, RGB(255, 0, 255));
  FilpOverlayFrame();
  UpdateOverlay(1, 1);
  hu::Surface frame = hu::screen::Compose();
  EXPECT_EQ(frame.Row(5)[5], Pixel(kWindowColour));
  EXPECT_EQ(frame.Row(20)[20], 0u);
  UpdateOverlay(1, 0);
  frame = hu::screen::Compose();
  EXPECT_EQ(frame.Row(5)[5], OnOverlay(RGB(255, 0, 255)));
  EXPECT_EQ(frame.Row(20)[20], Pixel(kWindowColour));
}

TEST_F(PlavexOverlay, EachFlipShowsTheFrameJustDrawnThroughTheKeptDc) {
  UpdateOverlay(1, 0);
  // The squares do not overlap, so x = 100 belongs to the first frame only and x = 500 to the
  // second only.
  const RECT first{0, 20, 200, 410};
  const RECT second{400, 20, 600, 410};
  DrawFrame(first, RGB(20, 250, 20));
  // The overlay is already shown here, so only the missing flip keeps the square off the screen.
  EXPECT_EQ(hu::screen::Compose().Row(100)[100], Pixel(kWindowColour)) << "not on the screen before the flip";
  EXPECT_EQ(FilpOverlayFrame(), 0u);
  hu::Surface frame = hu::screen::Compose();
  EXPECT_EQ(frame.Row(100)[100], OnOverlay(RGB(20, 250, 20)));
  EXPECT_EQ(frame.Row(100)[500], Pixel(kWindowColour));

  DrawFrame(second, RGB(20, 20, 250));  // the same DC, after the flip
  EXPECT_EQ(FilpOverlayFrame(), 0u);
  frame = hu::screen::Compose();
  EXPECT_EQ(frame.Row(100)[500], OnOverlay(RGB(20, 20, 250)));
  // The first square is gone because DrawFrame blackens the whole buffer before it draws.
  EXPECT_EQ(frame.Row(100)[100], Pixel(kWindowColour));
}

TEST_F(PlavexOverlay, ASecondDcBeforeTheFirstIsReleasedIsRefusedAndTraced) {
  // Stored in m_dc so that TearDown releases it even if a later check fails.
  ASSERT_EQ(GetOverlayDC(m_dc), 0u);
  HDC second = nullptr;
  hu::trace::StartCapture();
  EXPECT_EQ(GetOverlayDC(second), static_cast<unsigned>(DDERR_DCALREADYCREATED));
  EXPECT_EQ(hu::trace::TakeCaptured(),
            (std::vector<std::u16string>{u"******** g_pDDSSprite->GetDC Failed!. ********\r\n"}));
  hu::trace::StopCapture();
  ReleaseOverlayDC(m_dc);
  // Cleared so that TearDown does not release the old DC again, should the next call fail.
  m_dc = nullptr;
  EXPECT_EQ(GetOverlayDC(m_dc), 0u) << "released, the DC can be had again";
}

}  // namespace
