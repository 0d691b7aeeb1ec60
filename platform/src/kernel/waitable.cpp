#include "hu/waitable.h"

#include "thread.h"
#include "win/ids.h"
#include "win/kernel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <utility>

namespace hu {

// One thread's blocked wait; it lives on that thread's stack while it is registered.
struct WaitBlock {
  std::span<Waitable* const> objects;
  bool waitAll;
  DWORD threadId;
  Waiter* waker;
  std::optional<DWORD> result;
  std::condition_variable completed;

  // Takes the objects when the wait can be satisfied now; the wait's result, or nothing.
  std::optional<DWORD> TrySatisfy() {
    if (objects.empty()) return std::nullopt;
    if (!waitAll) {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled(threadId)) {
          return (objects[i]->Consume(threadId) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
        }
      }
      return std::nullopt;
    }
    if (!std::ranges::all_of(objects, [this](Waitable* o) { return o->IsSignalled(threadId); })) return std::nullopt;
    std::optional<DWORD> abandoned;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->Consume(threadId) && !abandoned) abandoned = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
    }
    return abandoned.value_or(WAIT_OBJECT_0);
  }

  void Register() {
    for (Waitable* object : objects) object->m_waits.push_back(this);
    if (waker) waker->m_block = this;
  }

  void Unregister() {
    for (Waitable* object : objects) std::erase(object->m_waits, this);
    if (waker) waker->m_block = nullptr;
  }

  void Complete(DWORD value) {
    Unregister();
    result = value;
    completed.notify_one();
  }
};

namespace {

// Tells the objects that a wait on them begins and, as it goes, that it ended; made before the
// kernel lock is taken and ended after it is released.
class WaitScope {
public:
  explicit WaitScope(std::span<Waitable* const> objects) : m_objects(objects) {
    for (Waitable* object : m_objects) object->BeginWait();
  }
  ~WaitScope() {
    for (Waitable* object : m_objects) object->EndWait();
  }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

private:
  std::span<Waitable* const> m_objects;
};

std::mutex& KernelMutex() {
  static auto* mutex = new std::mutex;  // outlives the thread records destroyed at exit
  return *mutex;
}

}  // namespace

std::unique_lock<std::mutex> LockKernel() { return std::unique_lock<std::mutex>(KernelMutex()); }

void Waitable::WakeWaiters() {
  // Completing a wait removes it from m_waits, so the next one moves into place i.
  for (std::size_t i = 0; i < m_waits.size();) {
    WaitBlock* wait = m_waits[i];
    if (auto result = wait->TrySatisfy()) {
      wait->Complete(*result);
    } else {
      ++i;
    }
  }
}

void Waiter::Wake() {
  auto lock = LockKernel();
  if (m_block) {
    m_block->Complete(WAIT_OBJECT_0 + static_cast<DWORD>(m_block->objects.size()));
  } else {
    m_woken = true;
  }
}

DWORD WaitForObjects(std::span<Waitable* const> objects, bool waitAll, DWORD timeoutMs, Waiter* waker) {
  // A thread that may come to own a mutex must abandon it when it ends.
  WatchCurrentThreadEnd();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  WaitBlock wait{objects, waitAll, GetCurrentThreadId(), waker, std::nullopt, {}};
  WaitScope scope(objects);

  auto lock = LockKernel();
  if (auto result = wait.TrySatisfy()) return *result;
  if (waker && std::exchange(waker->m_woken, false)) return WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
  if (timeoutMs == 0) return WAIT_TIMEOUT;

  wait.Register();
  auto completed = [&] { return wait.result.has_value(); };
  if (timeoutMs == INFINITE) {
    wait.completed.wait(lock, completed);
  } else if (!wait.completed.wait_until(lock, deadline, completed)) {
    wait.Unregister();
    return WAIT_TIMEOUT;
  }
  return *wait.result;
}

}  // namespace hu
