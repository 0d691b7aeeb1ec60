// Debug traces. Every trace goes to standard error as UTF-8, ended with a line end, and, when the
// environment variable HU_LOG names a folder, is appended to "<HU_LOG>/<executable name>.log" as
// well, each line after the time (hu/log_stamp.h), the program's start marked as it first writes
// there (a program of the device as it starts: hu/trace.h). With HU_TRACE_STDERR=0 a trace the
// log took is not written to standard error too: the unit's supervisor sets it, as it keeps its
// programs' standard error in stderr.log beside their logs. Tests catch traces with hu/trace.h.
#pragma once
#include "types.h"

void OutputDebugStringW(LPCWSTR text);
// 8-bit text in the system code page.
void OutputDebugStringA(LPCSTR text);
#define OutputDebugString OutputDebugStringW

// The kernel's formatted trace: the wsprintf formatter, at most 1023 characters.
void NKDbgPrintfW(LPCWSTR format, ...);

// RETAILMSG(cond, (format, ...)) traces when cond holds, in every build; DEBUGMSG only in
// builds that define DEBUG (elsewhere neither the condition nor the arguments are evaluated).
#define RETAILMSG(cond, printf_exp) ((cond) ? (NKDbgPrintfW printf_exp, 1) : 0)
#ifdef DEBUG
#define DEBUGMSG(cond, printf_exp) RETAILMSG(cond, printf_exp)
#else
#define DEBUGMSG(cond, printf_exp) ((void)0)
#endif
