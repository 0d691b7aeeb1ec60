#include "win/kernel.h"

#include <mutex>
#include <new>

namespace {

// A critical section is recursive and belongs to the thread that entered it, as this lock does.
using SectionLock = std::recursive_mutex;
static_assert(sizeof(SectionLock) <= sizeof(CRITICAL_SECTION::Storage));
static_assert(alignof(SectionLock) <= alignof(CRITICAL_SECTION));

SectionLock& LockOf(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<SectionLock*>(section->Storage));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->Storage) SectionLock; }
void DeleteCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).~SectionLock(); }
void EnterCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return LockOf(section).try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).unlock(); }
