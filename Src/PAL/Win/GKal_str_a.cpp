#include "GKal_text.h"
#include "Src/PAL/Win/include/GKal.h"

#include <cstring>

uint32_t GStrLenA(const char* s) { return s ? static_cast<uint32_t>(std::strlen(s)) : 0; }

// A NULL string sorts before every string; the original crashed on a NULL second string.
int32_t GStrCmpA(const char* a, const char* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return std::strcmp(a, b);
}

int32_t GStrCmpiA(const char* a, const char* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  while (*a && kal::ToLowerAscii(*a) == kal::ToLowerAscii(*b)) ++a, ++b;
  if (kal::ToLowerAscii(*a) == kal::ToLowerAscii(*b)) return 0;
  // The difference of the characters as stored, as signed bytes whatever the host's char is.
  return static_cast<int8_t>(*a) - static_cast<int8_t>(*b);
}

char* GStrCpyA(char* dst, const char* src) { return dst && src ? std::strcpy(dst, src) : nullptr; }

int32_t GStrNCmpA(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }

char* GStrNCpyA(char* dst, const char* src, uint32_t n) {
  // Unterminated when src is n or more characters long, as callers of strncpy expect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-truncation"
  return std::strncpy(dst, src, n);
#pragma GCC diagnostic pop
}

void GStrCatA(char* dst, const char* src) { std::strcat(dst, src); }

char* GStrChrA(const char* s, int32_t ch) { return const_cast<char*>(std::strchr(s, ch)); }

char* GStrStrA(const char* s, const char* sub) { return const_cast<char*>(std::strstr(s, sub)); }

char* GStrrChrA(const char* s, int32_t ch) { return const_cast<char*>(std::strrchr(s, ch)); }

char* GStrStriA(const char* s, const char* sub) {
  return kal::FindSub(s, sub, [](char x, char y) { return kal::ToLowerAscii(x) == kal::ToLowerAscii(y); });
}

void GStrUprA(char* s) {
  for (; *s; ++s) *s = kal::ToUpperAscii(*s);
}

void GStrLwrA(char* s) {
  for (; *s; ++s) *s = kal::ToLowerAscii(*s);
}
