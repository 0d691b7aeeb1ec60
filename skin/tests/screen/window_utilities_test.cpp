// Full-screen screens over the system's windows, and texts in the skin's colours.
#include "hu/screen.h"
#include "skin/draw_text.h"
#include "skin/shell_windows.h"
#include "skin/skin_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HWND SystemWindow(LPCWSTR className) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  HWND hwnd =
      CreateWindowExW(0, className, u"", WS_POPUP | WS_VISIBLE, 0, 440, 800, 40, nullptr, nullptr, nullptr, nullptr);
  return hwnd;
}

// A black strip to draw texts on, in a font the test asks for.
class WindowUtilities : public ::testing::Test {
protected:
  static constexpr int kWidth = 300, kHeight = 40;

  void SetUp() override {
    CClientDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
    dc.SelectObject(&bitmap);
  }
  void UseFont(LONG height, LONG weight = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lstrcpynW(lf.lfFaceName, u"Tahoma", LF_FACESIZE);
    font.CreateFontIndirect(&lf);
  }
  void Clear() { dc.FillSolidRect(0, 0, kWidth, kHeight, 0); }
  // Columns of the strip that hold text pixels.
  std::vector<bool> Inked() {
    std::vector<bool> inked(static_cast<size_t>(kWidth));
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight && !inked[static_cast<size_t>(x)]; ++y)
        inked[static_cast<size_t>(x)] = dc.GetPixel(x, y) != 0;
    return inked;
  }

  CDC dc;
  CBitmap bitmap;
  CFont font;
};

TEST_F(WindowUtilities, FullScreenHidesTheSystemWindowsThatExist) {
  HWND taskBar = SystemWindow(u"HHTaskBar");
  HWND sipButton = SystemWindow(u"MS_SIPBUTTON");
  HWND screen =
      CreateWindowExW(0, u"Dialog", u"screen", WS_POPUP, 100, 100, 10, 10, nullptr, nullptr, nullptr, nullptr);
  FindShellWindows();
  EXPECT_EQ(g_hTaskBar, taskBar);
  EXPECT_EQ(g_hSipButton, sipButton);
  EXPECT_EQ(g_hSipWnd, nullptr) << "a device without an input panel";

  SetFullScreen(screen, TRUE);
  EXPECT_FALSE(IsWindowVisible(taskBar));
  EXPECT_FALSE(IsWindowVisible(sipButton));
  RECT rect;
  GetWindowRect(screen, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 480);
  EXPECT_TRUE(IsWindowVisible(screen));

  SetFullScreen(screen, FALSE);
  EXPECT_TRUE(IsWindowVisible(taskBar));
  EXPECT_FALSE(IsWindowVisible(sipButton));
  for (HWND w : {screen, sipButton, taskBar}) DestroyWindow(w);
}

TEST_F(WindowUtilities, TextTooLongForItsRectangleEndsInAnEllipsis) {
  UseFont(24);

  DrawTextInRectEx(&dc, u"A very long track name that never fits", 0, 0, 150, 40, &font, RGB(255, 255, 255), FALSE);
  const std::vector<bool> inked = Inked();
  EXPECT_FALSE(inked[160]) << "nothing past the rectangle";
  // The ellipsis: three dots, so the last inked columns are short runs with gaps between them.
  int lastInk = 149;
  while (lastInk > 0 && !inked[static_cast<size_t>(lastInk)]) --lastInk;
  int runs = 0;
  for (int x = lastInk; x > lastInk - 20; --x)
    if (inked[static_cast<size_t>(x)] && !inked[static_cast<size_t>(x - 1)]) ++runs;
  EXPECT_GE(runs, 3);

  // Right-aligned text ends at the rectangle's right edge; DrawTextAtEx ignores the rectangle.
  Clear();
  DrawTextInRectEx(&dc, u"88", 0, 0, 200, 40, &font, RGB(255, 255, 255), TRUE);
  const std::vector<bool> right = Inked();
  EXPECT_TRUE(right[198] || right[197] || right[196]);
  EXPECT_FALSE(right[100]);
  Clear();
  g_clrNormalText = RGB(255, 255, 255);
  DrawTextAtEx(&dc, u"88", 50, 5, 10, 0, &font);
  EXPECT_TRUE(Inked()[55]);
}

// A count too long for its cell in the cell's font shows whole, smaller: nothing of it cut at the
// sides of the narrowest position cell (80 px), its first and last digits near them.
TEST_F(WindowUtilities, AFittedTextTooWideForItsCellShowsWholeAndSmaller) {
  UseFont(26, 600);

  for (const char16_t* text : {u"996/1000", u"65535/65535"}) {
    SCOPED_TRACE(std::string(text, text + lstrlenW(text)));
    Clear();
    DrawTextFitted(&dc, text, RECT{100, 0, 180, 40}, &font, RGB(255, 255, 255));
    const std::vector<bool> inked = Inked();
    int first = 0, last = 299;
    while (first < 300 && !inked[static_cast<size_t>(first)]) ++first;
    while (last >= 0 && !inked[static_cast<size_t>(last)]) --last;
    EXPECT_GT(first, 100) << "not cut at the left";
    EXPECT_LT(last, 179) << "not cut at the right";
    EXPECT_LT(first, 110);
    EXPECT_GT(last, 169);
  }

  // A text that fits is drawn as DrawTextInRect draws it.
  Clear();
  DrawTextFitted(&dc, u"1/2", RECT{100, 0, 200, 40}, &font, RGB(255, 255, 255));
  const std::vector<bool> fitted = Inked();
  Clear();
  DrawTextInRect(&dc, u"1/2", 100, 0, 200, 40, &font, RGB(255, 255, 255));
  EXPECT_EQ(fitted, Inked());
}

}  // namespace
