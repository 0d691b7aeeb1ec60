// Z-order, visibility, activation, input routing and painting.
#include "hu/input.h"
#include "hu/thread_idle.h"
#include "hu/window_surface.h"
#include "platform/testing/spy.h"
#include "platform/testing/ui_thread.h"

#include <cstdlib>

namespace {

using hu::testing::UiThread;
using spy::ActivationMoves;
using spy::kWParam;

class Windows : public spy::Fixture {};

// Lists the top-level windows with the topmost at index 0, the order in which EnumWindows visits
// them. The callback has to be a plain function, so it captures nothing and gets the vector
// through its LPARAM; returning TRUE keeps the enumeration going.
std::vector<HWND> TopFirst() {
  std::vector<HWND> out;
  EnumWindows(
      [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

TEST_F(Windows, ZOrderKeepsTheTopmostBandAndOwnedWindowsAboveTheirOwner) {
  spy::Window a{"a", &log}, b{"b", &log}, top{"top", &log}, owned{"owned", &log};
  HWND ha = spy::Create(a);
  HWND htop = spy::Create(top, WS_POPUP, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST);
  // Made after htop, yet it lands below it: a new ordinary window goes to the top of its own band,
  // under the topmost ones.
  HWND hb = spy::Create(b);
  // The owner ha is at the bottom by now, but the owned window is placed as a new window of its
  // own and so comes above hb as well.
  HWND howned = spy::Create(owned, WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, ha);
  EXPECT_EQ(TopFirst(), (std::vector<HWND>{htop, howned, hb, ha}));

  BringWindowToTop(ha);  // its owned window comes along, above it
  EXPECT_EQ(TopFirst(), (std::vector<HWND>{htop, howned, ha, hb}));
  // Sending the owner to the bottom takes the owned window down with it, still directly above: hb
  // now leads the ordinary band, followed by howned and ha.
  SetWindowPos(ha, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopFirst(), (std::vector<HWND>{htop, hb, howned, ha}));
  SetWindowPos(hb, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindowLongW(hb, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  // Leaving the topmost band puts a window at the top of the ordinary one, so htop ends up under
  // hb, which has just become topmost, but above howned and ha.
  SetWindowPos(htop, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopFirst(), (std::vector<HWND>{hb, htop, howned, ha}));

  // The title is "top": the search ignores case. A null class or title, as in the next two calls,
  // matches any.
  EXPECT_EQ(FindWindowW(u"spy", u"TOP"), htop);
  EXPECT_EQ(FindWindowW(nullptr, u"owned"), howned);
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
  EXPECT_EQ(GetWindow(howned, GW_OWNER), ha);
  // For an owned popup GetParent gives the owner, although the window is no child of it.
  EXPECT_EQ(GetParent(howned), ha);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hb, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());

  DestroyWindow(ha);  // owned windows go first
  EXPECT_TRUE(log.Follows({{"owned", WM_DESTROY}, {"a", WM_DESTROY}}));
  EXPECT_FALSE(IsWindow(howned));
}

TEST_F(Windows, ShowWindowChangesVisibilityBeforeItNotifiesSoHandlersDoNotRecurse) {
  // The handler calls ShowWindow again from inside the notification. This ends because the visible
  // state has already changed: the inner call finds nothing to do and sends no further
  // WM_SHOWWINDOW. Notifying before the change would recurse without end.
  spy::Window w{"w", &log, [](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
                  if (m == WM_SHOWWINDOW) {
                    ShowWindow(h, wp ? SW_SHOW : SW_HIDE);  // what the skinned screens do
                  }
                  return std::nullopt;
                }};
  HWND h = spy::Create(w, WS_POPUP);
  // The result is the visibility before the call, not success: FALSE for the window made hidden,
  // then TRUE when it is hidden again.
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  // Owners show a screen by sending it WM_SHOWWINDOW themselves.
  SendMessageW(h, WM_SHOWWINDOW, SW_SHOW, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  // The last two entries come from the one message sent by hand. Its wParam is SW_SHOW (5), which
  // the handler takes as true; the window is hidden at that moment, so the handler's ShowWindow
  // really changes it and brings a notification of its own with TRUE.
  EXPECT_TRUE(log.Follows({{"w", WM_SHOWWINDOW, kWParam, TRUE},
                           {"w", WM_SHOWWINDOW, kWParam, FALSE},
                           {"w", WM_SHOWWINDOW, kWParam, SW_SHOW},
                           {"w", WM_SHOWWINDOW, kWParam, TRUE}}));
}

TEST_F(Windows, ActivationTellsBothSidesAcrossThreads) {
  UiThread other{UiThread::Clock::Untouched};
  spy::Window a{"a", &log}, b{"b", &log};
  HWND ha = spy::Create(a);
  // Made hidden there: showing it would activate it, sending to this thread while it waits in Call.
  HWND hb = other.Call([&] { return spy::Create(b, WS_POPUP); });
  // SW_SHOWNA shows the window without activating it. The next line then makes a the active
  // window, and the log is cleared so that it holds just the change under test.
  ShowWindow(hb, SW_SHOWNA);
  SetForegroundWindow(ha);
  log.Clear();

  SetForegroundWindow(hb);
  EXPECT_EQ(GetForegroundWindow(), hb);
  EXPECT_EQ(GetActiveWindow(), nullptr);  // not one of this thread's windows
  EXPECT_TRUE(log.Follows(ActivationMoves("a", "b")));
  auto events = log.Events(WM_ACTIVATE);
  // The lParam of WM_ACTIVATE names the window on the other side of the change: a, losing the
  // activation, is told of hb, and b, gaining it, is told of ha.
  EXPECT_EQ(reinterpret_cast<HWND>(events[0].lParam), hb);
  EXPECT_EQ(reinterpret_cast<HWND>(events[1].lParam), ha);

  // Hiding the active window hands the activation on.
  log.Clear();
  ShowWindow(hb, SW_HIDE);
  EXPECT_EQ(GetForegroundWindow(), ha);
  EXPECT_TRUE(log.Follows(ActivationMoves("b", "a")));
}

TEST_F(Windows, AWindowThatTakesTheForegroundBackDoesNotLoop) {
  spy::Window guard{"guard", &log, [](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
                      // Reacts to losing the activation, and also to a click activation, but not
                      // to WA_ACTIVE. That is the message its own SetForegroundWindow brings, so
                      // the handler stays quiet then and the exchange comes to an end.
                      if (m == WM_ACTIVATE && LOWORD(wp) != WA_ACTIVE) SetForegroundWindow(h);
                      return std::nullopt;
                    }};
  spy::Window other{"other", &log};
  HWND hother = spy::Create(other);
  HWND hguard = spy::Create(guard);
  EXPECT_EQ(GetForegroundWindow(), hguard);
  log.Clear();
  SetForegroundWindow(hother);
  EXPECT_EQ(GetForegroundWindow(), hguard);
  // The guard takes the foreground back while the change to other is still under way. So other is
  // expected to hear that it is inactive without a WA_ACTIVE before it, and the guard's WA_ACTIVE
  // closes the sequence.
  EXPECT_TRUE(log.Follows({{"guard", WM_ACTIVATE, kWParam, WA_INACTIVE},
                           {"other", WM_ACTIVATE, kWParam, WA_INACTIVE},
                           {"guard", WM_ACTIVATE, kWParam, WA_ACTIVE}}));
}

TEST_F(Windows, TouchesGoToTheTopmostVisibleEnabledWindowInClientCoordinates) {
  UiThread t{UiThread::Clock::Untouched};
  spy::Window low{"low", &log}, right{"right", &log}, blocked{"blocked", &log}, hidden{"hidden", &log};
  // The later windows lie above the earlier ones. At (50, 60) hidden and blocked both cover low,
  // but the first is not visible and the second is disabled, so the touch falls through to low.
  t.Call([&] { return spy::Create(low, WS_POPUP | WS_VISIBLE, {0, 0, 400, 480}); });
  HWND hright = t.Call([&] { return spy::Create(right, WS_POPUP | WS_VISIBLE, {400, 0, 800, 480}); });
  t.Call([&] { return spy::Create(blocked, WS_POPUP | WS_VISIBLE | WS_DISABLED, {0, 0, 400, 480}); });
  t.Call([&] { return spy::Create(hidden, WS_POPUP, {0, 0, 800, 480}); });
  log.Clear();

  hu::input::Press(50, 60);
  // Pressing does not capture by itself: the finger has crossed x = 400, so right gets the move
  // and the release although low got the press. In its client coordinates 450 becomes 50 and 500
  // becomes 100.
  hu::input::Move(450, 70);
  hu::input::Release(500, 100);
  // The windows belong to the other thread, which handles the input in its own time; the log may
  // be read once that thread has nothing left to do.
  hu::WaitThreadIdle(t.Id());
  EXPECT_TRUE(log.Follows(ActivationMoves("blocked", "low", WA_CLICKACTIVE) +
                          spy::Sequence{{"low", WM_LBUTTONDOWN}, {"right", WM_MOUSEMOVE}, {"right", WM_LBUTTONUP}}));
  auto down = log.Events(WM_LBUTTONDOWN).at(0);
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(down.lParam, MAKELPARAM(50, 60));
  EXPECT_EQ(log.Events(WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(50, 70));
  EXPECT_EQ(log.Events(WM_MOUSEMOVE).at(0).wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(log.Events(WM_LBUTTONUP).at(0).lParam, MAKELPARAM(100, 100));

  // With the capture, the moves go to the capturing window wherever they are.
  log.Clear();
  // Capture belongs to the thread that owns the window, so it is set, and later released, on that
  // thread.
  t.Call([&] { return SetCapture(hright); });
  hu::input::Press(10, 10);
  hu::input::Release(20, 10);
  hu::WaitThreadIdle(t.Id());
  EXPECT_TRUE(log.Follows({{"right", WM_LBUTTONDOWN}, {"right", WM_LBUTTONUP}}));
  // The release at x = 20 lies left of the window, which starts at 400: 20 - 400 = -380.
  // GET_X_LPARAM keeps the sign, where LOWORD would give 65156.
  EXPECT_EQ(GET_X_LPARAM(log.Events(WM_LBUTTONUP).at(0).lParam), -380);
  t.Call([] { return ReleaseCapture(); });
}

TEST_F(Windows, InvalidationGivesOneEraseAndOneCoalescedPaint) {
  RECT painted{};
  spy::Window w{"w", &log, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  if (m != WM_PAINT) return std::nullopt;
                  PAINTSTRUCT ps;
                  BeginPaint(h, &ps);  // paints nothing, yet the region is validated
                  painted = ps.rcPaint;
                  EndPaint(h, &ps);
                  return 0;
                }};
  HWND h = spy::Create(w, WS_POPUP);
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(log.Events(WM_PAINT).empty());  // hidden windows do not paint
  ShowWindow(h, SW_SHOW);
  Pump();
  log.Clear();

  RECT a{10, 10, 20, 20}, b{100, 50, 120, 60};
  InvalidateRect(h, &a, TRUE);
  // The two requests merge into one paint. The erase asked for by the first survives the second,
  // and rcPaint is the box around both parts: 10, 10, 120, 60.
  InvalidateRect(h, &b, FALSE);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(h, &pending, FALSE));
  // Posted after the invalidation but handled before it, since WM_PAINT comes when no posted
  // message is waiting. WM_ERASEBKGND follows WM_PAINT in the log because BeginPaint sends it from
  // within the handler.
  PostMessageW(h, WM_USER, 0, 0);
  Pump();
  EXPECT_TRUE(log.Follows({{"w", WM_USER, kWParam, 0}, {"w", WM_PAINT}, {"w", WM_ERASEBKGND}}));
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.right, 120);
  EXPECT_EQ(painted.bottom, 60);
  EXPECT_FALSE(GetUpdateRect(h, &pending, FALSE));

  log.Clear();
  InvalidateRect(h, &a, FALSE);
  // A null rectangle validates the whole client area, which withdraws the paint still pending.
  ValidateRect(h, nullptr);
  Pump();
  EXPECT_TRUE(log.Events(WM_PAINT).empty());
}

}  // namespace

namespace {

TEST_F(Windows, PaintDrawsIntoTheWindowSurfaceThatTheScreenComposes) {
  spy::Window w{"w", &log, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  if (m != WM_PAINT) return std::nullopt;
                  PAINTSTRUCT ps;
                  HDC dc = BeginPaint(h, &ps);
                  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                  RECT all{0, 0, 100, 50};
                  FillRect(dc, &all, red);  // clipped to the invalid part
                  DeleteObject(red);
                  EndPaint(h, &ps);
                  return 0;
                }};
  HWND h = spy::Create(w, WS_POPUP, {10, 20, 110, 70});
  ShowWindow(h, SW_SHOW);
  Pump();
  auto surface = hu::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 100);
  // The last pixel of the 100 x 50 window. The surface holds red in its high byte, as 0xFF0000,
  // unlike a COLORREF, where RGB(255, 0, 0) is 0x0000FF.
  EXPECT_EQ(surface->Row(49)[99], 0xFF0000u);

  RECT part{0, 0, 10, 10};
  ValidateRect(h, nullptr);
  // Blanked behind the window's back, so whatever is red afterwards was painted by the next
  // WM_PAINT. The handler fills the whole window each time, but right and bottom are exclusive:
  // (9, 9) turns red and (10, 10) stays 0.
  std::fill(surface->pixels.begin(), surface->pixels.end(), 0u);
  InvalidateRect(h, &part, FALSE);
  Pump();
  EXPECT_EQ(surface->Row(9)[9], 0xFF0000u);
  EXPECT_EQ(surface->Row(10)[10], 0u);

  auto layers = hu::VisibleLayersBottomUp();
  ASSERT_FALSE(layers.empty());
  EXPECT_EQ(layers.back().hwnd, h);
  EXPECT_EQ(layers.back().rect.left, 10);
  EXPECT_EQ(layers.back().rect.top, 20);
}

// A class with a background brush: the default erase fills what is being painted with it, and
// a paint handler that draws nothing leaves the background on the screen.
TEST_F(Windows, DefaultEraseFillsTheInvalidPartWithTheClassBackground) {
  // Static, so that running the test again in the same process does not register the name a second
  // time, which would fail.
  static const bool registered = [] {  // the class keeps its brush for the process
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Background";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
    return RegisterClassW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND h = CreateWindowExW(0, u"Background", u"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOW);
  Pump();
  auto surface = hu::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Row(49)[99], 0x00FF00u);

  std::fill(surface->pixels.begin(), surface->pixels.end(), 0u);
  RECT part{0, 0, 10, 10};
  InvalidateRect(h, &part, TRUE);
  InvalidateRect(h, &part, FALSE);  // a later request without erasing keeps the erase asked for
  Pump();
  EXPECT_EQ(surface->Row(9)[9], 0x00FF00u);
  EXPECT_EQ(surface->Row(10)[10], 0u);

  InvalidateRect(h, nullptr, FALSE);
  Pump();
  EXPECT_EQ(surface->Row(10)[10], 0u);  // nothing asked to erase

  // Without a brush nothing is filled and BeginPaint leaves the erasing to the handler.
  spy::Window plain{"plain", &log, [](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (m != WM_PAINT) return std::nullopt;
                      PAINTSTRUCT ps;
                      BeginPaint(w, &ps);
                      // Still set, because without a class brush the default WM_ERASEBKGND reports
                      // that it erased nothing.
                      EXPECT_TRUE(ps.fErase);
                      EndPaint(w, &ps);
                      return 0;
                    }};
  HWND hp = spy::Create(plain, WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  Pump();
  InvalidateRect(hp, nullptr, TRUE);
  Pump();
  EXPECT_EQ(hu::WindowSurface(hp)->Row(5)[5], 0u);
  DestroyWindow(h);
}

// A program that ends without ever having used its window server, after the server went, ends as
// it meant to: asking whether a placement value is a window needs no server.
void AskPlacementValuesWithoutAServer() {
  // Names a folder that is not there, so an attempt to reach a server could not succeed. This runs
  // in the death test's child process, and the variable stays as it was in the parent.
  setenv("HU_DESKTOP", "/nonexistent-desktop", 1);
  const bool none = !IsWindow(HWND_BOTTOM) && !IsWindow(HWND_TOPMOST) && !IsWindow(HWND_NOTOPMOST);
  std::exit(none ? 0 : 1);
}

TEST(PlacementValues, AreNoWindowsAndNeedNoWindowServer) {
  // The threadsafe style runs the test program afresh for the child instead of just forking it, so
  // the child does not inherit a server link that earlier tests opened.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskPlacementValuesWithoutAServer(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
