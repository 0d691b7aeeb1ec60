/*
 * Keeps a counting semaphore whose units live either in this process or at the window server.
 * Unlinked, a wait succeeds while m_count is above 0 and takes one unit, and ReleaseSemaphore adds
 * units under the kernel lock. Linked, ReleaseSemaphore asks the server instead and m_count keeps
 * its starting value, which Parameters hands over.
 */
#include "granted_object.h"
#include "named_object.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace hu {
namespace {

// Linked to the server, the count is the server's and the units here are what it granted.
class Semaphore final : public GrantedObject {
public:
  Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

  desk::ObjectKind Kind() const override { return desk::ObjectKind::Semaphore; }
  desk::OpenObject Parameters() const override {
    desk::OpenObject p;
    p.kind = Kind();
    p.count = m_count;
    p.maximum = m_maximum;
    return p;
  }
  // The count is never mirrored: units come as grants.
  void Apply(const desk::ObjectState&, bool) override {}

  // Kernel lock held. False, leaving the count, when it would pass the maximum.
  bool Release(LONG count, LONG& previous) {
    // Subtracting avoids the overflow that m_count + count could cause. With maximum 5 and m_count
    // 3, adding 2 passes and adding 3 is refused whole.
    if (count > m_maximum - m_count) return false;
    previous = m_count;
    m_count += count;
    WakeWaiters();
    return true;
  }

private:
  bool SignalledHere() const override { return m_count > 0; }
  void ConsumeHere() override { --m_count; }

  LONG m_count;
  const LONG m_maximum;
};

}  // namespace

std::shared_ptr<Waitable> MakeSemaphoreObject(LONG count, LONG maximum) {
  return std::make_shared<Semaphore>(count, maximum);
}

}  // namespace hu

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  // Checked before the name is looked up, so bad counts fail even when the semaphore already
  // exists.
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
    // No value means the release did not happen; *previousCount is then left untouched.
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
