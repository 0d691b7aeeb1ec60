/*
 * Checks waits on one and on several objects, and the hu::Waiter that can end a wait from outside.
 * Auto-reset events show exactly which objects a wait has taken, because a taken event is no
 * longer signalled. Where a thread has to be asleep first, the test waits for the blocked count to
 * reach one before it signals anything. Zero timeouts turn the other waits into plain queries.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using kernel_test::AwaitBlockedWaits;
using kernel_test::BlockedWaits;
using kernel_test::Handle;
using kernel_test::IsSignalledNow;
using kernel_test::JoinThread;
using kernel_test::StartThread;

// A set of unsignalled auto-reset events. Both vectors use the same index: owned holds the
// wrappers, and handles gives their raw values as the contiguous array that WaitForMultipleObjects
// takes.
struct AutoEvents {
  explicit AutoEvents(int count) {
    for (int i = 0; i < count; ++i) {
      owned.emplace_back(CreateEventW(nullptr, FALSE, FALSE, nullptr));
      handles.push_back(owned.back().get());
    }
  }
  std::vector<Handle> owned;
  std::vector<HANDLE> handles;
};

TEST(Wait, WaitAnyTakesTheLowestSignalledObjectOnly) {
  AutoEvents events(3);
  SetEvent(events.handles[2]);
  SetEvent(events.handles[1]);
  // Events 1 and 2 are set. The first wait takes only event 1, the second finds event 2, and the
  // third finds nothing.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles.data(), FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles.data(), FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles.data(), FALSE, 0), WAIT_TIMEOUT);
}

TEST(Wait, WaitAllTakesEveryObjectAtOnceOrNone) {
  AutoEvents events(2);
  SetEvent(events.handles[0]);
  // This failed wait-all must leave event 0 set, because the single wait further down still has to
  // take it.
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), TRUE, 0), WAIT_TIMEOUT);

  Handle waiter = StartThread([&] { return WaitForMultipleObjects(2, events.handles.data(), TRUE, INFINITE); });
  AwaitBlockedWaits(events.handles[0], 1);
  // While the wait-all is blocked, the first event is still free for anyone.
  EXPECT_EQ(WaitForSingleObject(events.handles[0], 0), WAIT_OBJECT_0);

  SetEvent(events.handles[1]);
  // Event 0 was taken above, so setting event 1 alone does not complete the pair and the thread
  // stays blocked.
  EXPECT_EQ(BlockedWaits(events.handles[0]), 1u);
  SetEvent(events.handles[0]);
  EXPECT_EQ(JoinThread(waiter), WAIT_OBJECT_0);
  // The wait-all reset both events when it returned.
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), FALSE, 0), WAIT_TIMEOUT);
}

TEST(Wait, SixtyFourObjectsAtMost) {
  AutoEvents events(MAXIMUM_WAIT_OBJECTS + 1);
  for (HANDLE event : events.handles) SetEvent(event);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events.handles.data(), TRUE, 0), WAIT_OBJECT_0);
  // The wait-all has reset the first 64 events, so only index 63 is signalled among them and the
  // result is the highest possible index.
  SetEvent(events.handles[MAXIMUM_WAIT_OBJECTS - 1]);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events.handles.data(), FALSE, 0),
            WAIT_OBJECT_0 + MAXIMUM_WAIT_OBJECTS - 1);
  // Event 64 is still signalled, so only the count of 65 can make this fail.
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, events.handles.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Wait, BadArgumentsFail) {
  // Signalled and manual-reset, so a wait that accepted the arguments would succeed at once. In
  // the rows that list it first, a wait-any must therefore check the later handles before it
  // returns.
  Handle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  const HANDLE forged = reinterpret_cast<HANDLE>(0x1234);

  const struct {
    const char* what;
    std::vector<HANDLE> handles;
    BOOL waitAll;
    DWORD error;
  } cases[] = {
      {"no handles", {}, FALSE, ERROR_INVALID_PARAMETER},
      {"a null handle", {event.get(), nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {"a closed handle", {event.get(), closed}, FALSE, ERROR_INVALID_HANDLE},
      {"a forged handle", {forged}, TRUE, ERROR_INVALID_HANDLE},
      {"one object twice in a wait-all", {event.get(), event.get()}, TRUE, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.waitAll, 0),
              WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // An infinite wait on a bad handle must fail at once instead of blocking.
  EXPECT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The same object twice is refused only for a wait-all; a wait-any reports the lower index.
  HANDLE twice[] = {event.get(), event.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
}

TEST(Wait, AWaitThatTimesOutLeavesNothingBehind) {
  Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  EXPECT_EQ(WaitForSingleObject(event.get(), 5), WAIT_TIMEOUT);  // real time: kernel waits are not virtual
  EXPECT_EQ(BlockedWaits(event.get()), 0u);
  SetEvent(event.get());
  // A wait still queued after its timeout could take this signal; the event has to stay signalled
  // for the next caller.
  EXPECT_TRUE(IsSignalledNow(event.get()));
}

TEST(Wait, AThreadHandleIsSignalledWhenTheThreadEnds) {
  Handle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle worker = StartThread([&] { return WaitForSingleObject(release.get(), INFINITE); });
  HANDLE both[] = {release.get(), worker.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(release.get());
  // The manual-reset event stays set after the worker's wait, so this wait-all completes as soon
  // as the worker ends.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
}

TEST(Waiter, AWakeEndsTheWaitInProgress) {
  Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  auto object = hu::FindWaitable(event.get());
  hu::Waiter waiter;
  Handle thread = StartThread([&] {
    hu::Waitable* objects[] = {object.get()};
    return hu::WaitForObjects(objects, false, INFINITE, &waiter);
  });
  AwaitBlockedWaits(event.get(), 1);
  waiter.Wake();
  // With one object, index 0 would mean the event; the index just past the last object means the
  // waiter was woken.
  EXPECT_EQ(JoinThread(thread), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(BlockedWaits(event.get()), 0u);
}

TEST(Waiter, AWakeBeforeTheWaitIsKeptForIt) {
  hu::Waiter waiter;
  waiter.Wake();
  // With no objects the wake itself is index 0. It ends this infinite wait although it came first,
  // and the next wait finds none left.
  EXPECT_EQ(hu::WaitForObjects({}, false, INFINITE, &waiter), WAIT_OBJECT_0);
  EXPECT_EQ(hu::WaitForObjects({}, false, 0, &waiter), WAIT_TIMEOUT);  // and used up by it
}

}  // namespace
