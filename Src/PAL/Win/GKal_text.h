// Text helpers shared by the 8-bit and 16-bit forms, so both read and write numbers alike.
#pragma once

#include <cstdint>

namespace kal {

template <class C>
constexpr C ToUpperAscii(C c) {
  return (c >= 'a' && c <= 'z') ? static_cast<C>(c - ('a' - 'A')) : c;
}

template <class C>
constexpr C ToLowerAscii(C c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<C>(c + ('a' - 'A')) : c;
}

template <class C>
constexpr bool IsAtoiSpace(C c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// First occurrence of sub in s, comparing with eq; NULL s or empty s gives NULL, empty sub gives s.
template <class C, class Eq>
C* FindSub(const C* s, const C* sub, Eq eq) {
  if (!s) return nullptr;
  if (!*sub) return const_cast<C*>(s);
  for (; *s; ++s) {
    const C* h = s;
    const C* n = sub;
    while (*h && *n && eq(*h, *n)) ++h, ++n;
    if (!*n) return const_cast<C*>(s);
    if (!*h) return nullptr;  // the rest of s is shorter than sub
  }
  return nullptr;
}

// atoi: leading white space, an optional sign, decimal digits; wraps at 32 bits.
template <class C>
int32_t ParseDecimal(const C* s) {
  while (IsAtoiSpace(*s)) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  uint32_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Every hexadecimal digit up to the terminator counts; anything else is skipped.
template <class C>
uint32_t ParseHexDigits(const C* s) {
  uint32_t value = 0;
  for (; *s; ++s) {
    const C c = *s;
    if (c >= '0' && c <= '9')
      value = value << 4 | static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      value = value << 4 | static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      value = value << 4 | static_cast<uint32_t>(c - 'A' + 10);
  }
  return value;
}

// Blanks, line feeds and tabs (not carriage returns), then "0x" for hexadecimal or atoi.
template <class C>
int32_t ParseIntEx(const C* s) {
  while (*s == ' ' || *s == '\n' || *s == '\t') ++s;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return static_cast<int32_t>(ParseHexDigits(s + 2));
  return ParseDecimal(s);
}

constexpr uint32_t kMinRadix = 2;
constexpr uint32_t kMaxRadix = 36;

// Writes value in radix (digits 0-9 then A-Z), left-padded with zeros to minDigits, terminated;
// returns the terminator's address.
template <class C>
C* WriteDigits(uint32_t value, C* out, uint32_t radix, int minDigits = 1) {
  C reversed[32];
  int n = 0;
  do {
    const uint32_t d = value % radix;
    reversed[n++] = static_cast<C>(d < 10 ? '0' + d : 'A' + d - 10);
    value /= radix;
  } while (value != 0);
  for (int pad = minDigits - n; pad > 0; --pad) *out++ = '0';
  while (n > 0) *out++ = reversed[--n];
  *out = 0;
  return out;
}

// The magnitude of a signed value, INT32_MIN included.
constexpr uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace kal
