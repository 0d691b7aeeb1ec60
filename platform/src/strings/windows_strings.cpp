// lstr* functions with their Windows meanings.
#include "win/strings.h"

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(wcslen(text)) : 0; }

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) { return wcscpy(dst, src); }

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxLength) {
  if (maxLength <= 0) return dst;
  int i = 0;
  for (; i < maxLength - 1 && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) { return wcscat(dst, src); }

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

bool IsLowerAscii(WCHAR ch) { return ch >= u'a' && ch <= u'z'; }

}  // namespace

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return Sign((a != nullptr) - (b != nullptr));
  return Sign(_wcsicmp(a, b));
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  if (const int folded = lstrcmpiW(a, b); folded != 0 || !a || !b) return folded;
  // Equal but for case: the first letter that differs decides, lower case first.
  for (; *a != 0; ++a, ++b)
    if (*a != *b) return IsLowerAscii(*a) ? -1 : 1;
  return 0;
}
