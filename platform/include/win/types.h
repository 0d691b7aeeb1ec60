// Basic Win32 types as the device's programs see them.
// WCHAR is UTF-16 (char16_t), LONG is 32 bits whatever the host, and
// WPARAM/LPARAM/LRESULT are pointer-sized so in-process messages can carry heap blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixes the scalar widths, pointer-sized integers, handle types and small structures that the
// other platform headers use in their signatures. Scalars come first because the structures and
// packing macros below are built from them. Small values travel packed in larger ones: the MAKE
// macros join two halves, and the LO/HI and GET macros take them apart again, so both sides must
// agree on order and sign.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t __int64;
typedef float FLOAT;
typedef BYTE BOOLEAN;

typedef char16_t WCHAR;
typedef WCHAR TCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPTSTR;
typedef const WCHAR* LPCTSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef WORD* LPWORD;
typedef int* LPINT;

typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL nullptr
#endif
#define CONST const
#define WINAPI
#define CALLBACK
#define APIENTRY
#define FAR
#define NEAR
#define IN
#define OUT
#define OPTIONAL
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// The prefix is pasted onto the argument's own token, so this takes a string or character literal,
// not a variable or a macro that names one.
#define TEXT(s) u##s
#define _T(s) u##s
#define L_(s) u##s

// Handles are opaque pointer-sized values; each kind is a distinct type so overloads stay honest.
#define HU_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  typedef struct name##__* name
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
HU_DECLARE_HANDLE(HWND);
HU_DECLARE_HANDLE(HINSTANCE);
HU_DECLARE_HANDLE(HKEY);
HU_DECLARE_HANDLE(HDC);
HU_DECLARE_HANDLE(HMENU);
HU_DECLARE_HANDLE(HICON);
HU_DECLARE_HANDLE(HCURSOR);
HU_DECLARE_HANDLE(HBRUSH);
HU_DECLARE_HANDLE(HPEN);
HU_DECLARE_HANDLE(HFONT);
HU_DECLARE_HANDLE(HBITMAP);
HU_DECLARE_HANDLE(HRGN);
HU_DECLARE_HANDLE(HPALETTE);
// As a void pointer it accepts a pen, brush, font or bitmap without a cast, while going back to
// the specific handle type needs one.
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;
typedef LONG HRESULT;
typedef DWORD LCID;
typedef WORD ATOM;

// All bits are set at pointer width, so a test against NULL does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
// The first argument is the low half: MAKELONG(5, 0xFFFF) has the bits 0xFFFF0005, which is
// negative as a LONG.
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
// The DWORD step stops sign extension where pointers are 64 bits: with a high half of 0x8000 the
// result stays 0x80000000 instead of gaining set upper bits.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign, so a half of 0xFFF6 reads as -10; LOWORD alone would give
// 65526.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)
// Only the sign counts, so S_FALSE is a success too.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Needs a real array; a pointer, including an array parameter, gives a wrong count.
#define ARRAYSIZE(a) (sizeof(a) / sizeof((a)[0]))

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;
struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct POINTS {
  SHORT x;
  SHORT y;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

// Both views share the same eight bytes; LowPart comes first, which matches QuadPart on a
// little-endian host.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
