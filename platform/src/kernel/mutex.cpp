/*
 * Implements a recursive mutex that is owned by a thread and can be shared with other processes
 * through a link. A wait asks IsSignalled and takes ownership with Consume, ReleaseMutex undoes
 * one acquisition, and a thread's end abandons what it still holds. Taking a free mutex also
 * enters it in a per-thread list, which Free and AbandonMutexesOf keep in step with m_owner. The
 * kernel lock guards this list and the owner, depth and abandoned fields.
 */
#include "mutex.h"

#include "hu/shared_object.h"
#include "hu/waitable.h"
#include "named_object.h"
#include "thread.h"
#include "win/errors.h"
#include "win/ids.h"
#include "win/kernel.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace hu {
namespace {

class Mutex;

// The mutexes each thread owns, so that its end can abandon them. Kernel lock.
std::unordered_map<DWORD, std::vector<std::weak_ptr<Mutex>>>& OwnedMutexes() {
  // Allocated once and never destroyed, so threads that end during process exit can still use it.
  static auto* owned = new std::unordered_map<DWORD, std::vector<std::weak_ptr<Mutex>>>;
  return *owned;
}

// Owned by one thread at a time, recursively; free again after as many releases as acquisitions.
class Mutex final : public Waitable, public SharedObject, public std::enable_shared_from_this<Mutex> {
public:
  bool IsSignalled(DWORD threadId) const override { return (m_owner == 0 && !m_ownedElsewhere) || m_owner == threadId; }

  bool Consume(DWORD threadId) override {
    // Re-entry only deepens the count: three acquisitions need three releases, and only the last
    // one frees.
    if (m_owner == threadId) {
      ++m_depth;
      return false;
    }
    m_owner = threadId;
    m_depth = 1;
    OwnedMutexes()[threadId].push_back(weak_from_this());
    if (m_link) m_link->Report(desk::ObjectFunction::Take, 0);
    // True just once after an abandonment: the next new owner learns of it and the mark is
    // cleared.
    return std::exchange(m_abandoned, false);
  }

  desk::ObjectKind Kind() const override { return desk::ObjectKind::Mutex; }
  desk::OpenObject Parameters() const override {
    desk::OpenObject p;
    p.kind = Kind();
    p.initialState = m_owner != 0;
    return p;
  }
  void Attach(std::shared_ptr<SharedLink> link) override { m_link = std::move(link); }
  // Another process's ownership shows as owned; its end frees the mutex as abandoned.
  void Apply(const desk::ObjectState& state, bool) override {
    auto lock = LockKernel();
    bool elsewhere = state.ownerProcess != 0 && state.ownerProcess != GetCurrentProcessId();
    if (m_ownedElsewhere && !elsewhere && state.abandoned) m_abandoned = true;
    m_ownedElsewhere = elsewhere;
    WakeWaiters();
  }

  // Kernel lock held. False when threadId is not the owner.
  bool Release(DWORD threadId) {
    if (m_owner != threadId || m_depth == 0) return false;
    if (--m_depth == 0) Free(false);
    return true;
  }

  // Kernel lock held; threadId has ended.
  void Abandon(DWORD threadId) {
    if (m_owner == threadId) Free(true);
  }

private:
  void Free(bool abandoned) {
    auto owned = OwnedMutexes().find(m_owner);
    if (owned != OwnedMutexes().end()) {
      auto self = weak_from_this();
      // Comparing with owner_before both ways finds this same object without locking the pointers;
      // entries of destroyed mutexes go too.
      std::erase_if(owned->second, [&self](const std::weak_ptr<Mutex>& m) {
        return m.expired() || (!m.owner_before(self) && !self.owner_before(m));
      });
      if (owned->second.empty()) OwnedMutexes().erase(owned);
    }
    m_owner = 0;
    m_depth = 0;
    m_abandoned = abandoned;
    if (m_link) m_link->Report(desk::ObjectFunction::Free, 0);
    WakeWaiters();
  }

  std::shared_ptr<SharedLink> m_link;
  bool m_ownedElsewhere = false;
  DWORD m_owner = 0;
  DWORD m_depth = 0;
  bool m_abandoned = false;
};

}  // namespace

std::shared_ptr<Waitable> MakeMutexObject() { return std::make_shared<Mutex>(); }

void AbandonMutexesOf(DWORD threadId) {
  auto lock = LockKernel();
  auto owned = OwnedMutexes().find(threadId);
  if (owned == OwnedMutexes().end()) return;
  // The list is moved out first, because Free edits OwnedMutexes and would otherwise erase entries
  // from under this loop.
  std::vector<std::weak_ptr<Mutex>> mutexes = std::move(owned->second);
  OwnedMutexes().erase(owned);
  for (auto& weak : mutexes) {
    if (auto mutex = weak.lock()) mutex->Abandon(threadId);
  }
}

}  // namespace hu

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  return hu::CreateNamedObject<hu::Mutex>(name, [initialOwner] {
    auto mutex = std::make_shared<hu::Mutex>();
    if (initialOwner) {
      // The thread's record must exist, or its end would not abandon the mutex.
      hu::WatchCurrentThreadEnd();
      auto lock = hu::LockKernel();
      // No link is attached yet, so this reports no Take; Parameters passes the ownership on as
      // initialState.
      mutex->Consume(GetCurrentThreadId());
    }
    return mutex;
  });
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = hu::FindHandleAs<hu::Mutex>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto lock = hu::LockKernel();
  if (!mutex->Release(GetCurrentThreadId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
