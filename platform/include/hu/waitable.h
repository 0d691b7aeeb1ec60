// What every kernel object that a thread can wait on implements (events, mutexes, semaphores,
// threads, processes, serial ports), and the one wait that serves them all.
//
// The protocol, modelled on a kernel's wait queues:
// - All state that decides whether an object is signalled is read and changed under the one
//   kernel lock (LockKernel). That makes a wait on several objects atomic: a wait-all takes
//   every object at once or none, and a pulse releases exactly the threads waiting at that moment.
// - IsSignalled says whether a wait by a thread would be satisfied now; Consume is called on the
//   object(s) that satisfy the wait, to take what a wait takes (an auto-reset event resets, a
//   semaphore counts down, a mutex gains its owner).
// - After a change that may signal the object, its owner calls WakeWaiters (lock held), which
//   completes, in the order they began, every blocked wait that can now be satisfied.
// Implementations must not take other locks inside IsSignalled or Consume.
#pragma once

#include "handle_table.h"
#include "win/types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace hu {

struct WaitBlock;

// The lock under which every waitable object changes state and every wait decides.
[[nodiscard]] std::unique_lock<std::mutex> LockKernel();

class Waitable : public KernelObject {
public:
  ~Waitable() override = default;

  // Lock held. Whether a wait by the thread threadId would be satisfied now.
  virtual bool IsSignalled(DWORD threadId) const = 0;
  // Lock held. The wait of threadId is satisfied by this object. Returns true when the object
  // was abandoned (a mutex whose owner ended), which the wait reports as WAIT_ABANDONED_0 + n.
  virtual bool Consume(DWORD threadId) { return false; }
  // No lock held: a thread of this process begins or ends a wait on the object (what the
  // objects whose units the window server grants need to know).
  virtual void BeginWait() {}
  virtual void EndWait() {}

  // Lock held. Waits now blocked on this object (tests sync on it instead of on the clock).
  std::size_t BlockedWaits() const { return m_waits.size(); }

protected:
  // Lock held. Completes the blocked waits that the object's new state satisfies.
  void WakeWaiters();

private:
  friend struct WaitBlock;
  std::vector<WaitBlock*> m_waits;  // blocked waits, oldest first
};

// A wait that other code can end as well: the message queue hands one to
// MsgWaitForMultipleObjects so that a new message ends a wait on objects.
// The owner keeps it alive while any thread may call Wake.
class Waiter {
public:
  // Ends the wait in progress on this waiter, or, when none is, the next one (so a wake that
  // comes between checking the queue and starting the wait is not lost).
  void Wake();

private:
  friend struct WaitBlock;
  friend DWORD WaitForObjects(std::span<Waitable* const>, bool, DWORD, Waiter*);
  WaitBlock* m_block = nullptr;  // the wait in progress, under the kernel lock
  bool m_woken = false;
};

// Waits as WaitForMultipleObjects does, the caller keeping the objects alive: WAIT_OBJECT_0 + i
// or WAIT_ABANDONED_0 + i (for wait-all, i is the first abandoned mutex), or WAIT_TIMEOUT after
// timeoutMs real milliseconds (INFINITE never). A Wake on waker ends it with
// WAIT_OBJECT_0 + objects.size(). Without objects only the waker or the time-out ends it.
// Objects must be distinct for a wait-all.
DWORD WaitForObjects(std::span<Waitable* const> objects, bool waitAll, DWORD timeoutMs, Waiter* waker = nullptr);

// The waitable object behind a handle, the calling thread's pseudo-handle included; null when
// the handle is not open or not waitable.
std::shared_ptr<Waitable> FindWaitable(HANDLE handle);

// The names of events, mutexes and semaphores. In one process a table; linked to the window
// server, the server's, so that names reach across the processes of the device.
class ObjectNames {
public:
  virtual ~ObjectNames() = default;
  // The object known by name, or null.
  virtual std::shared_ptr<Waitable> Find(std::u16string_view name) = 0;
  // The object known by name; when there is none, make() becomes it and created is set.
  virtual std::shared_ptr<Waitable> FindOrAdd(std::u16string_view name,
                                              const std::function<std::shared_ptr<Waitable>()>& make,
                                              bool& created) = 0;
};

ObjectNames& TheObjectNames();

}  // namespace hu
