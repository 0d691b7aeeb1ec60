// What the window server composes of a program's drawing, seen from the program itself: the test
// program is linked to a server of its own and runs on the manual clock, so that it chooses in
// which display refresh each drawing falls; its screenshots, asked on its own link behind its
// notices, show the panel as the server's refreshes leave it.
#include <windows.h>
#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/screen.h"
#include "platform/testing/private_desktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

__attribute__((init_priority(101))) hu::testing::PrivateDesktop g_desktop;
// Linked while the server runs: a first use of the link at the process's end, after its server
// went, would end the process as one without a server.
const bool g_linked = hu::desk::Linked();

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kRow = 50;

class Composition : public ::testing::Test {
protected:
  // At 1000 ms the next refresh of 60 Hz falls at 1016, the one after at 1033 and then 1050.
  void SetUp() override { hu::clock::UseManual(1000); }
  void TearDown() override {
    for (HWND w : m_windows) DestroyWindow(w);
    hu::clock::UseReal();
  }

  HWND Window(COLORREF background) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = CreateSolidBrush(background);
    static int classes = 0;
    const std::u16string name = u"Composition" + std::u16string(1, static_cast<char16_t>(u'A' + classes++));
    wc.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClassW(&wc), 0);
    HWND w = CreateWindowExW(0, name.c_str(), u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_NE(w, nullptr);
    m_windows.push_back(w);
    return w;
  }
  static void Fill(HDC dc, int width, COLORREF color) {
    const RECT r{0, 0, width, 100};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  // The row of the screen that the windows cross, as the panel shows it now.
  static std::vector<uint32_t> ShownRow() {
    const auto shot = hu::desk::Call(hu::desk::Shot{});
    std::vector<uint32_t> row(hu::screen::kWidth);
    if (!shot || shot->width != hu::screen::kWidth || shot->pixels.size() < row.size() * 4 * (kRow + 1)) {
      ADD_FAILURE() << "no screenshot";
      return row;
    }
    std::memcpy(row.data(), shot->pixels.data() + kRow * row.size() * 4, row.size() * 4);
    for (uint32_t& p : row) p &= 0xFFFFFF;
    return row;
  }
  // How much of a slide drawn in from the left shows.
  static int ShownWidth(uint32_t color) {
    const std::vector<uint32_t> row = ShownRow();
    int width = 0;
    while (width < static_cast<int>(row.size()) && row[width] == color) ++width;
    return width;
  }

  std::vector<HWND> m_windows;
};

// A slide-in drawn width by width through a DC held across its pauses shows as it goes: the server
// hears of the drawing once a refresh, so each refresh composes what was drawn before it, while
// drawing within one refresh waits for the next one's notice.
TEST_F(Composition, ASlideDrawnThroughAHeldDCIsComposedOncePerRefresh) {
  HWND under = Window(RGB(255, 0, 0));
  UpdateWindow(under);
  HWND slide = Window(RGB(0, 0, 0));
  // The screen settles first: the second screenshot is answered once no refresh is due any more,
  // so that each refresh below is the one the slide's notice asked for.
  ShownRow();
  ShownRow();
  HDC dc = GetDC(slide);
  struct Step {
    uint64_t advanceMs;  // before the width is drawn
    int width;
    int shown;
  };
  const Step steps[] = {
      {0, 50, 50},     // the first width of the refresh at 1016: told
      {0, 100, 50},    // the same refresh: not told again
      {10, 150, 50},   // 1010, still before 1016
      {7, 200, 200},   // 1017: the refresh at 1033, told, with all drawn since
      {17, 250, 250},  // 1034: the refresh at 1050
  };
  int frames = 0, last = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.width);
    hu::clock::Advance(step.advanceMs);
    Fill(dc, step.width, RGB(0, 255, 0));
    const int shown = ShownWidth(kGreen);
    EXPECT_EQ(shown, step.shown);
    frames += shown != last;
    last = shown;
  }
  EXPECT_EQ(frames, 3) << "distinct frames while the DC is held";
  hu::clock::Advance(17);
  Fill(dc, 300, RGB(0, 255, 0));
  ReleaseDC(slide, dc);
  EXPECT_EQ(ShownWidth(kGreen), 300);
}

// A window shown before its first paint leaves what was under it on the screen, rather than its
// blank new surface; a DC that draws nothing does not count as drawing.
TEST_F(Composition, AWindowShownBeforeItPaintsIsNotComposed) {
  HWND under = Window(RGB(255, 0, 0));
  UpdateWindow(under);
  EXPECT_EQ(ShownWidth(kRed), 400);
  HWND over = Window(RGB(0, 0, 255));
  EXPECT_EQ(ShownWidth(kRed), 400) << "what was under stays";
  ReleaseDC(over, GetDC(over));
  hu::clock::Advance(17);
  EXPECT_EQ(ShownWidth(kRed), 400);
  UpdateWindow(over);
  EXPECT_EQ(ShownWidth(kBlue), 400) << "its first paint puts it on";
}

// A window hidden and shown again keeps the picture of its last showing in its surface, but what
// was under it stays on the screen until it paints again, also within one refresh.
TEST_F(Composition, AWindowShownAgainIsNotComposedFromItsLastShowingBeforeItPaints) {
  HWND under = Window(RGB(255, 0, 0));
  UpdateWindow(under);
  HWND over = Window(RGB(0, 0, 255));
  UpdateWindow(over);
  EXPECT_EQ(ShownWidth(kBlue), 400);
  ShowWindow(over, SW_HIDE);
  EXPECT_EQ(ShownWidth(kRed), 400);
  HDC dc = GetDC(over);  // drawing into the hidden window does not put it on either
  Fill(dc, 400, RGB(0, 0, 255));
  ReleaseDC(over, dc);
  ShowWindow(over, SW_SHOWNA);
  EXPECT_EQ(ShownWidth(kRed), 400) << "its last showing's picture";
  UpdateWindow(over);
  EXPECT_EQ(ShownWidth(kBlue), 400) << "its paint puts it on";
}

}  // namespace
