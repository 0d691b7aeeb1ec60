/*
 * Checks the wide string functions on WCHAR text against exact results: bounded copies, searches,
 * the case rules of the comparisons, and conversions between numbers and text. The tests share no
 * state, and several walk a local table, so a new case there is a new row. Buffers are filled with
 * '#' before a copy, which shows the code units the function wrote and the ones it left.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <tchar.h>  // with <cwchar> and <cwctype>: the WCHAR overloads sit beside the wchar_t ones

namespace {

TEST(Lstrcpyn, CopiesAtMostOneLessThanTheLimitAndAlwaysTerminates) {
  struct Case {
    int limit;
    std::u16string expected;
  };
  // The limit counts the terminator: six letters need 7, a limit of 6 gives "abcde", and 1 leaves
  // room for the terminator alone.
  const Case cases[] = {{10, u"abcdef"}, {7, u"abcdef"}, {6, u"abcde"}, {4, u"abc"}, {1, u""}};
  for (const auto& c : cases) {
    WCHAR buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(lstrcpynW(buffer, u"abcdef", c.limit), buffer);
    EXPECT_EQ(std::u16string(buffer), c.expected) << "limit " << c.limit;
  }
  // With a limit of 0 not even a terminator fits, so nothing may be written.
  WCHAR untouched[2] = {u'#', u'#'};
  lstrcpynW(untouched, u"abc", 0);
  EXPECT_EQ(untouched[0], u'#');
}

TEST(Compare, CaseRulesOfEachFunction) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int lstrcmp;   // sign
    int lstrcmpi;  // sign
    int wcsicmp;   // sign
    int wcscmp;    // sign
  };
  // "abc" against "ABC" shows the split: lstrcmpW puts lower case first (-1), wcscmp goes by code
  // unit, 0x61 over 0x41 (1), and the two that ignore case give 0.
  const Case cases[] = {
      {u"abc", u"ABC", -1, 0, 0, 1},
      {u"Config.INI", u"config.ini", 1, 0, 0, -1},
      {u"a", u"B", -1, -1, -1, 1},
      {u"_x", u"ax", -1, -1, -1, -1},  // folding to lower case puts '_' before letters
      {u"abc", u"abcd", -1, -1, -1, -1},
      {u"幼圆", u"幼圆", 0, 0, 0, 0},
      {u"\xFFFF", u"a", 1, 1, 1, 1},  // code units compare unsigned
  };
  // The C functions promise only a sign, so theirs is reduced to -1, 0 or 1; the lstrcmp pair is
  // held to those exact values.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    const std::u16string label = std::u16string(c.a) + u" vs " + c.b;
    SCOPED_TRACE(std::string(label.begin(), label.end()));
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.lstrcmp);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.lstrcmpi);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.wcsicmp);
    EXPECT_EQ(sign(wcscmp(c.a, c.b)), c.wcscmp);
  }
  EXPECT_EQ(_wcsnicmp(u"ABCx", u"abcy", 3), 0);
  EXPECT_LT(lstrcmpiW(nullptr, u""), 0);
  EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
  EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST(CrtWide, CopiesAndSearchesWithCRuntimeMeanings) {
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  wcsncpy(buffer, u"ab", 5);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));  // padded with zeros
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  wcsncpy(buffer, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buffer, 4), u"abc#");  // a long source leaves no terminator
  // wcsncat starts at the terminator, which the copy above did not write.
  buffer[3] = 0;
  wcsncat(buffer, u"xyz", 2);
  EXPECT_EQ(std::u16string(buffer), u"abcxy");

  const WCHAR* path = u"\\ResidentFlash2\\app\\uiconfig.xml";
  EXPECT_EQ(wcsrchr(path, u'\\'), path + 19);
  EXPECT_EQ(wcschr(path, u'\0'), path + wcslen(path));
  EXPECT_EQ(wcsstr(path, u"app"), path + 16);
  EXPECT_EQ(wcsstr(path, u""), path);
  EXPECT_EQ(wcsstr(path, u"apq"), nullptr);
  EXPECT_EQ(_tcslen(_T("abc")), 3u);
}

TEST(CrtWide, NumbersToAndFromText) {
  struct Parse {
    const WCHAR* text;
    LONG value;
  };
  // Values beyond 32 bits stop at the nearest limit instead of wrapping.
  const Parse parses[] = {{u"  -123abc", -123},
                          {u"+7", 7},
                          {u"\t\n42", 42},
                          {u"x1", 0},
                          {u"99999999999", 2147483647},
                          {u"-99999999999", -2147483647 - 1}};
  for (const auto& p : parses) {
    EXPECT_EQ(_wtol(p.text), p.value);
    EXPECT_EQ(_wtoi(p.text), p.value);
  }
  struct Print {
    int value;
    int radix;
    std::u16string text;
  };
  // Only radix 10 prints a minus sign; in radix 16, -1 shows its 32 bits as eight f's.
  const Print prints[] = {{-255, 10, u"-255"}, {255, 16, u"ff"}, {-1, 16, u"ffffffff"}, {5, 2, u"101"}, {0, 10, u"0"}};
  for (const auto& p : prints) {
    WCHAR buffer[40];
    EXPECT_EQ(std::u16string(_itow(p.value, buffer, p.radix)), p.text);
    EXPECT_EQ(std::u16string(_ltow(p.value, buffer, p.radix)), p.text);
  }
  EXPECT_EQ(towupper(u'q'), u'Q');
  EXPECT_EQ(towupper(u'é'), u'é');  // ASCII only
  EXPECT_TRUE(iswspace(u'\r'));
  EXPECT_FALSE(iswalpha(u'幼'));
}

}  // namespace
