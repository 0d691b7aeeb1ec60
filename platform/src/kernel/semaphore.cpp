#include "hu/waitable.h"
#include "named_object.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace hu {
namespace {

class Semaphore final : public Waitable {
public:
  Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

  bool IsSignalled(DWORD) const override { return m_count > 0; }
  bool Consume(DWORD) override {
    --m_count;
    return false;
  }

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
};

}  // namespace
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
  auto lock = hu::LockKernel();
  if (!semaphore->Release(releaseCount, previous)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount) *previousCount = previous;
  return TRUE;
}
