// The wide C-runtime functions of Windows CE for WCHAR text.
#include "win/strings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Counts UTF-16 units up to the terminator, so a character stored as a surrogate pair counts as
// two.
size_t wcslen(const WCHAR* s) {
  const WCHAR* end = s;
  while (*end) ++end;
  return static_cast<size_t>(end - s);
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  WCHAR* d = dst;
  while ((*d++ = *src++) != 0) {}
  return dst;
}

// Writes exactly count units, the text first and then zeros. When src holds count units or more,
// no terminator is written: "abcd" with count 3 leaves just a, b and c.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
  size_t i = 0;
  for (; i < count && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < count; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

// count limits the units taken from src and the terminator comes on top, so dst needs room for its
// old length + count + 1 units.
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
  WCHAR* d = dst + wcslen(dst);
  for (size_t i = 0; i < count && src[i] != 0; ++i) *d++ = src[i];
  *d = 0;
  return dst;
}

namespace {

// The result is the difference of the first unequal units, not just a sign: "a" against "ab" gives
// 0 - 98 = -98. Both units are widened to int first, so the subtraction cannot wrap.
template <class Fold>
int CompareUnits(const WCHAR* a, const WCHAR* b, size_t count, Fold fold) {
  for (size_t i = 0; i < count; ++i) {
    const int ca = fold(a[i]);
    const int cb = fold(b[i]);
    // The test for 0 ends the loop at a shared terminator. It keeps equal strings from being read
    // past their end, so callers can pass SIZE_MAX for "no limit".
    if (ca != cb || ca == 0) return ca - cb;
  }
  return 0;
}

WCHAR Same(WCHAR ch) { return ch; }

// Parses as _wtol does, saturating at the 32-bit range.
int64_t ParseDecimal(const WCHAR* s) {
  while (iswspace(*s)) ++s;
  const bool negative = *s == u'-';
  if (*s == u'-' || *s == u'+') ++s;
  int64_t value = 0;
  // The cap is 2147483648, one above INT32_MAX, so that a negative number can still reach
  // INT32_MIN, and value cannot overflow however many digits follow. "3000000000" stops at the cap
  // and is clamped to 2147483647; with a minus it becomes -2147483648.
  for (; iswdigit(*s); ++s) value = std::min<int64_t>(value * 10 + (*s - u'0'), int64_t{INT32_MAX} + 1);
  value = negative ? -value : value;
  return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

WCHAR* FormatRadix(uint32_t magnitude, bool negative, WCHAR* buffer, int radix) {
  // Radix 2 gives the longest text, 32 digits. The division yields the lowest digit first, so the
  // digits are collected here and copied out backwards.
  WCHAR digits[33];
  int count = 0;
  do {
    digits[count++] = u"0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<uint32_t>(radix)];
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);
  WCHAR* d = buffer;
  if (negative) *d++ = u'-';
  while (count > 0) *d++ = digits[--count];
  *d = 0;
  return buffer;
}

WCHAR* IntegerToText(int32_t value, WCHAR* buffer, int radix) {
  // A radix outside the digit table gives an empty text; 0 would otherwise divide by zero.
  if (radix < 2 || radix > 36) {
    *buffer = 0;
    return buffer;
  }
  // Only radix 10 shows a sign. Other radixes print the two's complement bits, so -1 in radix 16
  // is "ffffffff".
  const bool negative = radix == 10 && value < 0;
  const uint32_t bits = static_cast<uint32_t>(value);
  // Negating as unsigned also works for INT32_MIN, whose magnitude 2147483648 does not fit an
  // int32_t.
  return FormatRadix(negative ? 0u - bits : bits, negative, buffer, radix);
}

}  // namespace

int wcscmp(const WCHAR* a, const WCHAR* b) { return CompareUnits(a, b, SIZE_MAX, Same); }
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) { return CompareUnits(a, b, count, Same); }
// Both sides fold to lower case, as the Windows runtime does, so "_" sorts before letters.
int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  // The cast fixes which signature of towlower is passed, since the template parameter could not
  // choose among overloads.
  return CompareUnits(a, b, SIZE_MAX, static_cast<WCHAR (*)(WCHAR)>(towlower));
}
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
  return CompareUnits(a, b, count, static_cast<WCHAR (*)(WCHAR)>(towlower));
}

const WCHAR* wcschr(const WCHAR* s, WCHAR ch) {
  for (;; ++s) {
    // The match is tested before the terminator, so a search for 0 returns the address of the
    // terminator instead of nullptr. wcsrchr keeps the same order.
    if (*s == ch) return s;
    if (*s == 0) return nullptr;
  }
}
WCHAR* wcschr(WCHAR* s, WCHAR ch) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), ch)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR ch) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == ch) found = s;
    if (*s == 0) return found;
  }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR ch) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), ch)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
  // An empty sub is found at the start; the loop below would never match its terminator.
  if (*sub == 0) return s;
  const size_t length = wcslen(sub);
  for (; *s != 0; ++s)
    if (*s == *sub && wcsncmp(s, sub, length) == 0) return s;
  return nullptr;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), sub)); }

int _wtoi(const WCHAR* s) { return static_cast<int>(ParseDecimal(s)); }
LONG _wtol(const WCHAR* s) { return static_cast<LONG>(ParseDecimal(s)); }

WCHAR* _itow(int value, WCHAR* buffer, int radix) { return IntegerToText(value, buffer, radix); }
WCHAR* _ltow(LONG value, WCHAR* buffer, int radix) { return IntegerToText(value, buffer, radix); }

// Only the ASCII letters change case here and in towlower, so the case-blind comparisons treat
// accented letters as distinct.
WCHAR towupper(WCHAR ch) { return ch >= u'a' && ch <= u'z' ? static_cast<WCHAR>(ch - u'a' + u'A') : ch; }
WCHAR towlower(WCHAR ch) { return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch - u'A' + u'a') : ch; }
int iswdigit(WCHAR ch) { return ch >= u'0' && ch <= u'9'; }
int iswspace(WCHAR ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }
int iswalpha(WCHAR ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }
