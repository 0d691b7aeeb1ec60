// 16-bit strings as the device's programs use them: the Windows string functions, the
// formatter behind wsprintf, the code-page conversions, and the wide C-runtime functions of
// Windows CE as char16_t overloads (they sit beside the wchar_t ones of <cwchar>; overload
// resolution picks ours for WCHAR text).
//
// Letter case is ASCII only throughout: towupper, _wcsicmp, lstrcmpiW and friends fold A-Z/a-z
// and leave every other character as it is. The device's own text functions (the abstraction
// layer's, the INI library's) are ASCII-only as well, so case never depends on a locale here.
#pragma once

#include "types.h"

#include <cstdarg>
#include <cstddef>

// --- Windows string functions -----------------------------------------------------------------

// 0 for NULL.
int lstrlenW(LPCWSTR text);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most maxLength - 1 characters and always terminates (nothing is written when
// maxLength is 0 or less); returns dst.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxLength);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
// -1, 0 or 1 in dictionary order: letters compare without case first, and of two strings that
// differ only in case the one with the lower-case letter at the first difference sorts first.
// NULL sorts before every string.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// -1, 0 or 1, ignoring ASCII case (both sides folded to lower case, so "_" sorts before letters).
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW

// --- Formatting -------------------------------------------------------------------------------
//
// One engine serves every entry point below. A conversion is written
//   %[flags][width][.precision][size]type
// flags "-" (left align), "0" (zero padding), "+", " ", "#" (0x/0X before hexadecimal);
// width and precision are numbers or "*" (taken from the arguments);
// sizes "h" (short / 8-bit text), "l" (32-bit, as LONG / wide text), "I64" (64-bit);
// types d i u x X o (integers), p (pointer, upper-case hexadecimal, full width), c and s (a wide
// character and a wide string), C and S (an 8-bit character and string in the system code page),
// hc/hs 8-bit, lc/ls wide, and %% for "%". A NULL string prints "(null)". Precision is the
// largest number of characters of a string and the smallest number of digits of an integer.
// A "%" followed by any other character prints that character. Floating point is not formatted.

// The output buffer holds at most 1024 characters, terminator included: longer output is cut to
// 1023 characters. Returns the number of characters stored, without the terminator.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW

// The size-taking CRT forms. swprintf always terminates (when count is not 0) and returns -1
// when the output was cut. _snwprintf stores at most count characters and terminates only when
// there is room: the result is the length when it fits, the length without a terminator when
// exactly count characters were produced, and -1 when the output was cut.
int swprintf(WCHAR* out, size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args);
int _snwprintf(WCHAR* out, size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args);

// --- Code pages -------------------------------------------------------------------------------
//
// The system code page (CP_ACP and CP_OEMCP) is 936, simplified Chinese GBK; 65001 is UTF-8.
// Bytes that do not form a character become U+FFFD, one per offending byte (an incomplete
// sequence at the end of the input gives one U+FFFD). Characters that the code page cannot hold
// become the default character ("?" unless one is given) in 936 and U+FFFD in UTF-8; a lone
// surrogate counts as such a character. The flags are accepted and ignored.

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define WC_COMPOSITECHECK 0x00000200

// A length of -1 converts up to and including the terminator (and counts it); an output size of
// 0 returns the size needed. Returns 0 with ERROR_INSUFFICIENT_BUFFER when the output does not
// fit, ERROR_INVALID_PARAMETER for an unknown code page or bad arguments.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int cbMultiByte, LPWSTR out, int cchWideChar);
// defaultChar and usedDefaultChar must be NULL for UTF-8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int cchWideChar, LPSTR out, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// --- The wide C runtime of Windows CE, for WCHAR text ---------------------------------------

size_t wcslen(const WCHAR* s);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
// As strncpy: pads with zeros, no terminator when src has count or more characters.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
// Appends at most count characters and always terminates.
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count);
// Code units compare as unsigned 16-bit values.
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
const WCHAR* wcschr(const WCHAR* s, WCHAR ch);
WCHAR* wcschr(WCHAR* s, WCHAR ch);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR ch);
WCHAR* wcsrchr(WCHAR* s, WCHAR ch);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);
WCHAR* wcsstr(WCHAR* s, const WCHAR* sub);

// Leading white space, an optional sign, decimal digits; values beyond 32 bits saturate.
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);
// Radix 2..36, lower-case letter digits; a negative value carries "-" only in radix 10, other
// radixes write its 32-bit two's complement. Returns buffer.
WCHAR* _itow(int value, WCHAR* buffer, int radix);
WCHAR* _ltow(LONG value, WCHAR* buffer, int radix);

WCHAR towupper(WCHAR ch);
WCHAR towlower(WCHAR ch);
int iswdigit(WCHAR ch);
int iswspace(WCHAR ch);  // space, \t \n \v \f \r
int iswalpha(WCHAR ch);
