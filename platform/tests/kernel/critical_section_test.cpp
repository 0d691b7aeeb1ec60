/*
 * Tests critical sections and the Interlocked functions, first for their results in a fixed order
 * of calls and then under load. Ownership is probed from a second thread, since the owner can
 * always enter again. The load tests run four threads of 20000 increments each, and a lost update
 * would leave the total below 80000.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using kernel_test::Handle;
using kernel_test::JoinThread;
using kernel_test::StartThread;

CRITICAL_SECTION g_section;  // as the programs keep theirs: a plain global

// Leaves again at once on success, so a probe does not change who holds the section. The section
// must be initialized before the call.
BOOL TryEnterOnAnotherThread() {
  Handle thread = StartThread([] {
    BOOL entered = TryEnterCriticalSection(&g_section);
    if (entered) LeaveCriticalSection(&g_section);
    return static_cast<DWORD>(entered);
  });
  return static_cast<BOOL>(JoinThread(thread));
}

TEST(CriticalSection, IsRecursiveForItsOwnerAndClosedToOthers) {
  InitializeCriticalSection(&g_section);
  EnterCriticalSection(&g_section);
  ASSERT_TRUE(TryEnterCriticalSection(&g_section));
  EXPECT_FALSE(TryEnterOnAnotherThread());
  LeaveCriticalSection(&g_section);
  // Two entries need two leaves: after the first the section is still held.
  EXPECT_FALSE(TryEnterOnAnotherThread());
  LeaveCriticalSection(&g_section);
  EXPECT_TRUE(TryEnterOnAnotherThread());
  DeleteCriticalSection(&g_section);
}

TEST(CriticalSection, KeepsCountersExactUnderContention) {
  struct Shared {
    CRITICAL_SECTION section;
    long long total = 0;
  } shared;
  InitializeCriticalSection(&shared.section);
  std::vector<Handle> threads;
  for (int t = 0; t < 4; ++t) {
    // The lambda captures by reference, so the threads must be joined before the section is
    // deleted and shared goes out of scope.
    threads.push_back(StartThread([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&shared.section);
        // A plain increment, made exact only by the section around it.
        ++shared.total;
        LeaveCriticalSection(&shared.section);
      }
      return DWORD{0};
    }));
  }
  for (auto& thread : threads) JoinThread(thread);
  EXPECT_EQ(shared.total, 80000);
  DeleteCriticalSection(&shared.section);
}

TEST(Interlocked, ReturnsWhatWindowsReturns) {
  LONG value = 5;
  // Increment and decrement return the new value, while the exchange functions below return the
  // one before the change.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
  EXPECT_EQ(value, 15);
  EXPECT_EQ(InterlockedExchange(&value, 3), 15);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 3);  // no match: unchanged
  EXPECT_EQ(value, 3);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 3), 3);
  EXPECT_EQ(value, 9);

  LONG top = INT32_MAX;
  EXPECT_EQ(InterlockedIncrement(&top), INT32_MIN);  // wraps as the device's counters did
  EXPECT_EQ(InterlockedDecrement(&top), INT32_MAX);
}

TEST(Interlocked, IncrementsFromManyThreadsAreNotLost) {
  LONG volatile counter = 0;
  std::vector<Handle> threads;
  for (int t = 0; t < 4; ++t) {
    threads.push_back(StartThread([&] {
      for (int i = 0; i < 20000; ++i) InterlockedIncrement(&counter);
      return DWORD{0};
    }));
  }
  for (auto& thread : threads) JoinThread(thread);
  EXPECT_EQ(counter, 80000);
}

}  // namespace
