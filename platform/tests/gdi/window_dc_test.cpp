// Device contexts of windows: where their drawing lands, and whether it reaches the screen.
#include "hu/window_surface.h"
#include "test_canvas.h"

#include <gtest/gtest.h>

#include <functional>

using gdi_test::Px;

namespace {

// A plain window class with no background brush, so nothing but the test draws into it.
HWND MakeWindow(DWORD style, RECT r, HWND parent = nullptr) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"WindowDcTest";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"WindowDcTest", u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         nullptr, nullptr, nullptr);
}

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

TEST(WindowDC, DrawsIntoTheTopLevelSurfaceAtTheClientOriginClippedToTheClientArea) {
  HWND top = MakeWindow(WS_POPUP, {0, 0, 200, 100});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {50, 20, 90, 50}, top);
  ASSERT_NE(child, nullptr);
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  Fill(dc, {0, 0, 100, 100}, RGB(255, 0, 0));  // larger than the child
  EXPECT_EQ(ReleaseDC(child, dc), 1);

  auto surface = hu::WindowSurface(top);
  ASSERT_NE(surface, nullptr);
  struct Case {
    int x, y;
    uint32_t pixel;
  };
  for (const Case& c : {Case{50, 20, Px(255, 0, 0)}, Case{89, 49, Px(255, 0, 0)}, Case{49, 20, 0u}, Case{50, 19, 0u},
                        Case{90, 49, 0u}, Case{89, 50, 0u}}) {
    EXPECT_EQ(surface->Row(c.y)[c.x], c.pixel) << c.x << "," << c.y;
  }
  DestroyWindow(top);
}

// A hidden window is not on the screen, whatever is drawn into it: shown, it is composed from its
// first paint on, and shown again, not from the picture of its last showing until it paints again.
TEST(WindowDC, AHiddenWindowsDrawingReachesTheScreenWithItsFirstPaintOnceShown) {
  HWND w = MakeWindow(WS_POPUP, {200, 100, 300, 150});
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  Fill(dc, {0, 0, 100, 50}, RGB(0, 255, 0));
  ReleaseDC(w, dc);
  EXPECT_NE(hu::screen::Compose().Row(120)[250], Px(0, 255, 0));

  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    ShowWindow(w, SW_SHOWNA);
    EXPECT_NE(hu::screen::Compose().Row(120)[250], Px(0, 255, 0)) << "on the screen before its paint";
    UpdateWindow(w);
    EXPECT_EQ(hu::screen::Compose().Row(120)[250], Px(0, 255, 0));
    ShowWindow(w, SW_HIDE);
  }
  DestroyWindow(w);
}

// A window shown before its first paint or drawing leaves what was under it on the screen (its new
// surface is blank); its paint, even one that draws nothing, or a drawing through a DC, puts it on.
TEST(WindowDC, AWindowIsComposedFromItsFirstPaintOrDrawingOn) {
  HWND under = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HDC dc = GetDC(under);
  Fill(dc, {0, 0, 100, 100}, RGB(255, 0, 0));
  ReleaseDC(under, dc);
  struct Case {
    const char* how;
    std::function<void(HWND)> firstDrawing;
    uint32_t then;
  };
  const Case cases[] = {
      {"a drawing through a DC",
       [](HWND w) {
         HDC dc = GetDC(w);
         Fill(dc, {0, 0, 100, 100}, RGB(0, 0, 255));
         ReleaseDC(w, dc);
       },
       Px(0, 0, 255)},
      {"a paint that draws nothing", [](HWND w) { UpdateWindow(w); }, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND over = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    EXPECT_EQ(hu::screen::Compose().Row(50)[50], Px(255, 0, 0)) << "what was under stays";
    HDC measuring = GetDC(over);  // a DC that draws nothing does not count
    ReleaseDC(over, measuring);
    EXPECT_EQ(hu::screen::Compose().Row(50)[50], Px(255, 0, 0));
    c.firstDrawing(over);
    EXPECT_EQ(hu::screen::Compose().Row(50)[50], c.then);
    DestroyWindow(over);
  }
  DestroyWindow(under);
}

TEST(WindowDC, ReleasedOrForeignDCsAreNotReleasedAgain) {
  HWND w = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  HDC dc = GetDC(w);
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, dc), 0);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ReleaseDC(w, memory), 0);  // a memory DC is deleted, never released
  DeleteDC(memory);
  DestroyWindow(w);
}

}  // namespace
