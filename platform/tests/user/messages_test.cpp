// Sending, posting and broadcasting between threads.
#include "hu/message_sender.h"
#include "hu/thread_idle.h"
#include "platform/testing/spy.h"
#include "platform/testing/ui_thread.h"

#include <cstring>

namespace {

using hu::testing::UiThread;
using spy::kOptional;
using spy::kWParam;

class Messages : public spy::Fixture {};

TEST_F(Messages, SentMessagesAreHandledBeforePostedOnes) {
  UiThread b{UiThread::Clock::Untouched};
  spy::Window wb{"b", &log};
  // A window belongs to the thread that creates it, so creating it on b makes b handle its
  // messages.
  HWND hb = b.Call([&] { return spy::Create(wb); });
  // entered tells the test that b is inside its task; release keeps it there, so b cannot take a
  // message until both are waiting.
  std::promise<void> entered, release;
  b.Post([&] {
    entered.set_value();
    release.get_future().wait();
  });
  entered.get_future().wait();
  // Posted first and sent second, so plain arrival order would give the opposite of the expected
  // log.
  PostMessageW(hb, WM_USER + 1, 0, 0);
  SendNotifyMessageW(hb, WM_USER + 2, 0, 0);
  release.set_value();
  // Lets b work off both messages before the log is read.
  hu::WaitThreadIdle(b.Id());
  EXPECT_TRUE(log.Follows({{"b", WM_USER + 2, kWParam, 0}, {"b", WM_USER + 1, kWParam, 0}}));
}

TEST_F(Messages, ThreadBlockedInSendServesSendsFromItsTargetButNoPosts) {
  UiThread b{UiThread::Clock::Untouched}, c{UiThread::Clock::Untouched};
  // The calls go in a ring: b sends to c, and c, while handling that, sends back to b. b answers
  // 41 while still blocked in its own send, c adds 1, and b receives 42. If b did not serve sends
  // while blocked, both threads would wait for ever.
  spy::Window wb{"b", &log, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                   if (m == WM_USER + 1) return 41;
                   return std::nullopt;
                 }};
  HWND hb = b.Call([&] { return spy::Create(wb); });
  spy::Window wc{"c", &log, [hb](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                   if (m == WM_USER) return SendMessageW(hb, WM_USER + 1, 0, 0) + 1;
                   return std::nullopt;
                 }};
  HWND hc = c.Call([&] { return spy::Create(wc); });

  LRESULT r = b.Call([&] {
    // Already in b's queue when b starts to send. It must stay there until the send has returned,
    // which is why it comes last in the log.
    PostMessageW(hb, WM_USER + 2, 0, 0);
    return SendMessageW(hc, WM_USER, 0, 0);
  });
  EXPECT_EQ(r, 42);
  hu::WaitThreadIdle(b.Id());
  EXPECT_TRUE(
      log.Follows({{"c", WM_USER, kWParam, 0}, {"b", WM_USER + 1, kWParam, 0}, {"b", WM_USER + 2, kWParam, 0}}));
}

TEST_F(Messages, SynchronousBroadcastReachesEveryWindowTopFirstAndReturnsAfterTheLast) {
  UiThread t1{UiThread::Clock::Untouched}, t2{UiThread::Clock::Untouched};
  spy::Window w1{"w1", &log}, w2{"w2", &log}, w3{"w3", &log}, w4{"w4", &log};
  // Creation order matters here: a new window goes on top of the earlier ones, so creating w1 to
  // w4 gives the order w4, w3, w2, w1 from the top. The windows are spread over two threads and
  // the test's own, so the order cannot come from handling one thread after another.
  HWND h1 = t1.Call([&] { return spy::Create(w1); });
  t2.Call([&] { return spy::Create(w2, WS_POPUP); });                                     // hidden ones count too
  t1.Call([&] { return spy::Create(w3, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, h1); });  // owned
  spy::Create(w4);  // the sender's own window gets it by a direct call

  const UINT kNotice = WM_USER + 7;
  SendMessageW(HWND_BROADCAST, kNotice, 5, 0);
  // Read without waiting for the threads to go idle: the broadcast itself returns only after the
  // last window has handled it.
  EXPECT_TRUE(log.Follows({{"w4", kNotice, kWParam, 5},
                           {"w3", kNotice, kWParam, 5},
                           {"w2", kNotice, kWParam, 5},
                           {"w1", kNotice, kWParam, 5}}));
}

TEST_F(Messages, BroadcastSkipsWindowsDestroyedDuringIt) {
  UiThread t{UiThread::Clock::Untouched};
  const UINT kHide = WM_USER + 8;
  spy::Window low{"low", &log}, middle{"middle", &log};
  HWND hLow = t.Call([&] { return spy::Create(low); });
  HWND hMiddle = t.Call([&] { return spy::Create(middle); });
  // Created last, top gets the broadcast first and destroys the two windows still due to receive
  // it. All three belong to t, as a window can be destroyed only by its own thread.
  spy::Window top{"top", &log, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                    if (m == kHide) {
                      DestroyWindow(hMiddle);
                      DestroyWindow(hLow);
                    }
                    return std::nullopt;
                  }};
  t.Call([&] { return spy::Create(top); });
  SendMessageW(HWND_BROADCAST, kHide, 0, 0);
  // The lower windows log their WM_DESTROY but no kHide, so the broadcast passed over them.
  EXPECT_TRUE(log.Follows({{"top", kHide, kWParam, 0}, {"middle", WM_DESTROY}, {"low", WM_DESTROY}}));
  // The wParam of 1 tells this posted broadcast from the sent one above, which carried 0.
  PostMessageW(HWND_BROADCAST, kHide, 1, 0);
  hu::WaitThreadIdle(t.Id());
  // The last kHide must be the posted one, received by top, the one window left of the three.
  const std::vector<spy::Event> hides = log.Events(kHide);
  EXPECT_EQ(hides.back().window, "top");
  EXPECT_EQ(hides.back().wParam, 1u);
}

// The phone program reports to the shell with a broadcast WM_COPYDATA; the shell answers inside it
// with a broadcast that makes the phone program hide and destroy a screen of its own.
TEST_F(Messages, CopyDataBroadcastWhoseReceiverBroadcastsBackToTheSender) {
  UiThread shell{UiThread::Clock::Untouched}, phone{UiThread::Clock::Untouched};
  const UINT kHideMain = WM_USER + 9;
  std::string seen;
  // The address of the sender's buffer, filled in before the send. Both threads share one address
  // space, so a differing pointer in the receiver shows that it was given a copy.
  const void* senderBytes = nullptr;
  spy::Window home{"home", &log, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                     if (m != WM_COPYDATA) return std::nullopt;
                     auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
                     // Taken by length, as the data is a record of bytes and not a terminated
                     // string, and before the first byte is overwritten below.
                     seen.assign(static_cast<const char*>(cds->lpData), cds->cbData);
                     EXPECT_NE(cds->lpData, senderBytes);
                     static_cast<char*>(cds->lpData)[0] = 'X';  // the receiver's own copy
                     // The phone thread is still blocked in its own broadcast and has to serve
                     // this one from there; otherwise the two threads would wait for each other.
                     SendMessageW(HWND_BROADCAST, kHideMain, 0, 0);
                     return TRUE;
                   }};
  spy::Window sub{"sub", &log};
  // sub is created first, then home, then phoneMain, so from the top they lie phone, home, sub.
  // The expected log depends on this order.
  HWND hSub = phone.Call([&] { return spy::Create(sub); });
  shell.Call([&] { return spy::Create(home); });
  spy::Window phoneMain{"phone", &log, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          if (m == kHideMain) {
                            ShowWindow(h, SW_HIDE);
                            DestroyWindow(hSub);
                          }
                          return std::nullopt;
                        }};
  HWND hPhone = phone.Call([&] { return spy::Create(phoneMain); });

  // The text fills 10 of the 53 bytes and the rest are zero; the whole record is sent, and the
  // check below compares the first 10.
  char record[53] = "\xF0\x04 hung up";
  senderBytes = record;
  phone.Call([&] {
    COPYDATASTRUCT cds{0, sizeof record, record};
    // By the rules of WM_COPYDATA, wParam names the window that sends the data. The structure and
    // record are locals, which is enough because the send returns only after the receivers are
    // done.
    return SendMessageW(HWND_BROADCAST, WM_COPYDATA, reinterpret_cast<WPARAM>(hPhone), reinterpret_cast<LPARAM>(&cds));
  });
  EXPECT_EQ(seen.substr(0, 10), std::string("\xF0\x04 hung up"));
  // The 'X' written by the receiver must not show up in the sender's record.
  EXPECT_EQ(record[0], '\xF0');
  EXPECT_FALSE(IsWindow(hSub));
  EXPECT_FALSE(IsWindowVisible(hPhone));
  // The phone screen below the shell was destroyed by the answer, before either broadcast reached it.
  const WPARAM from = reinterpret_cast<WPARAM>(hPhone);
  EXPECT_TRUE(log.Follows({{"phone", WM_COPYDATA, kWParam, from},
                           {"home", WM_COPYDATA, kWParam, from},
                           {"phone", kHideMain, kWParam, 0},
                           {"home", kHideMain, kWParam, 0}}));
}

TEST_F(Messages, PostsToDeadWindowsAreDropped) {
  spy::Window w{"w", &log};
  HWND h = spy::Create(w);
  // Accepted while the window lives, but still queued when it is destroyed, so it must never be
  // delivered.
  PostMessageW(h, WM_USER, 1, 0);
  DestroyWindow(h);
  EXPECT_FALSE(PostMessageW(h, WM_USER, 2, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  Pump();
  EXPECT_TRUE(log.Events(WM_USER).empty());
  // A send to a dead window returns 0 at once instead of blocking.
  EXPECT_EQ(SendMessageW(h, WM_USER, 3, 0), 0);
}

TEST_F(Messages, ThreadMessagesAndQuit) {
  UiThread t{UiThread::Clock::Untouched};
  std::promise<MSG> got;
  DWORD me = GetCurrentThreadId();
  MSG msg;
  // On Windows a thread has no message queue until it first asks for a message, and posts to it
  // fail until then. This peek makes sure the queue exists.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // Call hands back the result, so the post is done before the peek below looks for it.
  t.Call([me] { return PostThreadMessageW(me, WM_USER + 3, 7, 8); });
  // Finds the message but leaves it queued for GetMessageW.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 7u);
  PostQuitMessage(3);
  // GetMessageW returns 0 for WM_QUIT, which ends a normal message loop; the exit code arrives in
  // wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFFF, WM_USER, 0, 0));
}

TEST_F(Messages, PeekFiltersByWindowAndRange) {
  spy::Window a{"a", &log}, b{"b", &log};
  HWND ha = spy::Create(a), hb = spy::Create(b);
  PostMessageW(ha, WM_USER + 1, 0, 0);
  PostMessageW(hb, WM_USER + 2, 0, 0);
  MSG msg;
  // The window filter reaches past the older message for a, which stays queued.
  ASSERT_TRUE(PeekMessageW(&msg, hb, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // The only message in this range was removed just above.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 5, PM_REMOVE));
  // PM_NOREMOVE leaves the message in place, so the same peek succeeds again; after PM_REMOVE the
  // third one finds nothing.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 1, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, ha);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
}

TEST_F(Messages, RegisteredMessagesAreOneNumberPerNameIgnoringCase) {
  UINT beep = RegisterWindowMessageW(u"MSG_BEEP");
  // Registered messages take their numbers from 0xC000 to 0xFFFF, clear of the WM_USER and WM_APP
  // ranges.
  EXPECT_GE(beep, 0xC000u);
  EXPECT_LE(beep, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"msg_beep"), beep);
  EXPECT_NE(RegisterWindowMessageW(u"TILO_END"), beep);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST_F(Messages, ReplyMessageReleasesTheSenderEarly) {
  UiThread t{UiThread::Clock::Untouched};
  std::promise<void> replied, finish;
  spy::Window w{"w", &log, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  if (m != WM_USER) return std::nullopt;
                  EXPECT_TRUE(InSendMessage());
                  ReplyMessage(9);
                  replied.set_value();
                  finish.get_future().wait();
                  return 1;
                }};
  HWND h = t.Call([&] { return spy::Create(w); });
  // Returns 9 while the handler is still blocked on finish. The handler's own return value of 1
  // comes too late and is dropped. Without the early reply this line would hang, as finish is set
  // only after it.
  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 9);
  finish.set_value();
  // The handler uses the promises and the window, which are destroyed before t, so it has to be
  // finished before the test returns.
  hu::WaitThreadIdle(t.Id());
}

// Within one process every send names this process, also one nested in a posted message; a
// posted message names nobody, whatever it carries.
TEST_F(Messages, TheReceiverOfASentMessageLearnsWhichProcessSentIt) {
  UiThread t{UiThread::Clock::Untouched};
  std::vector<DWORD> seen;
  HWND self = nullptr;
  spy::Window w{"w", &log, [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  // Records only the four messages of this test; others, such as those of window
                  // creation, get their default handling.
                  if (m < WM_USER || m > WM_USER + 3) return std::nullopt;
                  seen.push_back(hu::SentMessageProcess());
                  // Sent after the post's own entry is recorded, so the nested send adds its entry
                  // behind it.
                  if (m == WM_USER + 2) SendMessageW(hwnd, WM_USER + 3, 0, 0);
                  return 0;
                }};
  self = t.Call([&] { return spy::Create(w); });
  SendMessageW(self, WM_USER, 0, 0);                              // from another thread
  t.Call([&] { return SendMessageW(self, WM_USER + 1, 0, 0); });  // from its own thread
  PostMessageW(self, WM_USER + 2, 0x1234, 0);                     // posted, then a send inside it
  hu::WaitThreadIdle(t.Id());
  const DWORD me = GetCurrentProcessId();
  // In order: the send from another thread, the send from its own thread, the post (0, no sender),
  // and the send nested in that post.
  EXPECT_EQ(seen, (std::vector<DWORD>{me, me, 0, me}));
  EXPECT_EQ(hu::SentMessageProcess(), 0u) << "nothing is being handled here";
}

}  // namespace

namespace {

TEST_F(Messages, MsgWaitEndsOnObjectsOrPostsAndServesSendsMeanwhile) {
  // Auto-reset and not signalled: the first wait that it ends also resets it.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  spy::Window w{"w", &log};
  HWND h = spy::Create(w, WS_POPUP);
  // The window belongs to the test's thread, so this send can be answered only while that thread
  // waits below. The event is set after the send returns, so a wait that ends on it has served the
  // send.
  std::thread other([&] {
    // Served while the owner waits; only then is the event set.
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
    SetEvent(event);
  });
  // Serving a send must not end the wait, even with QS_ALLINPUT: the result has to be the event's
  // index, 0.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  other.join();
  EXPECT_TRUE(log.Follows({{"w", WM_USER, kWParam, 0}}));
  PostMessageW(h, WM_USER + 1, 0, 0);
  // The event was reset by the first wait, so only the post can end this one. Messages are
  // reported as the number of handles, here 1, added to WAIT_OBJECT_0.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  Pump();
  CloseHandle(event);
}

}  // namespace

namespace {

// The sequence check the tests above compare by: an optional entry may be missing, nothing else.
TEST_F(Messages, ASequencePassesOverAMissingOptionalEntryButNoOtherDifference) {
  spy::Window w{"w", &log};
  HWND h = spy::Create(w, WS_POPUP);
  SendMessageW(h, WM_USER, 1, 0);
  SendMessageW(h, WM_USER + 2, 0, 0);
  // WM_USER + 1 was not sent, so the optional entry in the middle has to be passed over.
  EXPECT_TRUE(log.Follows({{"w", WM_USER, kWParam, 1}, {"w", WM_USER + 1, kOptional}, {"w", WM_USER + 2}}));
  EXPECT_TRUE(log.Follows({{"w", WM_USER, kWParam | kOptional, 1}, {"w", WM_USER + 2}}));
  EXPECT_FALSE(log.Follows({{"w", WM_USER, kWParam, 2}, {"w", WM_USER + 2}})) << "another wParam";
  EXPECT_FALSE(log.Follows({{"x", WM_USER}, {"w", WM_USER + 2}})) << "another window";
  EXPECT_FALSE(log.Follows({{"w", WM_USER}, {"w", WM_USER + 1}, {"w", WM_USER + 2}})) << "a missing one";
  EXPECT_FALSE(log.Follows({{"w", WM_USER + 2}, {"w", WM_USER}})) << "the wrong order";
  // Adds a third event, so a list that matched the first two no longer covers the whole log.
  SendMessageW(h, WM_USER, 1, 0);
  EXPECT_FALSE(log.Follows({{"w", WM_USER}, {"w", WM_USER + 2}})) << "one more logged";
}

}  // namespace
