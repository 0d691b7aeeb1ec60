/*
 * Runs real threads through the task functions and checks creation, suspend counts, ids and
 * deletion. A callback notes what it was given in a TaskRun that it reaches through its context
 * pointer, and the test reads the notes after ExitCode has waited for the thread to end. That wait
 * also keeps the TaskRun and the GTask on the test's stack alive for as long as the thread uses
 * them.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Only calls and threadId are atomic; record and context are plain, so they must be read after the
// thread has ended.
struct TaskRun {
  std::atomic<int> calls{0};
  std::atomic<uint32_t> threadId{0};
  GTask* record = nullptr;
  void* context = nullptr;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~TaskRun() { CloseHandle(done); }
};

// Signals the event last, so whoever wakes on it finds the other members filled in.
uint32_t Record(void* context, uint32_t, uint32_t, void* record) {
  TaskRun* run = static_cast<TaskRun*>(context);
  run->context = context;
  run->record = static_cast<GTask*>(record);
  run->threadId = GGetCurrentTaskId();
  ++run->calls;
  SetEvent(run->done);
  return 0;
}

// The task's thread has ended with the entry's exit code.
DWORD ExitCode(const GTask& task) {
  WaitForSingleObject(task.hThread, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(task.hThread, &code);
  return code;
}

TEST(KalTasks, RunsTheFunctionWithItsContextAndRecord) {
  TaskRun run;
  GTask task;
  // A non-zero start value shows that GCreateTask clears the field.
  task.u4Reserved = 0x55;
  ASSERT_EQ(GCreateTask(&task, Record, &run, 0, 64 * 1024, 0), GKAL_OK);
  EXPECT_EQ(task.u4Reserved, 0u);
  // Record returned 0, so the 1 does not come from the callback's result.
  EXPECT_EQ(ExitCode(task), 1u);
  EXPECT_EQ(run.calls, 1);
  EXPECT_EQ(run.context, &run);
  EXPECT_EQ(run.record, &task);
  EXPECT_EQ(run.threadId, GGetTaskId(&task));
  EXPECT_NE(GGetTaskId(&task), GGetCurrentTaskId());
  EXPECT_EQ(GResumeTask(&task), GKAL_ERR_SYSTEM);  // it ran: nothing to resume
  EXPECT_EQ(GDeleteTask(&task), GKAL_OK);
  EXPECT_EQ(GDeleteTask(&task), GKAL_ERR_SYSTEM);
}

TEST(KalTasks, CreatedSuspendedRunsOnlyWhenResumed) {
  TaskRun run;
  GTask task;
  ASSERT_EQ(GCreateTask(&task, Record, &run, 0, 0, 1), GKAL_OK);
  EXPECT_EQ(GSetTaskPriority(&task, THREAD_PRIORITY_ABOVE_NORMAL), GKAL_OK);
  // The return value is the count before the call, as with SuspendThread.
  EXPECT_EQ(GSuspendTask(&task), 1u);  // suspended once already: the count goes to 2
  EXPECT_EQ(GResumeTask(&task), GKAL_OK);
  EXPECT_EQ(WaitForSingleObject(run.done, 0), WAIT_TIMEOUT);  // still suspended once
  EXPECT_EQ(run.calls, 0);
  EXPECT_EQ(GResumeTask(&task), GKAL_OK);
  EXPECT_EQ(ExitCode(task), 1u);
  EXPECT_EQ(run.calls, 1);
  EXPECT_EQ(GResumeTask(&task), GKAL_ERR_SYSTEM);
  EXPECT_EQ(GDeleteTask(&task), GKAL_OK);
}

TEST(KalTasks, ARunningTaskCannotBeSuspendedFromOutside) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  GTask task;
  // The event handle itself is the context. The thread stays blocked on it, so it is certainly
  // running when the suspend is tried.
  auto waitForRelease = [](void* context, uint32_t, uint32_t, void*) -> uint32_t {
    WaitForSingleObject(static_cast<HANDLE>(context), INFINITE);
    return 0;
  };
  ASSERT_EQ(GCreateTask(&task, waitForRelease, release, 0, 0, 0), GKAL_OK);
  EXPECT_EQ(GSuspendTask(&task), 0xFFFFFFFFu);
  SetEvent(release);
  // The thread must have left its wait before the event is closed.
  EXPECT_EQ(ExitCode(task), 1u);
  GDeleteTask(&task);
  CloseHandle(release);
}

}  // namespace
