/*
 * Tests who owns a mutex: recursive holds, release by a stranger, hand-over to a blocked waiter,
 * and abandonment when the owning thread ends. Ownership belongs to a thread, so most checks need
 * a second one, which is joined before its result is judged.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using kernel_test::AwaitBlockedWaits;
using kernel_test::Handle;
using kernel_test::JoinThread;
using kernel_test::StartThread;

// Gives the wait's result as the exit code. A mutex it gets is released on the same thread, since
// ending while owning it would abandon it.
DWORD TryTakeOnAnotherThread(HANDLE mutex) {
  Handle thread = StartThread([mutex] {
    DWORD result = WaitForSingleObject(mutex, 0);
    if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
    return result;
  });
  return JoinThread(thread);
}

TEST(Mutex, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  // Creation with TRUE is the first hold and the two waits below add two more, so three releases
  // are needed.
  Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);

  Handle stranger = StartThread([&] {
    BOOL released = ReleaseMutex(mutex.get());
    // The last error is kept per thread, so it must be read here and handed back as the exit code.
    return released ? DWORD{0} : GetLastError();
  });
  EXPECT_EQ(JoinThread(stranger), static_cast<DWORD>(ERROR_NOT_OWNER));

  for (int held = 3; held > 0; --held) {
    EXPECT_EQ(TryTakeOnAnotherThread(mutex.get()), WAIT_TIMEOUT) << held;
    ASSERT_TRUE(ReleaseMutex(mutex.get()));
  }
  EXPECT_FALSE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(TryTakeOnAnotherThread(mutex.get()), WAIT_OBJECT_0);
}

TEST(Mutex, ABlockedWaiterBecomesTheOwnerOnRelease) {
  Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
  Handle waiter = StartThread([&] {
    WaitForSingleObject(mutex.get(), INFINITE);
    // Only an owner can release, so success here proves that the wait passed ownership on.
    return static_cast<DWORD>(ReleaseMutex(mutex.get()));
  });
  AwaitBlockedWaits(mutex.get(), 1);
  ASSERT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(JoinThread(waiter), static_cast<DWORD>(TRUE));
}

// Each way a thread can end while it owns the mutex.
void EndByReturning(HANDLE mutex) {
  Handle thread = StartThread([mutex] { return WaitForSingleObject(mutex, INFINITE); });
  EXPECT_EQ(JoinThread(thread), WAIT_OBJECT_0);
}
void EndByExitThread(HANDLE mutex) {
  // ExitThread does not return, so the lambda has no return statement and must name its result
  // type.
  Handle thread = StartThread([mutex]() -> DWORD {
    WaitForSingleObject(mutex, INFINITE);
    ExitThread(0);
  });
  JoinThread(thread);
}
void EndAForeignThread(HANDLE mutex) {
  std::thread([mutex] { EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0); }).join();
}

TEST(Mutex, AnOwnerThatEndsAbandonsItToTheNextWaiter) {
  const struct {
    const char* what;
    void (*endOwner)(HANDLE);
  } cases[] = {
      {"returns", EndByReturning},
      {"calls ExitThread", EndByExitThread},
      {"was not made by CreateThread", EndAForeignThread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    c.endOwner(mutex.get());
    // The abandonment is reported to the first wait only; after a proper release the next wait
    // gives WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
    ASSERT_TRUE(ReleaseMutex(mutex.get()));  // the abandoned mutex was handed over whole
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ReleaseMutex(mutex.get()));
  }
}

TEST(Mutex, AnInitialOwnerThatEndsAbandonsItToo) {
  HANDLE mutex = nullptr;
  Handle creator = StartThread([&] {
    // Created on the thread that is about to end, which makes that thread the initial owner.
    mutex = CreateMutexW(nullptr, TRUE, nullptr);
    return DWORD{0};
  });
  JoinThread(creator);
  Handle owned(mutex);
  Handle other(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[] = {other.get(), owned.get()};
  // The event at index 0 is never set, so the wait must end with the mutex at index 1, and the
  // result carries that index.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_ABANDONED_0 + 1);
  ReleaseMutex(owned.get());
}

}  // namespace
