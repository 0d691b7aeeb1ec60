#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

namespace {

GRESULT Wait(GHANDLE handle, uint32_t timeoutMs, uint32_t* outcome = nullptr) {
  const DWORD result = WaitForSingleObject(handle, timeoutMs);
  if (outcome) *outcome = result;
  return result == WAIT_FAILED ? GKAL_ERR_SYSTEM : GKAL_OK;
}

}  // namespace

// The timer tables were once guarded by a mutex that these made, named and so shared by every
// process although the tables are each process's own, and made twice when two threads raced
// here. The tables now have a lock of their process that exists from the start.
void GInitKal(const void* config) {}
void GDeinitKal() {}

uint32_t GAssert(uint32_t value) { return value; }

// The platform builds the section in place without allocating, so it cannot run out of memory.
GRESULT GInitCritSect(CRITICAL_SECTION* section) {
  InitializeCriticalSection(section);
  return GKAL_OK;
}

GRESULT GEnterCritSectI(CRITICAL_SECTION* section, const char* file, uint32_t line) {
  EnterCriticalSection(section);
  return GKAL_OK;
}

GRESULT GLeaveCritSect(CRITICAL_SECTION* section) {
  LeaveCriticalSection(section);
  return GKAL_OK;
}

GRESULT GDeleteCritSect(CRITICAL_SECTION* section) {
  DeleteCriticalSection(section);
  return GKAL_OK;
}

// A semaphore or mutex that could not be made is reported, not left for the first wait to find.
GRESULT GOpenSem(GHANDLE* handle, const char16_t* name, uint32_t initialCount, uint32_t maximumCount) {
  *handle = CreateSemaphoreW(nullptr, static_cast<LONG>(initialCount), static_cast<LONG>(maximumCount), name);
  return *handle ? GKAL_OK : GKAL_ERR_SYSTEM;
}

GRESULT GAcquireSem(GHANDLE* handle, uint32_t timeoutMs) { return Wait(*handle, timeoutMs); }

GRESULT GAcquireSemEx(GHANDLE* handle, uint32_t timeoutMs, uint32_t unused, uint32_t* outcome) {
  return Wait(*handle, timeoutMs, outcome);
}

GRESULT GReleaseSem(GHANDLE* handle) { return ReleaseSemaphore(*handle, 1, nullptr) ? GKAL_OK : GKAL_ERR_SYSTEM; }

GRESULT GCloseSem(GHANDLE* handle) { return CloseHandle(*handle) ? GKAL_OK : GKAL_ERR_CLOSE_HANDLE; }

GRESULT GInitMutex(GHANDLE* handle, const char16_t* name) {
  *handle = CreateMutexW(nullptr, FALSE, name);
  return *handle ? GKAL_OK : GKAL_ERR_SYSTEM;
}

GRESULT GWaitMutex(GHANDLE* handle, uint32_t timeoutMs, const char* file, uint32_t line) {
  return Wait(*handle, timeoutMs);
}

GRESULT GPostMutex(GHANDLE* handle) { return ReleaseMutex(*handle) ? GKAL_OK : GKAL_ERR_SYSTEM; }

GRESULT GDeinitMutex(GHANDLE* handle) { return CloseHandle(*handle) ? GKAL_OK : GKAL_ERR_CLOSE_HANDLE; }
