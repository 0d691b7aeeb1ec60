// Threads, critical sections, events, mutexes, semaphores, waits and interlocked arithmetic,
// with the Windows CE meanings the programs were written against.
//
// Linux cannot stop another running thread from outside, so TerminateThread always fails with
// ERROR_NOT_SUPPORTED and SuspendThread works only on a thread that has not started yet
// (CREATE_SUSPENDED) or on the calling thread itself; programs stop their threads cooperatively.
#pragma once
#include "types.h"

// --- Threads ---

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID parameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define STILL_ACTIVE 0x00000103

// The CE levels; each maps to the CE priority 248 + level (251 is normal).
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// The stack size is a minimum the host's default already exceeds.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
// A pseudo-handle meaning "the calling thread"; it needs no CloseHandle.
HANDLE GetCurrentThread();
// Ends the calling thread; the destructors of its stack objects run.
[[noreturn]] void ExitThread(DWORD exitCode);
// Always fails with ERROR_NOT_SUPPORTED: a thread cannot be stopped safely from outside on Linux.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Both return the previous suspend count, or 0xFFFFFFFF on failure.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
// Priorities are recorded for the programs to read back; Linux scheduling is left as it is.
BOOL SetThreadPriority(HANDLE thread, int level);
int GetThreadPriority(HANDLE thread);
BOOL CeSetThreadPriority(HANDLE thread, int priority);
int CeGetThreadPriority(HANDLE thread);

// --- Critical sections (recursive; owned by the thread that entered) ---

struct CRITICAL_SECTION {
  // Room for the layer's lock, built in place by InitializeCriticalSection, so the section
  // can be a plain global or member with nothing allocated.
  alignas(16) unsigned char Storage[64];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// --- Events, mutexes and semaphores ---
// Events, mutexes and semaphores of a process share one name space: creating a name that is
// taken by the same kind opens that object (GetLastError() == ERROR_ALREADY_EXISTS), by
// another kind fails with ERROR_INVALID_HANDLE.

#define ERROR_TOO_MANY_POSTS 298L

#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

#define EVENT_ALL_ACCESS 0x001F0003
#define EVENT_MODIFY_STATE 0x00000002
#define SYNCHRONIZE 0x00100000

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// Fails with ERROR_FILE_NOT_FOUND when no event has the name.
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting at this moment (all of them for a manual-reset event, one for
// an auto-reset event) and leaves the event reset.
BOOL PulseEvent(HANDLE event);
BOOL EventModify(HANDLE event, DWORD function);
// The value that travels with a CE event, for the waiter to read after it wakes.
BOOL SetEventData(HANDLE event, DWORD data);
DWORD GetEventData(HANDLE event);

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Only the owner may release; ERROR_NOT_OWNER otherwise.
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
// Fails with ERROR_TOO_MANY_POSTS, leaving the count, when the maximum would be exceeded.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

#define CreateEvent CreateEventW
#define OpenEvent OpenEventW
#define CreateMutex CreateMutexW
#define CreateSemaphore CreateSemaphoreW

// --- Waits (time-outs in real milliseconds, whatever the clock of GetTickCount) ---

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

// --- Interlocked arithmetic ---

// Increment and Decrement return the new value; the others return the value before.
LONG InterlockedIncrement(LONG volatile* target);
LONG InterlockedDecrement(LONG volatile* target);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

// --- Memory ---

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

// The machine's physical memory, total and free (with what the host can drop from its caches);
// there is no page file. The virtual figures are the physical ones.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
