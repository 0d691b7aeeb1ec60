/*
 * Checks the text conversions and the memory functions against literal expected values. The two
 * table tests push each row through GStrConv, mode 0 for UTF-8 to UTF-16 and mode 1 for the way
 * back, and compare the returned byte count before the text. Output buffers are filled with '#'
 * beforehand, so a write past the expected end shows up. The tests share no state and can run in
 * any order.
 */
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A positive result is the number of bytes written with the two-byte terminator, so "A\xC3\xA9"
// gives 2 units * 2 + 2 = 6. A sequence cut short or a lack of room gives -1, while a byte that
// cannot start a supported sequence gives 0.
struct Utf8Case {
  const char* name;
  std::string utf8;
  int32_t maxChars;
  int32_t maxBytes;
  int32_t result;
  std::u16string units;  // written before the terminator, when the result is positive
};

TEST(KalStrConv, Utf8ToUtf16) {
  // maxBytes does not count the terminator: "abc" needs 6 bytes, fits a limit of 6 and still
  // returns 8. In the last row the limit of 2 characters ends the work before 0x80 is looked at,
  // otherwise the result would be 0.
  const Utf8Case cases[] = {
      {"ascii and two bytes", "A\xC3\xA9", 10, 100, 6, u"A\x00E9"},
      {"three bytes", "\xE2\x82\xAC", 10, 100, 4, u"\x20AC"},
      {"empty", "", 10, 100, 2, u""},
      {"cut after a lead byte", "\xC3", 10, 100, -1, u""},
      {"cut inside three bytes", "\xE2\x82", 10, 100, -1, u""},
      {"continuation as lead", "\x80", 10, 100, 0, u""},
      {"four-byte lead", "\xF0\x9F\x98\x80", 10, 100, 0, u""},
      {"exactly the bytes allowed", "abc", 10, 6, 8, u"abc"},
      {"one byte short", "abc", 10, 5, -1, u""},
      {"character limit", "abcdef", 2, 100, 6, u"ab"},
      {"character limit cuts before a bad byte", "ab\x80", 2, 4, 6, u"ab"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> in(c.utf8.begin(), c.utf8.end());
    in.push_back(0);
    // One unit more than maxBytes holds, because the terminator is written on top of that limit.
    std::vector<char16_t> out(c.maxBytes / 2 + 1, u'#');
    EXPECT_EQ(GStrConv(0, in.data(), out.data(), c.maxChars, c.maxBytes), c.result);
    if (c.result > 0) {
      EXPECT_EQ(std::u16string(out.data()), c.units);
      EXPECT_EQ(static_cast<int32_t>(c.units.size() * 2 + 2), c.result);
    }
  }
}

// Here bufferBytes does count the terminator: the euro sign takes 3 + 1 bytes, so 4 fits and 3
// fails.
struct Utf16Case {
  const char* name;
  std::u16string units;
  int32_t bufferBytes;
  int32_t inputBytes;  // -1: the whole input with its terminator
  int32_t result;
  std::string utf8;
};

TEST(KalStrConv, Utf16ToUtf8) {
  const Utf16Case cases[] = {
      {"euro sign", u"\x20AC", 10, -1, 4, "\xE2\x82\xAC"},
      {"one, two, three bytes", u"a\x00E9\x4E2D", 10, -1, 7, "a\xC3\xA9\xE4\xB8\xAD"},
      {"below the surrogates", u"\xD7FF", 10, -1, 4, "\xED\x9F\xBF"},
      {"above the surrogates", u"\xE000", 10, -1, 4, "\xEE\x80\x80"},
      {"lead surrogate", u"\xD800", 10, -1, -1, ""},
      {"trail surrogate", u"\xDFFF", 10, -1, -1, ""},
      {"0xFFFF", u"\xFFFF", 10, -1, -1, ""},
      {"empty", u"", 10, -1, 1, ""},
      {"exactly fits", u"\x20AC", 4, -1, 4, "\xE2\x82\xAC"},
      {"no room for the terminator", u"\x20AC", 3, -1, -1, ""},
      {"input length limits the units", u"abcd", 10, 4, 3, "ab"},
      {"odd input length rounds down", u"abcd", 10, 5, 3, "ab"},
      {"empty into no buffer", u"", 0, -1, -1, ""},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string in = c.units;
    // An explicit length counts bytes, not units: 4 and 5 both give 2 units, so "abcd" becomes
    // "ab" and the result is 3.
    const int32_t inputBytes = c.inputBytes < 0 ? static_cast<int32_t>(in.size() * 2 + 2) : c.inputBytes;
    std::vector<char> out(c.bufferBytes + 1, '#');
    // The second argument is the UTF-8 side and the third the UTF-16 side in both modes, so input
    // and output swap places compared with mode 0.
    EXPECT_EQ(GStrConv(1, out.data(), in.data(), c.bufferBytes, inputBytes), c.result);
    if (c.result > 0) { EXPECT_EQ(std::string(out.data()), c.utf8); }
    EXPECT_EQ(out[c.bufferBytes], '#');  // nothing beyond the buffer
  }
}

TEST(KalStrConv, RefusesNullPointersInMode1AndUnknownModes) {
  char utf8[8];
  char16_t utf16[4] = u"a";
  EXPECT_EQ(GStrConv(1, nullptr, utf16, 8, 4), -1);
  EXPECT_EQ(GStrConv(1, utf8, nullptr, 8, 4), -1);
  EXPECT_EQ(GStrConv(2, utf8, utf16, 8, 4), -1);
}

TEST(KalPlainConversions, BytesWidenSignedAndUnitsNarrowToTheirLowByte) {
  char16_t wide[8];
  GAcStr2WcStr("a\x80\xFFz", wide);
  // 0x80 is -128 as a signed byte and widens to 0xFF80, not 0x0080.
  EXPECT_EQ(std::u16string(wide), u"a\xFF80\xFFFFz");

  char narrow[8];
  std::memset(narrow, '#', sizeof narrow);
  GWcStr2AcStr(u"a\x4E41\x0100z", narrow);  // 0x0100's low byte ends the copy
  EXPECT_EQ(std::string(narrow, 3), std::string("aA\0", 3));
  EXPECT_EQ(narrow[3], '#');
}

TEST(KalMemory, BehaveAsTheCLibrary) {
  char buf[] = "abcdef";
  // A plain forward copy would smear the first letter into "aaaaaf".
  EXPECT_EQ(GMemMove(buf + 1, buf, 4), buf + 1);  // overlapping
  EXPECT_STREQ(buf, "aabcdf");
  EXPECT_EQ(GMemSet(buf, 'x', 2), buf);
  EXPECT_EQ(GMemCpy(buf + 4, "yz", 2), buf + 4);
  EXPECT_STREQ(buf, "xxbcyz");
  EXPECT_LT(GMemCmp("ab\x01", "ab\xFF", 3), 0);  // bytes compare unsigned
  EXPECT_EQ(GMemCmp("abc", "abd", 2), 0);
}

}  // namespace
