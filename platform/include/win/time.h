// Time as the programs see it: ticks, sleeps and the device's local time (see hu/clock.h).
#pragma once
#include "types.h"

DWORD GetTickCount();
void Sleep(DWORD ms);
void GetLocalTime(LPSYSTEMTIME st);
// Moves the device's clock for every program of the device; the host clock is never touched.
BOOL SetLocalTime(const SYSTEMTIME* st);
void GetSystemTime(LPSYSTEMTIME st);
BOOL SetSystemTime(const SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft);
