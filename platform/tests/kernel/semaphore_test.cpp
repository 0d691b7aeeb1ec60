/*
 * Checks the Win32 semaphore calls by their results, error codes and remaining counts. Two tests
 * run tables of counts, with the refused rows also checking the error. The third blocks real
 * threads on one semaphore and sees how many each release lets go. Counts are read back by taking
 * them, so reading a semaphore also empties it.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kernel_test::AwaitBlockedWaits;
using kernel_test::BlockedWaits;
using kernel_test::Handle;
using kernel_test::JoinThread;
using kernel_test::StartThread;

// Each zero-timeout wait that succeeds takes one count, so the result is the count on entry and
// the semaphore is left at zero.
LONG DrainCount(HANDLE semaphore) {
  LONG count = 0;
  while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++count;
  return count;
}

struct ReleaseCase {
  LONG initial;
  LONG maximum;
  LONG release;
  DWORD error;  // ERROR_SUCCESS when the release is accepted
  LONG countAfter;
};

TEST(Semaphore, ReleaseCountsUpToTheMaximumAndNoFurther) {
  const ReleaseCase cases[] = {
      {0, 2, 1, ERROR_SUCCESS, 1},
      {1, 3, 2, ERROR_SUCCESS, 3},
      {2, 2, 1, ERROR_TOO_MANY_POSTS, 2},
      {1, 3, 3, ERROR_TOO_MANY_POSTS, 1},
      {0, 1, 0, ERROR_INVALID_PARAMETER, 0},
      {1, 1, -1, ERROR_INVALID_PARAMETER, 1},
      // Near the top of LONG, where a careless sum would wrap (-1: too many to count back).
      {0, 0x7FFFFFFF, 0x7FFFFFFF, ERROR_SUCCESS, -1},
      {1, 0x7FFFFFFF, 0x7FFFFFFF, ERROR_TOO_MANY_POSTS, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum << " + " << c.release);
    Handle semaphore(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr));
    ASSERT_TRUE(semaphore);
    LONG previous = -1;
    BOOL accepted = ReleaseSemaphore(semaphore.get(), c.release, &previous);
    if (c.error == ERROR_SUCCESS) {
      ASSERT_TRUE(accepted);
      EXPECT_EQ(previous, c.initial);
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(GetLastError(), c.error);
    }
    // A row with -1 skips this, since draining 0x7FFFFFFF counts would take that many waits.
    if (c.countAfter >= 0) { EXPECT_EQ(DrainCount(semaphore.get()), c.countAfter); }
  }
}

TEST(Semaphore, CreationRefusesImpossibleCounts) {
  const struct {
    LONG initial;
    LONG maximum;
  } cases[] = {{0, 0}, {-1, 1}, {2, 1}, {0, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
    EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(Semaphore, AReleaseWakesAsManyWaitersAsItCounts) {
  Handle semaphore(CreateSemaphoreW(nullptr, 0, 5, nullptr));
  std::vector<Handle> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(StartThread([&] { return WaitForSingleObject(semaphore.get(), INFINITE); }));
  }
  // The release must find all three threads blocked, or its counts could still be free for the
  // checks below.
  AwaitBlockedWaits(semaphore.get(), 3);

  ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 2, nullptr));
  EXPECT_EQ(BlockedWaits(semaphore.get()), 1u);
  // Both counts went to blocked threads, so none is left to take.
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);

  ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 2, nullptr));
  for (auto& waiter : waiters) EXPECT_EQ(JoinThread(waiter), WAIT_OBJECT_0);
  // Only one thread was still blocked, so one of the second two counts is left over.
  EXPECT_EQ(DrainCount(semaphore.get()), 1);
}

}  // namespace
