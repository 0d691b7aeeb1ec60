/*
 * Tests how events release waiting threads, keep or lose their state, and carry a data value.
 * Waiters are started first and known to be blocked before the event is set or pulsed, so the
 * counts do not depend on scheduling. Each test then lets the remaining waiters go and joins them,
 * as a thread left in an infinite wait would hang the join.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kernel_test::AwaitBlockedWaits;
using kernel_test::BlockedWaits;
using kernel_test::Handle;
using kernel_test::IsSignalledNow;
using kernel_test::JoinThread;
using kernel_test::StartThread;

// Returns only when count waits are blocked on the event. The event must not be signalled at the
// start, or waits would finish at once and the count might never be reached.
std::vector<Handle> StartWaiters(HANDLE event, int count) {
  std::vector<Handle> threads;
  for (int i = 0; i < count; ++i) {
    threads.push_back(StartThread([event] { return WaitForSingleObject(event, INFINITE); }));
  }
  AwaitBlockedWaits(event, count);
  return threads;
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  std::vector<Handle> waiters = StartWaiters(event.get(), 2);

  ASSERT_TRUE(SetEvent(event.get()));
  // Checked straight after SetEvent without joining: the released wait must already be off the
  // count when SetEvent returns.
  EXPECT_EQ(BlockedWaits(event.get()), 1u);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);  // the released waiter took it

  ASSERT_TRUE(SetEvent(event.get()));
  for (auto& waiter : waiters) EXPECT_EQ(JoinThread(waiter), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::vector<Handle> waiters = StartWaiters(event.get(), 3);

  ASSERT_TRUE(SetEvent(event.get()));
  for (auto& waiter : waiters) EXPECT_EQ(JoinThread(waiter), WAIT_OBJECT_0);
  EXPECT_TRUE(IsSignalledNow(event.get()));
  ASSERT_TRUE(ResetEvent(event.get()));
  EXPECT_FALSE(IsSignalledNow(event.get()));
}

// One pulse: released is how many of the waiters it must let go. An auto-reset event with three
// waiters lets one go, a manual-reset event all three.
struct PulseCase {
  BOOL manualReset;
  BOOL initiallySet;
  int waiters;
  std::size_t released;
};

TEST(Event, PulseReleasesOnlyTheThreadsWaitingThenAndLeavesTheEventReset) {
  const PulseCase cases[] = {
      {TRUE, FALSE, 3, 3}, {FALSE, FALSE, 3, 1}, {TRUE, FALSE, 0, 0}, {TRUE, TRUE, 0, 0}, {FALSE, TRUE, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " set " << c.initiallySet << " waiters "
                                    << c.waiters);
    Handle event(CreateEventW(nullptr, c.manualReset, c.initiallySet, nullptr));
    std::vector<Handle> waiters = StartWaiters(event.get(), c.waiters);

    ASSERT_TRUE(PulseEvent(event.get()));
    EXPECT_EQ(BlockedWaits(event.get()), c.waiters - c.released);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);

    // Frees the waiters the pulse left behind, one for each set: three waiters with one released
    // need two more sets. Only the auto-reset case has any left.
    for (std::size_t left = c.waiters - c.released; left > 0; --left) SetEvent(event.get());
    for (auto& waiter : waiters) EXPECT_EQ(JoinThread(waiter), WAIT_OBJECT_0);
  }
}

// One call of EventModify on a manual-reset event: setAfter is the state expected afterwards,
// which for a refused function is the state before.
struct ModifyCase {
  BOOL initiallySet;
  DWORD function;
  BOOL accepted;
  bool setAfter;
};

TEST(Event, EventModifyActsAsSetResetAndPulse) {
  const ModifyCase cases[] = {
      {FALSE, EVENT_SET, TRUE, true},    {TRUE, EVENT_RESET, TRUE, false}, {TRUE, EVENT_PULSE, TRUE, false},
      {FALSE, EVENT_PULSE, TRUE, false}, {TRUE, 0, FALSE, true},           {FALSE, 4, FALSE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.initiallySet << " function " << c.function);
    // Manual reset, so that looking at the state with a wait does not change it.
    Handle event(CreateEventW(nullptr, TRUE, c.initiallySet, nullptr));
    EXPECT_EQ(EventModify(event.get(), c.function), c.accepted);
    if (!c.accepted) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)); }
    EXPECT_EQ(IsSignalledNow(event.get()), c.setAfter);
  }
}

TEST(Event, DataTravelsWithTheEvent) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_EQ(GetEventData(event.get()), 0u);
  Handle watcher = StartThread([&] {
    WaitForSingleObject(event.get(), INFINITE);
    return GetEventData(event.get());
  });
  // The data is stored before the event is set, so the watcher finds it there when it wakes.
  ASSERT_TRUE(SetEventData(event.get(), 0x8001));
  ASSERT_TRUE(SetEvent(event.get()));
  EXPECT_EQ(JoinThread(watcher), 0x8001u);
}

}  // namespace
