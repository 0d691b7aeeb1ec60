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

  // Linked to the server, the count is the server's and the units here are what it granted.
  bool IsSignalled(DWORD) const override { return m_link ? m_units.Available() : m_count > 0; }
  bool Consume(DWORD) override {
    if (m_link) {
      m_units.Take(*m_link);
    } else {
      --m_count;
    }
    return false;
  }
  void BeginWait() override {
    if (m_link) m_units.BeginWait(*m_link);
  }
  void EndWait() override {
    if (m_link) m_units.EndWait(*m_link);
  }

  desk::ObjectKind Kind() const override { return desk::ObjectKind::Semaphore; }
  desk::OpenObject Parameters() const override {
    desk::OpenObject p;
    p.kind = Kind();
    p.count = m_count;
    p.maximum = m_maximum;
    return p;
  }
  // Set once, before the handle is handed out.
  void Attach(std::shared_ptr<SharedLink> link) override { m_link = std::move(link); }
  // The count is never mirrored: units come as grants.
  void Apply(const desk::ObjectState&, bool) override {}
  void Grant(int32_t units) override {
    auto lock = LockKernel();
    if (m_units.Grant(*m_link, units)) WakeWaiters();
  }
  const std::shared_ptr<SharedLink>& Link() const { return m_link; }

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
  GrantedUnits m_units;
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
    auto before = semaphore->Link()->Call(hu::desk::ObjectFunction::ReleaseSemaphore, releaseCount);
    if (!before) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount) *previousCount = *before;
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
