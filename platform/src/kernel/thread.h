// The kernel's side of a thread: its waitable object and the record of the calling thread.
#pragma once

#include "hu/waitable.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace hu {

// Signalled when the thread ends. The fields below the lock line are guarded by the kernel lock.
class Thread final : public Waitable {
public:
  // A thread that CreateThread will start, held at its start while suspendCount > 0.
  explicit Thread(DWORD suspendCount) : m_suspendCount(suspendCount), m_running(suspendCount == 0) {}
  // The object of a thread that already runs (one CreateThread did not start).
  struct Running {
    DWORD threadId;
  };
  explicit Thread(Running running) : m_threadId(running.threadId), m_running(true) {}

  bool IsSignalled(DWORD) const override { return m_ended; }

  // On the new thread: makes its id known, then waits until it is resumed.
  void Enter(DWORD threadId);
  // On the creating thread: waits until the new thread has made its id known.
  DWORD AwaitId();
  // On the thread itself as it ends: records the exit code and releases the waiters.
  void End(DWORD exitCode);

  DWORD Suspend();
  DWORD Resume();
  // STILL_ACTIVE until the thread has ended.
  DWORD ExitCode();

  // The CE priority 0..255 (0 the highest), recorded only.
  int CePriority() const { return m_cePriority; }
  void SetCePriority(int priority) { m_cePriority = priority; }

private:
  std::atomic<int> m_cePriority{251};
  std::condition_variable m_changed;  // the id is known, or the suspend count changed
  // --- kernel lock ---
  DWORD m_threadId = 0;
  DWORD m_suspendCount = 0;
  bool m_running = false;  // resumed from its start: from here on only it can suspend itself
  bool m_ended = false;
  DWORD m_exitCode = 0;
};

// The calling thread's object; made on first use for a thread CreateThread did not start.
std::shared_ptr<Thread> CurrentThreadObject();
// Makes sure the end of the calling thread abandons the mutexes it owns by then.
void WatchCurrentThreadEnd();
// A thread handle or the calling thread's pseudo-handle; null when neither.
std::shared_ptr<Thread> FindThread(HANDLE handle);

}  // namespace hu
