/*
 * Walks zero-terminated strings one 16-bit unit at a time, so a surrogate pair counts as two.
 * Copying and appending check no capacity: the caller's buffer must hold the result and its
 * terminator.
 */
#include "GKal_text.h"
#include "Src/PAL/Win/include/GKal.h"

uint32_t GStrLenW(const char16_t* s) {
  const char16_t* end = s;
  while (*end) ++end;
  return static_cast<uint32_t>(end - s);
}

int32_t GStrCmpW(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
}

char16_t* GStrCpyW(char16_t* dst, const char16_t* src) {
  char16_t* out = dst;
  while ((*out++ = *src++) != 0) {}
  return dst;
}

int32_t GStrNCmpW(const char16_t* a, const char16_t* b, uint32_t n) {
  if (n == 0) return 0;
  // The index stops at n - 1 at the latest, so no unit past the limit is read: "abc" and "abd"
  // with n = 2 stop at 1 and give 0.
  uint32_t i = 0;
  while (i + 1 < n && a[i] && a[i] == b[i]) ++i;
  return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
}

char16_t* GStrNCpyW(char16_t* dst, const char16_t* src, uint32_t n) {
  uint32_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // Pads the rest with zeros. With n = 3, "abcd" leaves no room for a terminator, so the caller
  // must add one.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

void GStrCatW(char16_t* dst, const char16_t* src) { GStrCpyW(dst + GStrLenW(dst), src); }

char16_t* GStrChrW(const char16_t* s, char16_t ch) {
  for (;; ++s) {
    // Tested before the end, so searching for 0 finds the terminator.
    if (*s == ch) return const_cast<char16_t*>(s);
    if (!*s) return nullptr;
  }
}

char16_t* GStrStrW(const char16_t* s, const char16_t* sub) {
  return kal::FindSub(s, sub, [](char16_t x, char16_t y) { return x == y; });
}

char16_t* GStrrChrW(const char16_t* s, char16_t ch) {
  for (const char16_t* p = s + GStrLenW(s);; --p) {
    if (*p == ch) return const_cast<char16_t*>(p);
    if (p == s) return nullptr;
  }
}

void GStrUprW(char16_t* s) {
  for (; *s; ++s) *s = kal::ToUpperAscii(*s);
}

void GStrLwrW(char16_t* s) {
  for (; *s; ++s) *s = kal::ToLowerAscii(*s);
}

char16_t GWc2Upr(char16_t ch) { return kal::ToUpperAscii(ch); }
