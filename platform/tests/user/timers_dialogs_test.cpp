// Timers on the manual clock, modal loops and dialogs.
#include "hu/dialog_template.h"
#include "hu/message_box.h"
#include "hu/thread_idle.h"
#include "platform/testing/spy.h"
#include "platform/testing/ui_thread.h"

#include <atomic>

namespace {

using hu::testing::UiThread;

class TimersAndDialogs : public spy::Fixture {};

// A dialog procedure that logs into the spy log given as its parameter.
struct DialogSpy {
  // Not owned, and neither is the DialogSpy: the dialog keeps a bare pointer to it, so it has to
  // outlive the dialog.
  spy::Log* log;
  // May be empty, in which case the dialog only logs.
  std::function<void(HWND, UINT, WPARAM, LPARAM)> on;
};

// WM_INITDIALOG brings the DialogSpy as its lParam, and the window keeps it in DWL_USER for later
// messages. Messages that arrive before that find nothing there and go unlogged. Returning FALSE
// for all but WM_INITDIALOG leaves them to the dialog's default handling.
INT_PTR CALLBACK SpyDialogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_INITDIALOG) SetWindowLongW(hwnd, DWL_USER, l);
  auto* spy = reinterpret_cast<DialogSpy*>(GetWindowLongW(hwnd, DWL_USER));
  if (!spy) return FALSE;
  // Logged before the callback runs, so whatever the callback causes comes later in the log.
  spy->log->Add(spy::Event{"dlg", msg, w, l});
  if (spy->on) spy->on(hwnd, msg, w, l);
  return msg == WM_INITDIALOG;
}

// A global, since a timer callback gets no pointer to the test's data, and atomic, since a UI
// thread may count while the test reads. Each test that uses it sets it to 0 first.
std::atomic<int> g_threadTicks{0};
void CALLBACK CountThreadTick(HWND, UINT, UINT_PTR, DWORD) { ++g_threadTicks; }

TEST_F(TimersAndDialogs, TimersTickCoalescedInsideAModalLoopThatAPostedMessageEnds) {
  UiThread t{UiThread::Clock::Untouched};
  spy::Window owner{"owner", &log};
  HWND hOwner = t.Call([&] { return spy::Create(owner); });
  g_threadTicks = 0;
  std::atomic<HWND> dialog{nullptr};
  DialogSpy dlg{&log, [&](HWND h, UINT m, WPARAM, LPARAM) {
                  if (m == WM_INITDIALOG) {
                    dialog = h;
                    SetTimer(h, 7, 100, nullptr);
                    SetTimer(nullptr, 0, 250, CountThreadTick);  // as the abstraction layer's timers do
                  }
                  if (m == WM_USER) EndDialog(h, 55);
                }};
  std::promise<INT_PTR> result;
  std::atomic<BOOL> ownerEnabledDuring{TRUE};
  // Posted rather than called: DialogBoxParamW returns only when the dialog ends, and meanwhile
  // this thread has to move the clock. The result comes back through the promise.
  t.Post([&] {
    result.set_value(
        DialogBoxParamW(nullptr, MAKEINTRESOURCEW(162), hOwner, SpyDialogProc, reinterpret_cast<LPARAM>(&dlg)));
  });
  hu::WaitThreadIdle(t.Id());
  // Sampled while the modal loop runs, and checked at the end: a modal dialog disables its owner
  // until it closes.
  ownerEnabledDuring = IsWindowEnabled(hOwner);
  EXPECT_EQ(GetForegroundWindow(), dialog.load());

  hu::clock::Advance(99);
  hu::WaitThreadIdle(t.Id());
  EXPECT_TRUE(log.Events(WM_TIMER).empty());
  hu::clock::Advance(1);
  hu::WaitThreadIdle(t.Id());
  EXPECT_EQ(log.Events(WM_TIMER).size(), 1u);
  // Goes from 100 ms to 450 ms. The window's timer fell due at 200, 300 and 400 but adds one tick,
  // and the thread's timer passed 250 once.
  hu::clock::Advance(350);  // three periods late: one tick
  hu::WaitThreadIdle(t.Id());
  EXPECT_EQ(log.Events(WM_TIMER).size(), 2u);
  EXPECT_EQ(g_threadTicks, 1);
  hu::clock::Advance(100);
  hu::WaitThreadIdle(t.Id());
  EXPECT_EQ(log.Events(WM_TIMER).size(), 3u);

  // WM_USER makes the dialog's callback end it with 55, which DialogBoxParamW then returns on the
  // other thread.
  PostMessageW(dialog, WM_USER, 0, 0);
  EXPECT_EQ(result.get_future().get(), 55);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(hOwner));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetForegroundWindow(), hOwner);
}

TEST_F(TimersAndDialogs, ThreadTimerIdsAreUniqueAndKillable) {
  // With no window the id asked for is ignored and the system picks one, so two requests for 0
  // must give two different timers.
  UINT_PTR a = SetTimer(nullptr, 0, 100, CountThreadTick);
  UINT_PTR b = SetTimer(nullptr, 0, 100, CountThreadTick);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(nullptr, a, 50, CountThreadTick), a);  // restarts its own timer
  g_threadTicks = 0;
  EXPECT_TRUE(KillTimer(nullptr, b));
  EXPECT_FALSE(KillTimer(nullptr, b));
  hu::clock::Advance(100);
  Pump();
  // One tick from a, although 100 ms covers two of its new 50 ms periods; b would have added
  // another had it not been killed.
  EXPECT_EQ(g_threadTicks, 1);
  KillTimer(nullptr, a);
  hu::clock::Advance(100);
  Pump();
  EXPECT_EQ(g_threadTicks, 1);
}

TEST_F(TimersAndDialogs, NestedModalDialogsEndInnermostFirst) {
  DialogSpy inner{&log, [](HWND h, UINT m, WPARAM, LPARAM) {
                    // Posted to itself, so the dialog ends from inside its modal loop rather than
                    // during its initialisation.
                    if (m == WM_INITDIALOG) PostMessageW(h, WM_USER, 0, 0);
                    if (m == WM_USER) EndDialog(h, 2);
                  }};
  INT_PTR innerResult = 0;
  DialogSpy outer{&log, [&](HWND h, UINT m, WPARAM, LPARAM) {
                    if (m == WM_INITDIALOG) PostMessageW(h, WM_USER + 1, 0, 0);
                    if (m == WM_USER + 1) {
                      innerResult = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1), h, SpyDialogProc,
                                                    reinterpret_cast<LPARAM>(&inner));
                      // The outer dialog owns the inner one and was disabled while that ran; it
                      // has to be enabled again by the time the call returns.
                      EXPECT_TRUE(IsWindowEnabled(h));
                      EndDialog(h, 1);
                    }
                  }};
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1), nullptr, SpyDialogProc, reinterpret_cast<LPARAM>(&outer)), 1);
  EXPECT_EQ(innerResult, 2);
}

TEST_F(TimersAndDialogs, AModalDialogThatHidesItselfWhileItInitialisesStaysHidden) {
  // The run without hiding shows that the dialog is visible in its loop by default, so the other
  // result is due to the hiding alone.
  for (bool hide : {false, true}) {
    // Neither TRUE nor FALSE, so a loop that never reaches WM_USER fails both runs.
    BOOL visibleInLoop = -1;
    DialogSpy spy{&log, [&](HWND h, UINT m, WPARAM, LPARAM) {
                    if (m == WM_INITDIALOG) {
                      SetWindowPos(h, nullptr, 0, 0, 800, 480, SWP_SHOWWINDOW);  // shown while it sets up
                      if (hide) ShowWindow(h, SW_HIDE);
                      PostMessageW(h, WM_USER, 0, 0);
                    }
                    if (m == WM_USER) {
                      visibleInLoop = IsWindowVisible(h);
                      EndDialog(h, 1);
                    }
                  }};
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1), nullptr, SpyDialogProc, reinterpret_cast<LPARAM>(&spy)), 1);
    EXPECT_EQ(visibleInLoop, hide ? FALSE : TRUE) << (hide ? "hidden in its initialisation" : "left as it was");
  }
}

TEST_F(TimersAndDialogs, TemplatesGiveRectangleStyleAndClass) {
  // Copies the system's dialog class under a new name, so windows of class "home" still behave as
  // dialogs.
  WNDCLASSW wc;
  ASSERT_TRUE(GetClassInfoW(nullptr, u"Dialog", &wc));
  wc.lpszClassName = u"home";
  ASSERT_NE(RegisterClassW(&wc), 0);
  hu::RegisterDialogTemplate(4242, {RECT{10, 20, 110, 70}, WS_POPUP | WS_VISIBLE, 0, u"home", u"Home"});

  DialogSpy dlg{&log, nullptr};
  HWND modeless =
      CreateDialogParamW(nullptr, MAKEINTRESOURCEW(4242), nullptr, SpyDialogProc, reinterpret_cast<LPARAM>(&dlg));
  ASSERT_NE(modeless, nullptr);
  // Class names are matched without regard to case.
  EXPECT_EQ(FindWindowW(u"HOME", nullptr), modeless);
  EXPECT_TRUE(IsWindowVisible(modeless));
  RECT r;
  GetWindowRect(modeless, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 70);
  // Closing a dialog asks for Cancel; ending a modeless one hides it.
  SendMessageW(modeless, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(log.Events(WM_COMMAND).at(0).wParam, static_cast<WPARAM>(IDCANCEL));
  // Only hides a modeless dialog; the window lives on until DestroyWindow.
  EndDialog(modeless, IDCANCEL);
  EXPECT_FALSE(IsWindowVisible(modeless));
  DestroyWindow(modeless);

  // No template is registered here for 77, so the dialog falls back to 800 by 480 and starts
  // hidden.
  HWND plain =
      CreateDialogParamW(nullptr, MAKEINTRESOURCEW(77), nullptr, SpyDialogProc, reinterpret_cast<LPARAM>(&dlg));
  GetWindowRect(plain, &r);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_FALSE(IsWindowVisible(plain));
  EXPECT_EQ(log.Events(WM_INITDIALOG).size(), 2u);
  DestroyWindow(plain);
  // A class can be removed only when none of its windows are left, so this comes after both are
  // destroyed.
  EXPECT_TRUE(UnregisterClassW(u"home", nullptr));
}

TEST_F(TimersAndDialogs, MessageBoxesAreRecordedAndAnsweredAtOnce) {
  // Empties the record, so boxes from earlier tests are not counted.
  hu::TakeMessageBoxes();
  EXPECT_EQ(MessageBoxW(nullptr, u"ERROR", nullptr, MB_OK), IDOK);
  auto boxes = hu::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"ERROR");
  EXPECT_TRUE(hu::TakeMessageBoxes().empty());
}

}  // namespace
