/*
 * Table-driven checks of the number parsers and formatters in both character widths. Each row
 * holds an input and the results wanted, and a loop pushes it through the functions, with
 * SCOPED_TRACE naming the row that fails. Widen turns the narrow table text into 16-bit strings
 * for the W forms. The formatters write into a buffer of the caller's, which has to fit the
 * longest row.
 */
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Converts unit by unit, so it suits ASCII only: a byte above 0x7F would be sign-extended where
// char is signed.
std::u16string Widen(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

struct ParseCase {
  const char* text;
  int32_t toInt;
  // The hex parser steps over characters that are no hex digits instead of stopping: "1g2" gives
  // 0x12, and the x of "0x1A" drops out.
  uint32_t toHex;
  // Read as hexadecimal after a 0x or 0X prefix and as decimal otherwise, so "ff" gives 0 but
  // "0x1A" gives 26.
  int32_t toIntEx;
};

// Each text goes through the 8-bit and the 16-bit form, which must agree.
TEST(KalNumbers, ParsersReadDecimalHexAndPrefixedText) {
  const ParseCase cases[] = {
      {"", 0, 0, 0},
      {"42", 42, 0x42, 42},
      {"  -17xyz", -17, 0x17, -17},
      {"+8", 8, 8, 8},
      {"ff", 0, 255, 0},
      {"1g2", 1, 0x12, 1},
      {"  0x1A", 0, 0x1A, 26},
      {"\t\n0XfF", 0, 0xFF, 255},
      {"\r0x1A", 0, 0x1A, 0},  // a carriage return hides the prefix; atoi stops at the 'x'
      {"0x", 0, 0, 0},
      {"123456789abcdef", 123456789, 0x89ABCDEF, 123456789},  // hex wraps at 32 bits
      {"2147483647", INT_MAX, 0x47483647, INT_MAX},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u16string w = Widen(c.text);
    EXPECT_EQ(GStr2IntA(c.text), c.toInt);
    EXPECT_EQ(GStr2IntW(w.c_str()), c.toInt);
    EXPECT_EQ(GStr2HexA(c.text), c.toHex);
    EXPECT_EQ(GStr2HexW(w.c_str()), c.toHex);
    EXPECT_EQ(GStr2IntExA(c.text), c.toIntEx);
    EXPECT_EQ(GStr2IntExW(w.c_str()), c.toIntEx);
  }
}

TEST(KalNumbers, FloatParsersReadAsAtof) {
  struct Case {
    const char16_t* text;
    float value;
  };
  for (const Case c : {Case{u"12.75", 12.75f}, Case{u" -1e3x", -1000.0f}, Case{u"abc", 0.0f}, Case{u"0.1", 0.1f},
                       Case{u"\u4E2D"
                            u"3.5",
                            0.0f},
                       Case{u"", 0.0f}}) {
    std::string narrow;
    // A unit outside ASCII becomes '?', which also marks the row as one the 8-bit parser is not
    // given.
    for (const char16_t* p = c.text; *p; ++p) narrow += static_cast<char>(*p < 0x80 ? *p : '?');
    SCOPED_TRACE(narrow);
    EXPECT_EQ(GStr2FloatW(c.text), c.value);
    if (narrow.find('?') == std::string::npos) { EXPECT_EQ(GStr2FloatA(narrow.c_str()), c.value); }
  }
}

struct IntTextCase {
  int32_t value;
  uint32_t radix;
  const char* textA;
  // Differs from textA only in radix 16, where the wide form adds 0x and shows the value as
  // unsigned: -1 becomes 0xFFFFFFFF.
  const char* textW;
};

TEST(KalNumbers, IntegersToTextInEveryRadix) {
  const IntTextCase cases[] = {
      {0, 10, "0", "0"},
      {1234, 10, "1234", "1234"},
      {5, 2, "101", "101"},
      {INT_MAX, 2, "1111111111111111111111111111111", "1111111111111111111111111111111"},
      {255, 16, "FF", "0xFF"},
      {-1, 16, "-1", "0xFFFFFFFF"},
      {-12, 10, "-12", "-12"},
      {35, 36, "Z", "Z"},
      {INT_MIN, 10, "-2147483648", "-2147483648"},
      {INT_MIN, 2, "-10000000000000000000000000000000", "-10000000000000000000000000000000"},
      {7, 0, "", ""},   // no radix: once divided by zero
      {7, 1, "", ""},   // once looped for ever
      {7, 37, "", ""},  // no digit for 36
  };
  for (const IntTextCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " radix " + std::to_string(c.radix));
    char a[40];
    // With the buffer full of '#', the rows that expect "" prove that a terminator is written even
    // for a refused radix.
    std::fill(std::begin(a), std::end(a), '#');
    EXPECT_EQ(GInt2StrA(c.value, a, c.radix), a);
    EXPECT_STREQ(a, c.textA);
    char16_t w[40];
    GInt2StrW(c.value, w, c.radix);
    EXPECT_EQ(std::u16string(w), Widen(c.textW));
  }
}

struct FloatTextCase {
  float value;
  // Below 1 the text ends in .0 whatever the fraction; above 9 it counts as 9.
  int32_t decimals;
  const char* text;
};

// Digits are cut, not rounded: 1.0625f at two decimals loses its 25 and reads 1.06.
TEST(KalNumbers, FloatsToTextTruncateInSinglePrecision) {
  const FloatTextCase cases[] = {
      {12.75f, 2, "12.75"},
      {1.0625f, 2, "1.06"},
      {7.0f, 2, "7.00"},
      {-0.5f, 1, "-0.5"},
      {-1.5f, 1, "-1.5"},
      {12.7f, 0, "12.0"},
      {12.7f, -3, "12.0"},
      {1.05f, 2, "1.04"},  // 1.05f lies just below 1.05
      {0.015625f, 6, "0.015625"},
      {3.0e9f, 1, "3000000000.0"},  // above INT_MAX: once overflowed
      {-3.4e38f, 0, "-339999995214436424907732413799364296704.0"},
      {0.5f, 12, "0.500000000"},  // nine decimals at most: more once overflowed the fraction
  };
  for (const FloatTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    char16_t w[64];
    GFloat2StrW(w, c.value, c.decimals);
    EXPECT_EQ(std::u16string(w), Widen(c.text));
  }
}

}  // namespace
