#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int Sign(int32_t v) { return (v > 0) - (v < 0); }

struct CompareCase {
  const char* a;
  const char* b;
  int cmp;   // sign of GStrCmpA
  int cmpi;  // sign of GStrCmpiA
};

TEST(KalStringsA, CompareOrdersStringsAndNulls) {
  const CompareCase cases[] = {
      {"abc", "abc", 0, 0},      {"abc", "ABC", 1, 0},     {"a", "b", -1, -1},
      {"ab", "abc", -1, -1},     {"abc", "ab", 1, 1},      {"", "", 0, 0},
      {nullptr, "x", -1, -1},    {nullptr, nullptr, 0, 0}, {"x", nullptr, 1, 1},
      {"Zeta", "alpha", -1, -1},  // the stored, unfolded characters decide: 'Z' - 'a'
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "NULL") + " vs " + (c.b ? c.b : "NULL"));
    EXPECT_EQ(Sign(GStrCmpA(c.a, c.b)), c.cmp);
    EXPECT_EQ(Sign(GStrCmpiA(c.a, c.b)), c.cmpi);
  }
}

TEST(KalStringsA, CaseInsensitiveCompareReturnsTheStoredCharactersAsSignedBytes) {
  // First difference after folding: 'b' against 'C', as stored (unfolded).
  EXPECT_EQ(GStrCmpiA("aB", "AC"), 'B' - 'C');
  EXPECT_EQ(GStrCmpiA("Ab", "aC"), 'b' - 'C');
  // Bytes above 0x7F are negative whatever the host's char is.
  EXPECT_EQ(GStrCmpiA("\xE9", "a"), -23 - 'a');
  EXPECT_EQ(GStrCmpiA("a", "\xE9"), 'a' + 23);
  // Only ASCII letters fold.
  EXPECT_NE(GStrCmpiA("\xC9", "\xE9"), 0);
}

TEST(KalStringsA, CopyRefusesNullAndNCopyPadsWithoutTerminating) {
  char buf[8];
  EXPECT_EQ(GStrCpyA(nullptr, "x"), nullptr);
  EXPECT_EQ(GStrCpyA(buf, nullptr), nullptr);
  EXPECT_EQ(GStrCpyA(buf, "abc"), buf);
  EXPECT_STREQ(buf, "abc");

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GStrNCpyA(buf, "ab", 5), buf);
  EXPECT_EQ(std::string(buf, 6), std::string("ab\0\0\0#", 6));
  std::memset(buf, '#', sizeof buf);
  GStrNCpyA(buf, "abcdef", 3);
  EXPECT_EQ(std::string(buf, 4), "abc#");

  GStrCpyA(buf, "ab");
  GStrCatA(buf, "cd");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(GStrLenA(buf), 4u);
  EXPECT_EQ(GStrLenA(nullptr), 0u);
}

TEST(KalStringsA, SearchesFindTheirPositions) {
  const char* s = "xxABcd";
  EXPECT_EQ(GStrStriA(s, "abC"), s + 2);
  EXPECT_EQ(GStrStriA(s, "CD"), s + 4);  // a match ending at the very end
  EXPECT_EQ(GStrStriA(s, "cde"), nullptr);
  EXPECT_EQ(GStrStriA(s, ""), s);
  EXPECT_EQ(GStrStriA("", "a"), nullptr);
  EXPECT_EQ(GStrStriA(nullptr, "a"), nullptr);
  const char* u = "aaab";
  EXPECT_EQ(GStrStriA(u, "AAB"), u + 1);  // a partial match does not hide the next start

  const char* t = "a.b.c";
  EXPECT_EQ(GStrChrA(t, '.'), t + 1);
  EXPECT_EQ(GStrrChrA(t, '.'), t + 3);
  EXPECT_EQ(GStrChrA(t, 0), t + 5);
  EXPECT_EQ(GStrStrA(t, "b.c"), t + 2);
  EXPECT_EQ(GStrNCmpA("abcx", "abcy", 3), 0);
  EXPECT_LT(GStrNCmpA("abcx", "abcy", 4), 0);
}

TEST(KalStringsA, CaseChangesOnlyTouchAsciiLetters) {
  char s[] = "aZ09\xE9-q";
  GStrUprA(s);
  EXPECT_STREQ(s, "AZ09\xE9-Q");
  GStrLwrA(s);
  EXPECT_STREQ(s, "az09\xE9-q");
}

}  // namespace
