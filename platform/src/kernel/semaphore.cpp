#include "hu/shared_object.h"
#include "hu/waitable.h"
#include "named_object.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace hu {
namespace {

class Semaphore final : public Waitable, public SharedObject {
public:
  Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

  bool IsSignalled(DWORD) const override { return m_count > 0; }
  bool Consume(DWORD) override {
    --m_count;
    if (m_link) m_link->Report(desk::ObjectFunction::Take);
    return false;
  }

  desk::ObjectKind Kind() const override { return desk::ObjectKind::Semaphore; }
  desk::OpenObject Parameters() const override {
    desk::OpenObject p;
    p.kind = Kind();
    p.count = m_count;
    p.maximum = m_maximum;
    return p;
  }
  void Attach(std::shared_ptr<SharedLink> link) override { m_link = std::move(link); }
  void Apply(const desk::ObjectState& state, bool) override {
    auto lock = LockKernel();
    m_count = state.count;
    WakeWaiters();
  }
  const std::shared_ptr<SharedLink>& Link() const { return m_link; }
  LONG Count() const { return m_count; }

  // Kernel lock held. False, leaving the count, when it would pass the maximum.
  bool Release(LONG count, LONG& previous) {
    if (count > m_maximum - m_count) return false;
    previous = m_count;
    m_count += count;
    WakeWaiters();
    return true;
  }

private:
  LONG m_count;
  const LONG m_maximum;
  std::shared_ptr<SharedLink> m_link;
};

}  // namespace

std::shared_ptr<Waitable> MakeSemaphoreObject(LONG count, LONG maximum) {
  return std::make_shared<Semaphore>(count, maximum);
}

}  // namespace hu

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return hu::CreateNamedObject<hu::Semaphore>(
      name, [=] { return std::make_shared<hu::Semaphore>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount) {
  auto semaphore = hu::FindHandleAs<hu::Semaphore>(handle);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG previous = 0;
  if (semaphore->Link()) {
    {
      auto lock = hu::LockKernel();
      previous = semaphore->Count();
    }
    if (!semaphore->Link()->Call(hu::desk::ObjectFunction::ReleaseSemaphore, releaseCount)) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount) *previousCount = previous;
    return TRUE;
  }
  auto lock = hu::LockKernel();
  if (!semaphore->Release(releaseCount, previous)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount) *previousCount = previous;
  return TRUE;
}
