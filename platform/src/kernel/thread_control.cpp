// Suspend counts and priorities of threads.
#include "thread.h"
#include "win/errors.h"
#include "win/kernel.h"

#include <algorithm>

namespace {

constexpr int kCeLevelBase = 248;  // SetThreadPriority's levels 0..7 are the CE priorities 248..255

// Sets the last error itself, so a caller that gets null only has to return its own failure value.
std::shared_ptr<hu::Thread> FindThreadOrFail(HANDLE handle) {
  auto thread = hu::FindThread(handle);
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread;
}

// Looks up the handle before it checks the range, so a bad handle with a bad priority reports
// ERROR_INVALID_HANDLE. A rejected priority leaves the recorded one unchanged.
BOOL SetCePriorityChecked(HANDLE handle, int priority) {
  auto thread = FindThreadOrFail(handle);
  if (!thread) return FALSE;
  if (priority < 0 || priority > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  thread->SetCePriority(priority);
  return TRUE;
}

}  // namespace

DWORD ResumeThread(HANDLE handle) {
  auto thread = FindThreadOrFail(handle);
  return thread ? thread->Resume() : 0xFFFFFFFF;
}

DWORD SuspendThread(HANDLE handle) {
  auto thread = FindThreadOrFail(handle);
  return thread ? thread->Suspend() : 0xFFFFFFFF;
}

BOOL SetThreadPriority(HANDLE thread, int level) {
  // Checked before the handle, and it keeps the sum below within 248..255.
  if (level < THREAD_PRIORITY_TIME_CRITICAL || level > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Level 3 becomes 248 + 3 = 251, the priority a Thread object starts with.
  return SetCePriorityChecked(thread, kCeLevelBase + level);
}

// The reverse of SetThreadPriority: 251 reads as 251 - 248 = 3, while 100 gives -148 and is raised
// to level 0.
int GetThreadPriority(HANDLE handle) {
  auto thread = FindThreadOrFail(handle);
  if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
  // A real-time priority above the eight levels reads as the highest level.
  return std::max(thread->CePriority() - kCeLevelBase, THREAD_PRIORITY_TIME_CRITICAL);
}

BOOL CeSetThreadPriority(HANDLE thread, int priority) { return SetCePriorityChecked(thread, priority); }

int CeGetThreadPriority(HANDLE handle) {
  auto thread = FindThreadOrFail(handle);
  return thread ? thread->CePriority() : THREAD_PRIORITY_ERROR_RETURN;
}
