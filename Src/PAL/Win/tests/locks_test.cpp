/*
 * Checks start-up, critical sections, semaphores and mutexes, using second threads where ownership
 * or blocking matters. Semaphores and mutexes are passed as a pointer to the caller's handle, and
 * the same wait functions accept either kind. GAcquireSemEx reports how a wait ended through its
 * last argument, while the plain waits return only a GRESULT. Each test creates its own objects,
 * and the named ones use names that no other test here shares.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Nothing is compared: the test passes if eight overlapping calls return without a crash or a
// hang.
TEST(KalLocks, StartingOnManyThreadsAtOnceIsSafe) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { GInitKal(nullptr); });
  for (std::thread& t : threads) t.join();
}

TEST(KalLocks, AssertAndCurrentTaskAreFixedAnswers) {
  EXPECT_EQ(GAssert(0), 0u);
  EXPECT_EQ(GAssert(0xDEADBEEF), 0xDEADBEEFu);
  EXPECT_EQ(GGetCurrentTask(), 65u);
  uint32_t other = 0;
  // A second thread gets the same 65, so this value cannot be used to tell threads apart.
  std::thread([&] { other = GGetCurrentTask(); }).join();
  EXPECT_EQ(other, 65u);
}

TEST(KalLocks, CriticalSectionIsRecursiveAndExcludesOthers) {
  CRITICAL_SECTION section;
  ASSERT_EQ(GInitCritSect(&section), GKAL_OK);
  EXPECT_EQ(GEnterCritSectI(&section, __FILE__, __LINE__), GKAL_OK);
  EXPECT_EQ(GEnterCritSectI(&section, __FILE__, __LINE__), GKAL_OK);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    GEnterCritSectI(&section, __FILE__, __LINE__);
    entered = true;
    GLeaveCritSect(&section);
  });
  // Two entries need two leaves. After this one the count is 1, so the other thread cannot have
  // got in, however the threads are scheduled.
  EXPECT_EQ(GLeaveCritSect(&section), GKAL_OK);
  EXPECT_FALSE(entered);  // still held once
  EXPECT_EQ(GLeaveCritSect(&section), GKAL_OK);
  // The thread must be finished before the section is deleted, since it still has to leave it.
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(GDeleteCritSect(&section), GKAL_OK);
}

TEST(KalLocks, SemaphoreCountsAndTellsATimeOutApart) {
  GHANDLE sem = nullptr;
  // Starts at 1 with a maximum of 2. The first acquire takes the count to 0, the next two time
  // out, two releases bring it to 2 and the third is refused without changing it. The two waits
  // that follow use up both counts.
  ASSERT_EQ(GOpenSem(&sem, nullptr, 1, 2), GKAL_OK);
  ASSERT_NE(sem, nullptr);
  uint32_t outcome = 0x55;
  EXPECT_EQ(GAcquireSemEx(&sem, 0, 0, &outcome), GKAL_OK);
  EXPECT_EQ(outcome, GKAL_WAIT_SIGNALLED);
  // A time-out also returns GKAL_OK, so only the outcome tells whether the semaphore was taken.
  EXPECT_EQ(GAcquireSemEx(&sem, 0, 0, &outcome), GKAL_OK);
  EXPECT_EQ(outcome, GKAL_WAIT_TIMEOUT);
  EXPECT_EQ(GAcquireSem(&sem, 0), GKAL_OK);  // a time-out is no failure here

  EXPECT_EQ(GReleaseSem(&sem), GKAL_OK);
  EXPECT_EQ(GReleaseSem(&sem), GKAL_OK);
  EXPECT_EQ(GReleaseSem(&sem), GKAL_ERR_SYSTEM);  // above the maximum
  EXPECT_EQ(GAcquireSem(&sem, GKAL_WAIT_INFINITE), GKAL_OK);

  std::thread waiter([&] { EXPECT_EQ(GAcquireSem(&sem, GKAL_WAIT_INFINITE), GKAL_OK); });
  waiter.join();  // the second count was there
  EXPECT_EQ(GCloseSem(&sem), GKAL_OK);
  EXPECT_EQ(GCloseSem(&sem), GKAL_ERR_CLOSE_HANDLE);
  EXPECT_EQ(GAcquireSemEx(&sem, 0, 0, &outcome), GKAL_ERR_SYSTEM);
  EXPECT_EQ(outcome, GKAL_WAIT_FAILED);
}

TEST(KalLocks, NamedSemaphoreOpensTheSameObject) {
  GHANDLE first = nullptr;
  GHANDLE second = nullptr;
  ASSERT_EQ(GOpenSem(&first, u"kal-test-sem", 0, 1), GKAL_OK);
  ASSERT_EQ(GOpenSem(&second, u"kal-test-sem", 0, 1), GKAL_OK);
  // Both opens ask for an initial count of 0, so the second handle can be signalled only if it
  // shares the object released through the first.
  EXPECT_EQ(GReleaseSem(&first), GKAL_OK);
  uint32_t outcome = 0;
  EXPECT_EQ(GAcquireSemEx(&second, 0, 0, &outcome), GKAL_OK);
  EXPECT_EQ(outcome, GKAL_WAIT_SIGNALLED);
  GCloseSem(&first);
  GCloseSem(&second);
}

TEST(KalLocks, CreationFailuresAreReported) {
  // A value other than null shows that the failed call clears the handle itself.
  GHANDLE handle = reinterpret_cast<GHANDLE>(1);
  EXPECT_EQ(GOpenSem(&handle, nullptr, 3, 1), GKAL_ERR_SYSTEM);  // initial above the maximum
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(GAcquireSem(&handle, 0), GKAL_ERR_SYSTEM);

  GHANDLE mutex = nullptr;
  ASSERT_EQ(GOpenSem(&mutex, u"kal-test-kind", 0, 1), GKAL_OK);
  GHANDLE clash = reinterpret_cast<GHANDLE>(1);
  // Win32 named objects of different kinds share one namespace, so a mutex cannot take a name that
  // a semaphore holds.
  EXPECT_EQ(GInitMutex(&clash, u"kal-test-kind"), GKAL_ERR_SYSTEM);  // the name is a semaphore's
  EXPECT_EQ(clash, nullptr);
  EXPECT_EQ(GWaitMutex(&clash, 0, __FILE__, __LINE__), GKAL_ERR_SYSTEM);
  GCloseSem(&mutex);
}

TEST(KalLocks, MutexBelongsToTheThreadThatWaited) {
  GHANDLE mutex = nullptr;
  ASSERT_EQ(GInitMutex(&mutex, nullptr), GKAL_OK);
  EXPECT_EQ(GPostMutex(&mutex), GKAL_ERR_SYSTEM);  // nobody owns it yet
  EXPECT_EQ(GWaitMutex(&mutex, GKAL_WAIT_INFINITE, __FILE__, __LINE__), GKAL_OK);
  EXPECT_EQ(GWaitMutex(&mutex, 0, __FILE__, __LINE__), GKAL_OK);  // recursive for its owner
  std::thread other([&] {
    uint32_t outcome = 0;
    // A wait on the mutex through the semaphore function, because GWaitMutex has no argument that
    // would show the time-out.
    GAcquireSemEx(&mutex, 0, 0, &outcome);
    EXPECT_EQ(outcome, GKAL_WAIT_TIMEOUT);
    EXPECT_EQ(GPostMutex(&mutex), GKAL_ERR_SYSTEM);
  });
  other.join();
  // The owner waited twice and must post twice. Both succeed, so the refused post from the other
  // thread did not use up one of them.
  EXPECT_EQ(GPostMutex(&mutex), GKAL_OK);
  EXPECT_EQ(GPostMutex(&mutex), GKAL_OK);
  EXPECT_EQ(GDeinitMutex(&mutex), GKAL_OK);
  EXPECT_EQ(GDeinitMutex(&mutex), GKAL_ERR_CLOSE_HANDLE);
}

}  // namespace
