// The phone program's platform abstraction layer: plain functions that the Bluetooth layer is
// written against instead of the operating system. Every name is exported undecorated.
//
// 8-bit strings are `char`; 16-bit strings are UTF-16 code units (`char16_t`, the platform's WCHAR).
// Letter case is ASCII only. Pointer arguments are not checked for NULL unless a comment says so.
#pragma once

#include <cstddef>
#include <cstdint>

#define GKAL_API __attribute__((visibility("default")))

struct CRITICAL_SECTION;  // the platform's record, allocated by the caller

// Results of every function that reports success or failure.
typedef uint32_t GRESULT;

#define GKAL_OK 0x00000000u
#define GKAL_ERR_SYSTEM 0x80000001u        // a system call failed, or a timer table is full
#define GKAL_ERR_CRITSECT 0x80000003u      // a critical section could not be initialised
#define GKAL_ERR_ARGUMENT 0x80000004u      // NULL timer, or not the timer registered in its slot
#define GKAL_ERR_CLOSE_HANDLE 0x80000008u  // closing a semaphore or mutex failed
#define GKAL_ERR_NOT_REGISTERED 0x8000000Du
#define GKAL_ERR_FS 0x94000001u  // position, size, folder, rename, search
#define GKAL_ERR_FS_CREATE 0x94000002u
#define GKAL_ERR_FS_OPEN 0x94000003u
#define GKAL_ERR_FS_WRITE 0x94000004u
#define GKAL_ERR_FS_READ 0x94000005u
#define GKAL_ERR_FS_SEEK 0x94000006u
#define GKAL_ERR_FS_CLOSE 0x94000007u
#define GKAL_ERR_FS_DELETE 0x94000008u

// A system handle (file, search, thread, semaphore, mutex) held in a pointer-sized variable.
typedef void* GHANDLE;

// Timer callbacks and task functions share one form: (context, slot or 0, timer id or 0, record).
typedef uint32_t (*GKalProc)(void* pvContext, uint32_t u4Arg1, uint32_t u4Arg2, void* pvRecord);

struct GTime {
  uint16_t u2Year;
  uint16_t u2Month;      // 1-12
  uint16_t u2DayOfWeek;  // 0 = Sunday
  uint16_t u2Day;
  uint16_t u2Hour;
  uint16_t u2Minute;
  uint16_t u2Second;
  uint16_t u2Reserved;  // neither written nor read by the layer
};

#define GKAL_MAX_PATH 260
#define GKAL_SHORT_NAME 14
#define GKAL_ATTR_DIRECTORY 0x10u

struct GFindData {
  uint32_t u4Attributes;
  GTime tCreation;
  GTime tLastAccess;
  GTime tLastWrite;
  uint32_t u4Size;  // low 32 bits
  char16_t szName[GKAL_MAX_PATH];
  char16_t szShortName[GKAL_SHORT_NAME];  // always empty
};

// Both records are filled for callers that keep them in files and arrays: their layouts are fixed.
static_assert(sizeof(GTime) == 16 && offsetof(GTime, u2Second) == 12);
static_assert(sizeof(GFindData) == 604);
static_assert(offsetof(GFindData, tCreation) == 4 && offsetof(GFindData, tLastAccess) == 20 &&
              offsetof(GFindData, tLastWrite) == 36 && offsetof(GFindData, u4Size) == 52 &&
              offsetof(GFindData, szName) == 56 && offsetof(GFindData, szShortName) == 576);

// Open flags: bits 0-2 the disposition, bits 28-31 the access.
#define GKAL_OPEN_EXISTING_DEFAULT 0u
#define GKAL_CREATE_NEW 1u
#define GKAL_CREATE_ALWAYS 2u
#define GKAL_OPEN_EXISTING 3u
#define GKAL_OPEN_ALWAYS 4u
#define GKAL_TRUNCATE_EXISTING 5u
#define GKAL_ACCESS_READ 0x80000000u
#define GKAL_ACCESS_WRITE 0x40000000u

#define GKAL_TIMER_SLOTS 20
#define GKAL_TIMER_DELETED 0xFFFFFFFFu
#define GKAL_TIMER_STOPPED 0xFFFFFFFFu

// A timer record, owned by the caller; registered in one of two tables of 20 slots (slot 0 unused).
struct GTimer {
  uint32_t u4Slot;  // 1-19 registered, 0 never created, GKAL_TIMER_DELETED after deletion
  GKalProc pfnCallback;
  void* pvContext;
  uint32_t u4Period;  // ms
  uint32_t u4Reserved;
  uint8_t u1Kind;      // 1 made by GCreateTimerI, 0 by GCreateTimerUII
  uint32_t u4TimerId;  // 0 created, system id while started, GKAL_TIMER_STOPPED after a stop
};

#define GKAL_TIMER_RUNNING 1u
#define GKAL_TIMER_IDLE 2u
#define GKAL_TIMER_UNREGISTERED 3u
#define GKAL_TIMER_NULL 4u

// A task record, owned by the caller.
struct GTask {
  GHANDLE hThread;
  GKalProc pfnTask;
  void* pvContext;
  uint32_t u4Reserved;
  uint32_t u4ThreadId;
};

#define GKAL_WAIT_INFINITE 0xFFFFFFFFu
#define GKAL_WAIT_SIGNALLED 0x00000000u
#define GKAL_WAIT_TIMEOUT 0x00000102u
#define GKAL_WAIT_FAILED 0xFFFFFFFFu

extern "C" {

// 8-bit strings.
GKAL_API uint32_t GStrLenA(const char* s);                // 0 for NULL
GKAL_API int32_t GStrCmpA(const char* a, const char* b);  // NULL sorts before any string
GKAL_API int32_t GStrCmpiA(const char* a, const char* b);
GKAL_API char* GStrCpyA(char* dst, const char* src);  // NULL when either is NULL
GKAL_API int32_t GStrNCmpA(const char* a, const char* b, uint32_t n);
GKAL_API char* GStrNCpyA(char* dst, const char* src, uint32_t n);
GKAL_API void GStrCatA(char* dst, const char* src);
GKAL_API char* GStrChrA(const char* s, int32_t ch);
GKAL_API char* GStrStrA(const char* s, const char* sub);
GKAL_API char* GStrrChrA(const char* s, int32_t ch);
GKAL_API char* GStrStriA(const char* s, const char* sub);  // NULL s gives NULL
GKAL_API void GStrUprA(char* s);
GKAL_API void GStrLwrA(char* s);

// 16-bit strings, compared as unsigned 16-bit units.
GKAL_API uint32_t GStrLenW(const char16_t* s);
GKAL_API int32_t GStrCmpW(const char16_t* a, const char16_t* b);
GKAL_API char16_t* GStrCpyW(char16_t* dst, const char16_t* src);
GKAL_API int32_t GStrNCmpW(const char16_t* a, const char16_t* b, uint32_t n);
GKAL_API char16_t* GStrNCpyW(char16_t* dst, const char16_t* src, uint32_t n);
GKAL_API void GStrCatW(char16_t* dst, const char16_t* src);
GKAL_API char16_t* GStrChrW(const char16_t* s, char16_t ch);
GKAL_API char16_t* GStrStrW(const char16_t* s, const char16_t* sub);  // NULL s gives NULL
GKAL_API char16_t* GStrrChrW(const char16_t* s, char16_t ch);
GKAL_API void GStrUprW(char16_t* s);
GKAL_API void GStrLwrW(char16_t* s);
GKAL_API char16_t GWc2Upr(char16_t ch);

// Numbers.
GKAL_API int32_t GStr2IntA(const char* s);
GKAL_API int32_t GStr2IntW(const char16_t* s);
GKAL_API uint32_t GStr2HexA(const char* s);
GKAL_API uint32_t GStr2HexW(const char16_t* s);
GKAL_API int32_t GStr2IntExA(const char* s);
GKAL_API int32_t GStr2IntExW(const char16_t* s);
GKAL_API float GStr2FloatA(const char* s);
GKAL_API float GStr2FloatW(const char16_t* s);
// Radixes 2 to 36; any other radix writes an empty string. buf needs room for 35 units.
GKAL_API char* GInt2StrA(int32_t value, char* buf, uint32_t radix);
GKAL_API void GInt2StrW(int32_t value, char16_t* buf, uint32_t radix);
GKAL_API void GFloat2StrW(char16_t* buf, float value, int32_t decimals);

// Conversions without a code page.
GKAL_API void GAcStr2WcStr(const char* src, char16_t* dst);
GKAL_API void GWcStr2AcStr(const char16_t* src, char* dst);
// mode 0: UTF-8 to UTF-16, mode 1: UTF-16 to UTF-8; a concerns the UTF-8 side, b the UTF-16 side.
GKAL_API int32_t GStrConv(uint32_t mode, char* utf8, char16_t* utf16, int32_t a, int32_t b);

// Memory.
GKAL_API void* GMemSet(void* dst, int32_t byte, uint32_t n);
GKAL_API void* GMemCpy(void* dst, const void* src, uint32_t n);
GKAL_API int32_t GMemCmp(const void* a, const void* b, uint32_t n);
GKAL_API void* GMemMove(void* dst, const void* src, uint32_t n);

// Files. Handles are stored even when opening fails (the invalid-handle value).
GKAL_API GRESULT GOpenFile(const char16_t* path, uint32_t flags, GHANDLE* handle);    // shares reading
GKAL_API GRESULT GOpenFileEx(const char16_t* path, uint32_t flags, GHANDLE* handle);  // shares both
GKAL_API GRESULT GCloseFile(GHANDLE handle);
GKAL_API GRESULT GReadFile(GHANDLE handle, void* buffer, uint32_t count, uint32_t* read);
GKAL_API GRESULT GWriteFile(GHANDLE handle, const void* buffer, uint32_t count, uint32_t* written);
GKAL_API int32_t GFlushFile(GHANDLE handle);                                  // boolean
GKAL_API int32_t GSetEndOfFile(GHANDLE handle);                               // boolean
GKAL_API GRESULT GSeekFile(GHANDLE handle, int32_t offset, uint32_t origin);  // 0 start, 1 current, 2 end
GKAL_API GRESULT GGetFilePosition(GHANDLE handle, uint32_t* position);
GKAL_API GRESULT GGetFileSize(GHANDLE handle, uint32_t* size);
GKAL_API GRESULT GDeleteFile(const char16_t* path);  // read-only files too
GKAL_API GRESULT GRenameFile(const char16_t* oldPath, const char16_t* newPath);

// Folders and searches.
GKAL_API GRESULT GCreateDir(const char16_t* path);
GKAL_API GRESULT GEnsurePathExist(const char16_t* path);
GKAL_API GRESULT GGetCurrentDir(void);  // the device has no current folder: reports nothing, always GKAL_OK
GKAL_API int32_t GGetModulePath(char16_t* buffer, uint32_t size);  // boolean; ends with a backslash
GKAL_API int32_t GIsFileExist(const char16_t* path);               // boolean, folders too; NULL gives 0
GKAL_API int32_t GIsDirExist(const char16_t* path);                // boolean; NULL gives 0
GKAL_API GRESULT GFindFirstFile(const char16_t* pattern, GFindData* data, GHANDLE* handle);
GKAL_API GRESULT GFindNextFile(GHANDLE handle, GFindData* data);
GKAL_API GRESULT GFindClose(GHANDLE handle);

// Time.
GKAL_API void GGetSysTime(GTime* time);
GKAL_API void GGetLocalTime(GTime* time);
GKAL_API int32_t GSetSysTime(const GTime* time);  // boolean
GKAL_API uint32_t GGetSysClock(void);

// Timers: callbacks run on the thread that started the timer, from its message loop, as
// callback(context, slot, system timer id, record).
GKAL_API GRESULT GCreateTimerI(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context);
GKAL_API GRESULT GCreateTimerUII(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context);
GKAL_API GRESULT GStartTimerI(GTimer* timer);  // either kind; a running timer starts over
GKAL_API GRESULT GStopTimer(GTimer* timer);
GKAL_API GRESULT GResetTimer(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context);
GKAL_API GRESULT GDeleteTimer(GTimer* timer);       // stops a running timer first
GKAL_API uint32_t GQueryTimerState(GTimer* timer);  // GKAL_TIMER_*

// Start and end of the layer, which keeps nothing that needs them; kept for its callers.
GKAL_API void GInitKal(const void* config);
GKAL_API void GDeinitKal(void);
GKAL_API uint32_t GAssert(uint32_t value);
GKAL_API void GSleep(uint32_t ms);

// Critical sections, recursive for their owner.
GKAL_API GRESULT GInitCritSect(CRITICAL_SECTION* section);
GKAL_API GRESULT GEnterCritSectI(CRITICAL_SECTION* section, const char* file, uint32_t line);
GKAL_API GRESULT GLeaveCritSect(CRITICAL_SECTION* section);
GKAL_API GRESULT GDeleteCritSect(CRITICAL_SECTION* section);

// Semaphores and mutexes, held in the caller's handle variable. A timed-out wait returns
// GKAL_OK; GAcquireSemEx tells it apart (GKAL_WAIT_*).
GKAL_API GRESULT GOpenSem(GHANDLE* handle, const char16_t* name, uint32_t initialCount, uint32_t maximumCount);
GKAL_API GRESULT GAcquireSem(GHANDLE* handle, uint32_t timeoutMs);
GKAL_API GRESULT GAcquireSemEx(GHANDLE* handle, uint32_t timeoutMs, uint32_t unused, uint32_t* outcome);
GKAL_API GRESULT GReleaseSem(GHANDLE* handle);
GKAL_API GRESULT GCloseSem(GHANDLE* handle);
GKAL_API GRESULT GInitMutex(GHANDLE* handle, const char16_t* name);
GKAL_API GRESULT GWaitMutex(GHANDLE* handle, uint32_t timeoutMs, const char* file, uint32_t line);
GKAL_API GRESULT GPostMutex(GHANDLE* handle);
GKAL_API GRESULT GDeinitMutex(GHANDLE* handle);

// Tasks (threads). A task function gets (context, 0, 0, task record).
GKAL_API GRESULT GCreateTask(GTask* task, GKalProc function, void* context, uint32_t unused, uint32_t stackSize,
                             uint32_t startSuspended);
GKAL_API GRESULT GDeleteTask(GTask* task);  // closes the handle; the thread goes on
// The system's answer: the previous suspension count, or 0xFFFFFFFF. Only a task that has not
// started yet, or the calling task itself, can be suspended: a running thread cannot be stopped
// from outside on Linux.
GKAL_API uint32_t GSuspendTask(GTask* task);
GKAL_API GRESULT GResumeTask(GTask* task);  // GKAL_ERR_SYSTEM when it was not suspended
GKAL_API GRESULT GSetTaskPriority(GTask* task, int32_t priority);
GKAL_API uint32_t GGetTaskId(GTask* task);
GKAL_API uint32_t GGetCurrentTaskId(void);
GKAL_API uint32_t GGetCurrentTask(void);  // always 65

}  // extern "C"
