/*
 * Checks how threads are started, suspended, ended and given a priority. Each test starts its own
 * threads and joins them, and the exit code often carries what a thread saw inside back to the
 * test. Suspend and resume calls return the suspend count from before the call, which the checks
 * rely on.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using kernel_test::Handle;
using kernel_test::JoinThread;
using kernel_test::StartThread;

TEST(Thread, CreatedSuspendedRunsOnlyAfterItsLastResume) {
  std::atomic<DWORD> idInside{0};
  DWORD id = 0;
  Handle thread(CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        static_cast<std::atomic<DWORD>*>(p)->store(GetCurrentThreadId());
        return 42;
      },
      &idInside, CREATE_SUSPENDED, &id));
  ASSERT_TRUE(thread);
  EXPECT_NE(id, GetCurrentThreadId());

  // The suspend count goes from 1 to 2 and back to 1, so the thread is still held after the first
  // resume and has stored no id.
  EXPECT_EQ(SuspendThread(thread.get()), 1u);  // a thread not yet started can be held further
  EXPECT_EQ(ResumeThread(thread.get()), 2u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(idInside, 0u);

  EXPECT_EQ(ResumeThread(thread.get()), 1u);
  EXPECT_EQ(JoinThread(thread), 42u);
  EXPECT_EQ(idInside, id);
  // An ended thread has nothing to resume, so the answer is 0.
  EXPECT_EQ(ResumeThread(thread.get()), 0u);
}

TEST(Thread, ExitThreadSetsTheCodeAndUnwindsTheStack) {
  std::atomic<bool> unwound{false};
  Handle thread = StartThread([&]() -> DWORD {
    // The lambda never returns, so the flag turns true only if ExitThread itself unwinds this
    // frame.
    struct Guard {
      std::atomic<bool>& flag;
      ~Guard() { flag = true; }
    } guard{unwound};
    ExitThread(7);
  });
  EXPECT_EQ(JoinThread(thread), 7u);
  EXPECT_TRUE(unwound);
}

TEST(Thread, ARunningThreadIsNeitherSuspendedNorTerminatedFromOutside) {
  // Manual-reset, so the thread gets through whether or not it is already waiting when the event
  // is set.
  Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle thread = StartThread([&]() -> DWORD { return WaitForSingleObject(go.get(), INFINITE); });

  EXPECT_EQ(SuspendThread(thread.get()), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(TerminateThread(thread.get(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

  SetEvent(go.get());
  EXPECT_EQ(JoinThread(thread), WAIT_OBJECT_0);
}

TEST(Thread, SuspendingItselfBlocksUntilResumed) {
  // The exit code is what SuspendThread returned, the count before it, which is 0.
  Handle thread = StartThread([] { return SuspendThread(GetCurrentThread()); });
  // ResumeThread answers 0 (and does nothing) until the thread has suspended itself.
  while (ResumeThread(thread.get()) == 0) std::this_thread::yield();
  EXPECT_EQ(JoinThread(thread), 0u);
}

// One priority call on a fresh thread, and what both getters must read after it. The ce flag picks
// the CE call and its scale, where 0 is the most urgent and 255 the least; a refused value leaves
// the thread at normal, 251.
struct PriorityCase {
  const char* what;
  bool ce;
  int value;
  BOOL accepted;
  int level;
  int cePriority;
};

TEST(Thread, PrioritiesAreRecordedOnTheCeScale) {
  const PriorityCase cases[] = {
      {"level highest", false, THREAD_PRIORITY_HIGHEST, TRUE, THREAD_PRIORITY_HIGHEST, 249},
      {"level idle", false, THREAD_PRIORITY_IDLE, TRUE, THREAD_PRIORITY_IDLE, 255},
      {"level out of range", false, 8, FALSE, THREAD_PRIORITY_NORMAL, 251},
      {"ce normal", true, 251, TRUE, THREAD_PRIORITY_NORMAL, 251},
      {"ce real-time", true, 100, TRUE, THREAD_PRIORITY_TIME_CRITICAL, 100},
      {"ce out of range", true, 256, FALSE, THREAD_PRIORITY_NORMAL, 251},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Held suspended so that the priority is set and read before the thread can end; without the
    // resume below, the join would not return.
    Handle thread = StartThread([] { return DWORD{0}; }, CREATE_SUSPENDED);
    BOOL accepted = c.ce ? CeSetThreadPriority(thread.get(), c.value) : SetThreadPriority(thread.get(), c.value);
    EXPECT_EQ(accepted, c.accepted);
    if (!accepted) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)); }
    EXPECT_EQ(GetThreadPriority(thread.get()), c.level);
    EXPECT_EQ(CeGetThreadPriority(thread.get()), c.cePriority);
    ResumeThread(thread.get());
    JoinThread(thread);
  }
}

TEST(Thread, ThePseudoHandleIsTheCallingThread) {
  Handle thread = StartThread([] {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    return static_cast<DWORD>(GetThreadPriority(GetCurrentThread()));
  });
  EXPECT_EQ(JoinThread(thread), static_cast<DWORD>(THREAD_PRIORITY_HIGHEST));
  // The real handle shows from outside, after the thread has ended, what it set on itself through
  // the pseudo handle.
  EXPECT_EQ(CeGetThreadPriority(thread.get()), 249);
}

}  // namespace
