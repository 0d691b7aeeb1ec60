#include <windows.h>
#include "GKal_text.h"
#include "Src/PAL/Win/include/GKal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool RadixSupported(uint32_t radix) { return radix >= kal::kMinRadix && radix <= kal::kMaxRadix; }

// A 32-bit fraction holds nine decimals, and a single-precision value carries no more digits than
// that; more decimals used to overflow the fraction.
constexpr int32_t kMaxFloatDecimals = 9;

}  // namespace

int32_t GStr2IntA(const char* s) { return kal::ParseDecimal(s); }
int32_t GStr2IntW(const char16_t* s) { return kal::ParseDecimal(s); }
uint32_t GStr2HexA(const char* s) { return kal::ParseHexDigits(s); }
uint32_t GStr2HexW(const char16_t* s) { return kal::ParseHexDigits(s); }
int32_t GStr2IntExA(const char* s) { return kal::ParseIntEx(s); }
int32_t GStr2IntExW(const char16_t* s) { return kal::ParseIntEx(s); }

float GStr2FloatA(const char* s) { return static_cast<float>(std::atof(s)); }

float GStr2FloatW(const char16_t* s) {
  const int size = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return 0.0f;
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, s, -1, text.data(), size, nullptr, nullptr);
  return GStr2FloatA(text.c_str());
}

// Unsupported radixes (0 and 1 never ended, above 36 had no digits) write an empty string.
char* GInt2StrA(int32_t value, char* buf, uint32_t radix) {
  char* out = buf;
  if (!RadixSupported(radix)) {
    *out = 0;
    return buf;
  }
  if (value < 0) *out++ = '-';
  kal::WriteDigits(kal::Magnitude(value), out, radix);
  return buf;
}

void GInt2StrW(int32_t value, char16_t* buf, uint32_t radix) {
  if (!RadixSupported(radix)) {
    *buf = 0;
    return;
  }
  if (radix == 16) {
    *buf++ = u'0';
    *buf++ = u'x';
    kal::WriteDigits(static_cast<uint32_t>(value), buf, radix);
    return;
  }
  if (value < 0) *buf++ = u'-';
  kal::WriteDigits(kal::Magnitude(value), buf, radix);
}

// Single precision throughout, so the text shows the float's own digits: 1.05f lies just below
// 1.05, and its two truncated decimals are "04".
void GFloat2StrW(char16_t* buf, float value, int32_t decimals) {
  decimals = std::min(decimals, kMaxFloatDecimals);
  const float whole = std::trunc(value);
  float fraction = 0.0f;
  if (decimals > 0) {
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    fraction = std::fabs(std::trunc((value - whole) * scale));
    if (!std::isfinite(fraction)) fraction = 0.0f;
  }
  if (value < 0.0f) *buf++ = u'-';
  // The whole part may exceed every integer type (up to 39 digits): print the float exactly.
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(std::fabs(whole)));
  for (const char* d = digits; *d; ++d) *buf++ = static_cast<char16_t>(*d);
  *buf++ = u'.';
  kal::WriteDigits(static_cast<uint32_t>(fraction), buf, 10, std::max(decimals, 1));
}
