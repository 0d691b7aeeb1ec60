/*
 * Runs a task function on a thread of its own and steers that thread through the handle kept in
 * the caller's GTask. The record itself is the thread's parameter and is handed on to the task
 * function, so it must stay valid for as long as either uses it. Creation fills the record first;
 * the other calls that take a record rely on its handle or id.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

namespace {

constexpr uint32_t kNoTaskRecord = 65;
constexpr DWORD kTaskExitCode = 1;
constexpr DWORD kSystemFailure = 0xFFFFFFFFu;

DWORD WINAPI KalTaskEntry(LPVOID parameter) {
  GTask* task = static_cast<GTask*>(parameter);
  // The function's own result is dropped; the thread's exit code is 1 whatever it returns.
  task->pfnTask(task->pvContext, 0, 0, task);
  return kTaskExitCode;
}

}  // namespace

// The thread starts suspended so that the record is complete before the task function reads it.
GRESULT GCreateTask(GTask* task, GKalProc function, void* context, uint32_t unused, uint32_t stackSize,
                    uint32_t startSuspended) {
  task->pfnTask = function;
  task->pvContext = context;
  task->u4Reserved = 0;
  DWORD id = 0;
  task->hThread = CreateThread(nullptr, stackSize, KalTaskEntry, task, CREATE_SUSPENDED, &id);
  task->u4ThreadId = id;
  if (!task->hThread) return GKAL_ERR_SYSTEM;
  // Only the value 1 leaves the thread suspended; 2, for example, starts it.
  if (startSuspended == 1) return GKAL_OK;
  return ResumeThread(task->hThread) == kSystemFailure ? GKAL_ERR_SYSTEM : GKAL_OK;
}

GRESULT GDeleteTask(GTask* task) { return CloseHandle(task->hThread) ? GKAL_OK : GKAL_ERR_SYSTEM; }

uint32_t GSuspendTask(GTask* task) { return SuspendThread(task->hThread); }

// Neither a thread that was not suspended nor a failed resume is a success.
GRESULT GResumeTask(GTask* task) {
  const DWORD previous = ResumeThread(task->hThread);
  // A previous count of 2 is also a success, though the thread stays suspended with a count of 1.
  return previous == 0 || previous == kSystemFailure ? GKAL_ERR_SYSTEM : GKAL_OK;
}

GRESULT GSetTaskPriority(GTask* task, int32_t priority) {
  return SetThreadPriority(task->hThread, priority) ? GKAL_OK : GKAL_ERR_SYSTEM;
}

uint32_t GGetTaskId(GTask* task) { return task->u4ThreadId; }

uint32_t GGetCurrentTaskId() { return GetCurrentThreadId(); }

uint32_t GGetCurrentTask() { return kNoTaskRecord; }
