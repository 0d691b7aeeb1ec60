// The device's drawing library (common.dll): blits over the wallpaper, background restore, the
// calendar, code-page conversions and two start/stop hooks of the device.
#pragma once

#include <afxwin.h>

// Draws a bitmap into the memory image dc with its top-left corner at (x, y). level 255 is
// opaque; lower levels blend the picture over what dc holds (230 lets the wallpaper show
// through a panel). Black pixels of the bitmap are transparent at every level, so marks, frames
// and rounded icons keep what lies under them. windowDC is not drawn into. The bitmap stays the
// caller's.
BOOL DrawTransBmp(CDC& dc, HDC windowDC, HBITMAP bitmap, int x, int y, int level);
// Only the top-left width x height part of the bitmap (a slider's fill shows as far as its thumb).
BOOL DrawTransBmp(CDC& dc, HDC windowDC, HBITMAP bitmap, int x, int y, int width, int height, int level);
// The part of the bitmap at (xSource, ySource), width x height, drawn at (x, y).
BOOL DrawTransBmp(CDC& dc, HDC windowDC, HBITMAP bitmap, int x, int y, int xSource, int ySource, int width, int height,
                  int level);
// The whole bitmap at (x, y) into a plain device context, at level 255.
BOOL DrawTransBmp(HDC dc, HBITMAP bitmap, int x, int y);

// Copies rect of the background bitmap into dc at the same place. window is not used.
BOOL EraseBgnd(CDC* dc, CWnd* window, CRect rect, HBITMAP background);

// days := the number of days of month (1..12) of year (Gregorian). FALSE, days 0, for another month.
BOOL GetSelMonthDay(WORD year, WORD month, UINT& days);
// The weekday of the date: 0 Monday .. 6 Sunday; -1 for a month outside 1..12.
int GetWeekMonthFirstDay(WORD year, WORD month, WORD day);

// Conversions between 8-bit text in the system code page (936) and wide text.
// A new wide copy of text, or NULL for NULL; the caller frees it with delete[].
WCHAR* Multi_ToUnicode(const char* text);
// Into destination, at most destinationChars units with the terminator: text that does not fit
// is cut at a whole character. Returns the units written without the terminator.
int Multi_ToUnicode(WCHAR* destination, int destinationChars, const char* text);
// Into destination, at most destinationBytes bytes with the terminator, cut at a whole character.
// Returns the bytes written without the terminator.
int UnicodeToMulti(char* destination, int destinationBytes, const WCHAR* text);

// The two-argument forms take their size from the array they are given; a bare pointer does not
// compile, so that no conversion can run past its buffer.
template <size_t N>
int Multi_ToUnicode(WCHAR (&destination)[N], const char* text) {
  return Multi_ToUnicode(destination, static_cast<int>(N), text);
}
template <size_t N>
int UnicodeToMulti(char (&destination)[N], const WCHAR* text) {
  return UnicodeToMulti(destination, static_cast<int>(N), text);
}

// Hooks of the device's audio and camera drivers; the calls are recorded (hu/device_log.h).
int SetKeyBeep(UINT on);
int ExitPlayCam();
