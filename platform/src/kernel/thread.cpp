/*
 * Runs Win32-style threads on top of detached std::thread ones. CreateThread shares a Thread
 * object with the new thread, where RunThread stores it in the thread-local record, publishes the
 * id through Enter and then calls the start routine. When the thread ends, the record's destructor
 * gives up its mutexes and marks the Thread ended, which wakes its waiters. Id, suspend count and
 * exit code are guarded by the kernel lock.
 */
#include "thread.h"

#include "mutex.h"
#include "win/errors.h"
#include "win/ids.h"
#include "win/kernel.h"

#include <pthread.h>
#include <system_error>
#include <thread>

namespace hu {
namespace {

// Lives as long as its thread; its destructor is the one place where any thread's end is seen,
// whether the thread returned, called ExitThread, or was not started by CreateThread at all.
class ThreadRecord {
public:
  // Mutexes go first, so whoever wakes from waiting on this thread finds them already abandoned.
  ~ThreadRecord() {
    AbandonMutexesOf(m_threadId);
    if (m_thread) m_thread->End(m_exitCode);
  }

  const DWORD m_threadId = GetCurrentThreadId();
  std::shared_ptr<Thread> m_thread;
  DWORD m_exitCode = 0;
};

thread_local ThreadRecord t_record;

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

void RunThread(const std::shared_ptr<Thread>& thread, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  ThreadRecord& record = t_record;
  record.m_thread = thread;
  thread->Enter(record.m_threadId);
  // Not reached when the routine calls ExitThread, which stores the code itself.
  record.m_exitCode = start(parameter);
}

}  // namespace

void Thread::Enter(DWORD threadId) {
  auto lock = LockKernel();
  // The id goes out before the wait: CreateThread blocks in AwaitId and would otherwise not return
  // for a suspended thread.
  m_threadId = threadId;
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return m_suspendCount == 0; });
}

DWORD Thread::AwaitId() {
  auto lock = LockKernel();
  m_changed.wait(lock, [this] { return m_threadId != 0; });
  return m_threadId;
}

void Thread::End(DWORD exitCode) {
  auto lock = LockKernel();
  m_exitCode = exitCode;
  m_ended = true;
  WakeWaiters();
}

DWORD Thread::Suspend() {
  auto lock = LockKernel();
  if (m_threadId == GetCurrentThreadId()) {
    DWORD previous = m_suspendCount++;
    m_changed.wait(lock, [this] { return m_suspendCount == 0; });
    return previous;
  }
  // A thread not yet past its start can be held there; a running one cannot be stopped on Linux.
  if (!m_running) return m_suspendCount++;
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0xFFFFFFFF;
}

DWORD Thread::Resume() {
  auto lock = LockKernel();
  DWORD previous = m_suspendCount;
  // Only reaching 0 lets the thread go: from 2, the first call returns 2 and leaves it held, the
  // second returns 1 and frees it.
  if (m_suspendCount > 0 && --m_suspendCount == 0) {
    m_running = true;
    m_changed.notify_all();
  }
  return previous;
}

DWORD Thread::ExitCode() {
  auto lock = LockKernel();
  return m_ended ? m_exitCode : STILL_ACTIVE;
}

std::shared_ptr<Thread> CurrentThreadObject() {
  ThreadRecord& record = t_record;
  // A thread that CreateThread did not start gets its Thread on first request.
  if (!record.m_thread) record.m_thread = std::make_shared<Thread>(Thread::Running{record.m_threadId});
  return record.m_thread;
}

// Naming t_record constructs it for this thread; without that its destructor would not run at the
// end.
void WatchCurrentThreadEnd() { (void)t_record; }

std::shared_ptr<Thread> FindThread(HANDLE handle) {
  if (handle == kCurrentThreadPseudoHandle) return CurrentThreadObject();
  return FindHandleAs<Thread>(handle);
}

}  // namespace hu

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<hu::Thread>((flags & CREATE_SUSPENDED) ? 1 : 0);
  try {
    // The copied pointer keeps the Thread alive even if its handle is closed early.
    std::thread([thread, start, parameter] { hu::RunThread(thread, start, parameter); }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  DWORD id = thread->AwaitId();
  if (threadId) *threadId = id;
  return hu::AddHandle(std::move(thread));
}

HANDLE GetCurrentThread() { return hu::kCurrentThreadPseudoHandle; }

void ExitThread(DWORD exitCode) {
  hu::t_record.m_exitCode = exitCode;
  // Unwinds the thread's stack, so its destructors (and lock guards) run, then ends it.
  pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE thread, DWORD) {
  // Nothing is stopped; only the error tells a thread's handle from a bad one.
  SetLastError(hu::FindThread(thread) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
  return FALSE;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = hu::FindThread(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = thread->ExitCode();
  return TRUE;
}
