/*
 * Pins down the 16-bit string functions: exact compare results, copies with and without a
 * terminator, searches and case changes. Most checks compare a returned pointer with the source
 * string plus an offset, or read back a local buffer that was filled with '#' to show which units
 * were written.
 */
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KalStringsW, CompareTakesUnitsAsUnsigned16Bit) {
  EXPECT_EQ(GStrCmpW(u"abc", u"abc"), 0);
  // The result is the difference of the first unequal units, with the terminator counting as 0:
  // here 0 - 'c'.
  EXPECT_EQ(GStrCmpW(u"ab", u"abc"), -'c');
  EXPECT_EQ(GStrCmpW(u"\xFFFF", u"a"), 0xFFFF - 'a');  // above every ASCII letter
  EXPECT_EQ(GStrCmpW(u"\x4E2D", u"\x4E2E"), -1);
}

struct NCompareCase {
  const char16_t* a;
  const char16_t* b;
  // Upper limit of units compared; 0 compares nothing and gives 0.
  uint32_t n;
  int32_t result;
};

TEST(KalStringsW, NCompareStopsAtTheDifferenceTheTerminatorOrUnitNMinusOne) {
  const NCompareCase cases[] = {
      {u"abc", u"abd", 0, 0},         {u"abc", u"abd", 2, 0},
      {u"abc", u"abd", 3, 'c' - 'd'}, {u"abc", u"abd", 9, 'c' - 'd'},
      {u"ab", u"ab", 9, 0},           {u"a", u"ab", 2, -'b'},
      {u"xb", u"ab", 1, 'x' - 'a'},   {u"\xFF00", u"a", 1, 0xFF00 - 'a'},
  };
  for (const NCompareCase& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(GStrNCmpW(c.a, c.b, c.n), c.result);
  }
}

TEST(KalStringsW, CopiesTerminateOrPadAsTold) {
  char16_t buf[8];
  EXPECT_EQ(GStrCpyW(buf, u"ab"), buf);
  GStrCatW(buf, u"cd");
  EXPECT_EQ(std::u16string(buf), u"abcd");
  EXPECT_EQ(GStrLenW(buf), 4u);

  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(GStrNCpyW(buf, u"ab", 4), buf);
  // The length is passed because the text has zeros inside: two units copied, two padded, the
  // fifth left alone.
  EXPECT_EQ(std::u16string(buf, 5), std::u16string(u"ab\0\0#", 5));
  std::fill(std::begin(buf), std::end(buf), u'#');
  GStrNCpyW(buf, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buf, 4), u"abc#");
}

TEST(KalStringsW, SearchesFindTheirPositions) {
  const char16_t* s = u"a.b.c";
  EXPECT_EQ(GStrChrW(s, u'.'), s + 1);
  EXPECT_EQ(GStrChrW(s, 0), s + 5);
  EXPECT_EQ(GStrChrW(s, u'z'), nullptr);
  EXPECT_EQ(GStrrChrW(s, u'.'), s + 3);
  EXPECT_EQ(GStrrChrW(s, 0), s + 5);
  EXPECT_EQ(GStrrChrW(s, u'a'), s);
  EXPECT_EQ(GStrrChrW(s, u'z'), nullptr);

  const char16_t* t = u"xxaab";
  EXPECT_EQ(GStrStrW(t, u"aab"), t + 2);
  EXPECT_EQ(GStrStrW(t, u"AAB"), nullptr);
  EXPECT_EQ(GStrStrW(t, u"aabc"), nullptr);
  EXPECT_EQ(GStrStrW(t, u""), t);
  EXPECT_EQ(GStrStrW(u"", u"a"), nullptr);
  EXPECT_EQ(GStrStrW(nullptr, u"a"), nullptr);
}

TEST(KalStringsW, CaseChangesOnlyTouchAsciiLetters) {
  // E9 and C9 are a lower and an upper case letter outside ASCII, which both calls leave as they
  // are.
  char16_t s[] = u"aZ\x00E9\x00C9-q";
  GStrUprW(s);
  EXPECT_EQ(std::u16string(s), u"AZ\x00E9\x00C9-Q");
  GStrLwrW(s);
  EXPECT_EQ(std::u16string(s), u"az\x00E9\x00C9-q");
  EXPECT_EQ(GWc2Upr(u'q'), u'Q');
  EXPECT_EQ(GWc2Upr(u'\x00E9'), u'\x00E9');
  // '{' directly follows 'z', so it checks the upper end of the folded range.
  EXPECT_EQ(GWc2Upr(u'{'), u'{');
}

}  // namespace
