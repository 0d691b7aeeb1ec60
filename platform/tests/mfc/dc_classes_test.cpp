// The window device-context classes and the CDC overloads the screens draw with.
#include <afxwin.h>
#include "hu/window_surface.h"

#include <gtest/gtest.h>

namespace {

// A COLORREF keeps red in its low byte, so this value is 0xFF0000, while a surface pixel keeps
// blue there and reads 0x0000FF.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr uint32_t kBluePixel = 0x0000FFu;

// Shared between PaintProc and the tests, since a window procedure has no fixture to reach; SetUp
// resets both for each test.
int g_paints = 0;
bool g_drawInPaint = true;

// Paints through CPaintDC as a screen's OnPaint does, filling more than was invalidated.
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
  ++g_paints;
  // The constructor begins the paint and the destructor ends it, which validates the window even
  // when nothing is drawn.
  CPaintDC dc(CWnd::FromHandle(hwnd));
  if (g_drawInPaint) dc.FillSolidRect(0, 0, 100, 100, kBlue);
  return 0;
}

class DcClasses : public ::testing::Test {
protected:
  void SetUp() override {
    // Registered once for the whole process, because a second registration under the same name
    // would fail.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = PaintProc;
      wc.lpszClassName = u"DcClassesTest";
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    m_hWnd = CreateWindowExW(0, u"DcClassesTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    // The first paint of the new window is handled here, before the counter is reset, so that
    // tests count only their own paints.
    Pump();
    g_paints = 0;
    g_drawInPaint = true;
  }
  void TearDown() override { DestroyWindow(m_hWnd); }

  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  uint32_t Pixel(int x, int y) const { return hu::WindowSurface(m_hWnd)->Row(y)[x]; }

  HWND m_hWnd = nullptr;
};

TEST_F(DcClasses, PaintDCDrawsOnlyTheInvalidPartAndValidatesIt) {
  // The first paint left the surface blue; clearing it makes pixels outside the invalid part tell
  // whether they were drawn.
  std::fill(hu::WindowSurface(m_hWnd)->pixels.begin(), hu::WindowSurface(m_hWnd)->pixels.end(), 0u);
  RECT part{10, 10, 20, 20};
  InvalidateRect(m_hWnd, &part, FALSE);
  Pump();
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(Pixel(10, 10), kBluePixel);
  EXPECT_EQ(Pixel(19, 19), kBluePixel);
  // The right and bottom edges are outside the rectangle: pixels 10 to 19 are painted, 20 is not.
  EXPECT_EQ(Pixel(20, 20), 0u);
  EXPECT_FALSE(GetUpdateRect(m_hWnd, nullptr, FALSE));
}

TEST_F(DcClasses, APaintHandlerThatDrawsNothingIsNotCalledAgain) {
  g_drawInPaint = false;
  InvalidateRect(m_hWnd, nullptr, FALSE);
  Pump();
  // An area left invalid would bring another WM_PAINT in this second round.
  Pump();
  EXPECT_EQ(g_paints, 1);
  EXPECT_FALSE(GetUpdateRect(m_hWnd, nullptr, FALSE));
}

TEST_F(DcClasses, ClientAndWindowDCsOfAWindowObjectDrawIntoItsSurface) {
  CWnd* pWnd = CWnd::FromHandle(m_hWnd);
  {
    CClientDC dc(pWnd);
    dc.FillSolidRect(0, 0, 5, 5, kBlue);
  }
  EXPECT_EQ(Pixel(4, 4), kBluePixel);
  {
    CWindowDC dc(pWnd);
    // 95 + 5 and 55 + 5 reach exactly the 100 by 60 size, so the last pixel, 99,59, is filled.
    dc.FillSolidRect(95, 55, 5, 5, kBlue);
  }
  EXPECT_EQ(Pixel(99, 59), kBluePixel);
}

TEST_F(DcClasses, MoveToGivesThePreviousPointAndTextOverloadsTakeACString) {
  CClientDC dc(CWnd::FromHandle(m_hWnd));
  dc.MoveTo(3, 4);
  const CPoint previous = dc.MoveTo(CPoint(7, 8));
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 4);

  const CString text(u"Phone");
  const CSize extent = dc.GetTextExtent(text);
  const CSize byPointer = dc.GetTextExtent(u"Phone", 5);
  EXPECT_GT(extent.cx, 0);
  EXPECT_EQ(extent.cx, byPointer.cx);
  EXPECT_EQ(extent.cy, byPointer.cy);

  CRect byString(0, 0, 100, 60);
  CRect byCount(0, 0, 100, 60);
  // DT_CALCRECT only measures: it sets the rectangle to the size of the text and draws nothing.
  EXPECT_EQ(dc.DrawText(text, &byString, DT_CALCRECT), dc.DrawText(u"Phone", 5, &byCount, DT_CALCRECT));
  EXPECT_EQ(byString.right, byCount.right);
}

}  // namespace
