// The game window as the player and the shell see it: touches in, pixels of the screen and the
// registered broadcasts out, on the manual clock.
#include "game/LumoraDlg.h"
#include "game/LumoraMessages.h"
#include "game/LumoraRes.h"
#include "hu/clock.h"
#include "hu/device_path.h"
#include "hu/input.h"
#include "hu/screen.h"
#include "hu/thread_idle.h"
#include "platform/testing/build_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

constexpr int kCols = 8;
constexpr int kRows = 5;
constexpr uint32_t kRedPixel = 0xFF0000;
const RECT kTimeRect{700, 80, 800, 120};
const RECT kMessageRect{100, 200, 600, 300};
const POINT kStart{720, 160};
const POINT kLevel1{720, 230};
const POINT kLevel2{720, 300};
const POINT kLevel3{720, 360};
const POINT kExit{720, 430};

// Counts the game's broadcasts as the shell's main window would receive them.
struct Spy {
  int beeps = 0;
  int ends = 0;
  HWND hwnd = nullptr;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE)
      SetWindowLongW(hwnd, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    if (auto* spy = reinterpret_cast<Spy*>(GetWindowLongW(hwnd, GWL_USERDATA))) {
      if (msg == g_uMsgBeep && w == 0 && l == 0) ++spy->beeps;
      if (msg == g_uMsgTiloEnd && w == 0 && l == 0) ++spy->ends;
    }
    return DefWindowProcW(hwnd, msg, w, l);
  }
  void Create() {
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = u"LumoraSpy";
      return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // Hidden: broadcasts reach it all the same, and the game's window stays the one on screen.
    hwnd = CreateWindowExW(0, u"LumoraSpy", u"spy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, this);
  }
};

POINT CellCentre(int col, int row) {
  return POINT{CLumoraDlg::kBoardLeft + CLumoraDlg::kCellWidth * col + 40,
               CLumoraDlg::kBoardTop + CLumoraDlg::kCellHeight * row + 40};
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void Tap(POINT p) {
  hu::input::Press(p.x, p.y);
  hu::input::Release(p.x, p.y);
  Pump();
}

// What the window must show in a rectangle: the clean background with one line of the game's
// text on it, drawn independently of the window's own code.
hu::Surface Expected(LPCWSTR text, const RECT& rect, COLORREF color) {
  HBITMAP background = LoadResBitmap(IDB_BACKGROUND);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, background);
  HFONT font = CreateFontW(50, 0, 0, 0, 600, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT box = rect;
  DrawTextW(dc, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteDC(dc);
  hu::Surface picture = hu::gdi::BitmapSurface(background);
  DeleteObject(background);
  return picture;
}

bool SameIn(const hu::Surface& a, const hu::Surface& b, const RECT& rect) {
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF)) return false;
  return true;
}

uint32_t ScreenPixel(int x, int y) { return hu::screen::Compose().Row(y)[x] & 0xFFFFFF; }

class LumoraDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    hu::SetDeviceRoot(hu::testing::DeviceImage().string());
    hu::clock::UseManual(0);
    RegisterLumoraMessages();
    RegisterLumoraDialogTemplate();
    spy.Create();
    dlg.SeedRandom(7);
    ASSERT_TRUE(dlg.Create(IDD_LUMORA_DIALOG));
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    DestroyWindow(spy.hwnd);
    Pump();
    hu::clock::UseReal();
  }
  // A deal whose pairs lie side by side in each row, so a test can clear the board at will.
  void DealPairsSideBySide() {
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kCols; ++col) dlg.SetCell(col, row, (row * kCols / 2 + col / 2) % 12);
  }
  void StartLevel(POINT level) {
    Tap(level);
    Tap(kStart);
    DealPairsSideBySide();
  }
  void Tick() {
    hu::clock::Advance(1000);
    Pump();
  }
  bool ShowsText(LPCWSTR text, const RECT& rect, COLORREF color = RGB(255, 255, 255)) {
    return SameIn(hu::screen::Compose(), Expected(text, rect, color), rect);
  }

  Spy spy;
  CLumoraDlg dlg;
};

TEST_F(LumoraDlgTest, OpensWithThePromptAndIgnoresStartAndTilesUntilALevelIsChosen) {
  EXPECT_TRUE(ShowsText(u"祝您玩的愉快，请选择难度", kMessageRect));
  Tap(kStart);
  Tap(CellCentre(0, 0));
  EXPECT_EQ(spy.beeps, 0);
  Tick();
  EXPECT_TRUE(ShowsText(u"祝您玩的愉快，请选择难度", kMessageRect)) << "no countdown before a game";
}

TEST_F(LumoraDlgTest, ATileTappedTwiceIsMarkedInRedAndThenDeselected) {
  StartLevel(kLevel1);
  const int beepsAtStart = spy.beeps;
  const POINT mark{CLumoraDlg::kBoardLeft + 5, CLumoraDlg::kBoardTop + 5};
  const uint32_t unmarked = ScreenPixel(mark.x, mark.y);
  Tap(CellCentre(0, 0));
  EXPECT_EQ(ScreenPixel(mark.x, mark.y), kRedPixel);
  Tap(CellCentre(0, 0));
  EXPECT_EQ(ScreenPixel(mark.x, mark.y), unmarked);
  EXPECT_EQ(spy.beeps, beepsAtStart + 2);
  // Deselected: the pair beside it is still there to be taken with two fresh taps.
  Tap(CellCentre(0, 0));
  Tap(CellCentre(1, 0));
  EXPECT_EQ(dlg.Cell(0, 0), CLumoraBoard::kEmpty);
  EXPECT_EQ(dlg.Cell(1, 0), CLumoraBoard::kEmpty);
}

TEST_F(LumoraDlgTest, TilesOfDifferentKindsStayAndAreBothDeselected) {
  StartLevel(kLevel1);
  Tap(CellCentre(0, 0));
  Tap(CellCentre(2, 0));  // another kind
  EXPECT_NE(dlg.Cell(0, 0), CLumoraBoard::kEmpty);
  EXPECT_NE(dlg.Cell(2, 0), CLumoraBoard::kEmpty);
  EXPECT_NE(ScreenPixel(CLumoraDlg::kBoardLeft + 5, CLumoraDlg::kBoardTop + 5), kRedPixel);
  // Neither is still selected: the next tap starts a new pair.
  Tap(CellCentre(3, 0));
  Tap(CellCentre(2, 0));
  EXPECT_EQ(dlg.Cell(2, 0), CLumoraBoard::kEmpty);
  EXPECT_NE(dlg.Cell(0, 0), CLumoraBoard::kEmpty);
}

TEST_F(LumoraDlgTest, TheTwentiethPairWinsAtOnceAndStopsTheCountdown) {
  StartLevel(kLevel3);
  const int beepsAtStart = spy.beeps;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; col += 2) {
      Tap(CellCentre(col, row));
      Tap(CellCentre(col + 1, row));
    }
  }
  EXPECT_EQ(spy.beeps, beepsAtStart + 40);
  EXPECT_TRUE(ShowsText(u"恭喜您，胜利了！", kMessageRect));
  const hu::Surface won = hu::screen::Compose();
  for (int i = 0; i < 45; ++i) Tick();
  EXPECT_TRUE(SameIn(hu::screen::Compose(), won, kTimeRect)) << "the countdown stopped with the win";
  EXPECT_EQ(spy.ends, 0);
}

TEST_F(LumoraDlgTest, Level1CountsDownFrom50AndIsLost52SecondsAfterStart) {
  StartLevel(kLevel1);
  Tick();
  EXPECT_TRUE(ShowsText(u"50", kTimeRect));
  for (int i = 0; i < 39; ++i) Tick();
  EXPECT_TRUE(ShowsText(u"11", kTimeRect));
  Tick();
  EXPECT_TRUE(ShowsText(u"10", kTimeRect, RGB(255, 0, 0))) << "red from 10 down";
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_TRUE(ShowsText(u"0", kTimeRect, RGB(255, 0, 0)));
  EXPECT_FALSE(ShowsText(u"很遗憾，您输了！", kMessageRect));
  Tick();  // the 52nd second
  EXPECT_TRUE(ShowsText(u"很遗憾，您输了！", kMessageRect));

  // Lost: tiles are no longer taken, and Start deals a new game with a new countdown.
  const int beeps = spy.beeps;
  Tap(CellCentre(0, 0));
  EXPECT_EQ(spy.beeps, beeps);
  Tap(kStart);
  Tick();
  EXPECT_TRUE(ShowsText(u"50", kTimeRect));
  EXPECT_FALSE(ShowsText(u"很遗憾，您输了！", kMessageRect));
}

TEST_F(LumoraDlgTest, LevelButtonsChooseTheNextGamesTimeLimit) {
  struct Case {
    POINT press;
    const char16_t* firstTick;
  };
  // y = 264 lies in both the Level 1 and the Level 2 rectangles; Level 1 is tested first.
  for (const Case& c : {Case{kLevel2, u"45"}, Case{{720, 264}, u"50"}, Case{kLevel3, u"40"}, Case{kLevel1, u"50"}}) {
    Tap(c.press);
    Tap(kStart);
    Tick();
    EXPECT_TRUE(ShowsText(c.firstTick, kTimeRect)) << "press at y = " << c.press.y;
  }
  EXPECT_EQ(spy.beeps, 8);
}

TEST_F(LumoraDlgTest, TheChosenLevelShowsItsSelectedPicture) {
  Tap({720, 264});
  const hu::Surface screen = hu::screen::Compose();
  const RECT level1{661, 197, 784, 264};
  const RECT level2{661, 264, 784, 331};
  for (auto [nID, rect] : {std::pair{IDB_LEVEL1_SEL, level1}, std::pair{IDB_LEVEL2, level2}}) {
    HBITMAP bitmap = LoadResBitmap(nID);
    const hu::Surface picture = hu::gdi::BitmapSurface(bitmap);
    DeleteObject(bitmap);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        ASSERT_EQ(screen.Row(y)[x] & 0xFFFFFF, picture.Row(y - rect.top)[x - rect.left] & 0xFFFFFF) << nID;
  }
}

TEST_F(LumoraDlgTest, PressesLeftOfOrAboveTheBoardSelectNoTile) {
  StartLevel(kLevel1);
  const int beeps = spy.beeps;
  for (POINT p : {POINT{10, 100}, POINT{17, 100}, POINT{60, 40}, POINT{60, 67}}) {
    Tap(p);
    EXPECT_EQ(spy.beeps, beeps) << p.x << "," << p.y;
  }
}

TEST_F(LumoraDlgTest, StartClearsASelectionLeftFromTheLastGame) {
  StartLevel(kLevel1);
  Tap(CellCentre(0, 0));
  Tap(kStart);
  DealPairsSideBySide();
  Tap(CellCentre(1, 0));  // the first pick of the new game, not the partner of the old one
  EXPECT_NE(dlg.Cell(0, 0), CLumoraBoard::kEmpty);
  EXPECT_NE(dlg.Cell(1, 0), CLumoraBoard::kEmpty);
}

TEST_F(LumoraDlgTest, ClosedByTheShellItEndsWithoutTellingIt) {
  StartLevel(kLevel1);
  dlg.SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(spy.ends, 0);
}

// The program runs the window modally; the player leaves it with Exit, the shell with WM_CLOSE.
// A second thread acts once the modal loop waits for input, as the touch screen or the shell would.
TEST(LumoraModal, ExitTellsTheShellAndWMCloseDoesNot) {
  hu::SetDeviceRoot(hu::testing::DeviceImage().string());
  hu::clock::UseManual(0);
  RegisterLumoraMessages();
  RegisterLumoraDialogTemplate();
  Spy spy;
  spy.Create();
  struct Case {
    bool close;
    INT_PTR result;
    int beeps;
    int ends;
  };
  for (const Case& c : {Case{false, IDOK, 1, 1}, Case{true, IDCANCEL, 0, 0}}) {
    spy.beeps = spy.ends = 0;
    const DWORD uiThread = GetCurrentThreadId();
    std::thread outside([&] {
      hu::WaitThreadIdle(uiThread);
      HWND game = FindWindowW(nullptr, u"Lumora");
      if (c.close)
        PostMessageW(game, WM_CLOSE, 0, 0);
      else
        hu::input::Press(kExit.x, kExit.y);
    });
    CLumoraDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.result);
    outside.join();
    EXPECT_FALSE(IsWindow(dlg.m_hWnd));
    EXPECT_EQ(spy.beeps, c.beeps);
    EXPECT_EQ(spy.ends, c.ends);
  }
  DestroyWindow(spy.hwnd);
  Pump();
  hu::clock::UseReal();
}

}  // namespace
