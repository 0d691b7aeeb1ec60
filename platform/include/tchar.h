// The generic-text names of the C runtime, as the device's Unicode build resolves them:
// TCHAR is WCHAR, so every _tcs/_t name is the wide function of win/strings.h.
#pragma once
#include "win/strings.h"

#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _ttoi _wtoi
#define _ttol _wtol
#define _itot _itow
#define _ltot _ltow
#define _totupper towupper
#define _totlower towlower
#define _istdigit iswdigit
#define _istspace iswspace
#define _istalpha iswalpha
#define _sntprintf _snwprintf
#define _vsntprintf _vsnwprintf
