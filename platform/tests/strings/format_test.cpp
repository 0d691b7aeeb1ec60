/*
 * Checks formatted wide output: wsprintfW with its fixed limit of 1024 characters, and swprintf
 * and _snwprintf, which take a count. Conversions are tested as a table of finished texts. Limits
 * are tested on buffers filled with '#' beforehand, so that a missing terminator or a write too
 * far can be told from untouched places.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is the formatted text of one call: the table fills a buffer through wsprintfW.
struct FormatCase {
  const char* name;
  std::u16string expected;
  std::u16string actual;
};

// Also checks that the returned length matches the text. A failure of that check carries no case
// name, since the table's calls run while the table is built, before the loop.
template <class... Args>
std::u16string Wsprintf(const WCHAR* format, Args... args) {
  WCHAR buffer[1024];
  const int length = wsprintfW(buffer, format, args...);
  EXPECT_EQ(length, lstrlenW(buffer));
  return buffer;
}

TEST(Wsprintf, FormatsEveryConversionWithWindowsMeanings) {
  const char* narrow = "GBK \xD3\xD7\xD4\xB2";  // "幼圆" in the system code page
  // In %05d the sign takes one of the five places, so -42 gives -0042. In %5.3d the precision
  // first makes 007, then the width adds two spaces. %-*.*s takes 5 and 2 from the arguments and
  // gives ab and three spaces.
  const FormatCase cases[] = {
      {"decimal", u"-42 17", Wsprintf(u"%d %i", -42, 17)},
      {"unsigned", u"4294967295", Wsprintf(u"%u", -1)},
      {"hex", u"ff FF 0xff 0XFF", Wsprintf(u"%x %X %#x %#X", 255, 255, 255, 255)},
      {"long is 32 bits", u"-7 4000000000", Wsprintf(u"%ld %lu", LONG{-7}, DWORD{4000000000u})},
      {"short", u"-1 65535", Wsprintf(u"%hd %hu", 0xFFFF, -1)},
      {"64-bit", u"18446744073709551615 -9000000000 ffffffffff",
       Wsprintf(u"%I64u %I64d %I64x", ~0ull, -9000000000ll, 0xFFFFFFFFFFull)},
      {"width", u"[   42][42   ][00042][-0042]", Wsprintf(u"[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42)},
      {"integer precision", u"[  007][7]", Wsprintf(u"[%5.3d][%.0d]", 7, 7)},
      {"zero with precision 0 still shows", u"0", Wsprintf(u"%.0d", 0)},
      {"star width and precision", u"[  abc][ab   ]", Wsprintf(u"[%*s][%-*.*s]", 5, u"abc", 5, 2, u"abc")},
      {"signs", u"+5 -5  5", Wsprintf(u"%+d %+d % d", 5, -5, 5)},
      {"wide string in a wide format", u"幼圆!", Wsprintf(u"%s!", u"幼圆")},
      {"%S is the 8-bit string", u"GBK 幼圆", Wsprintf(u"%S", narrow)},
      {"%hs and %ls choose explicitly", u"ab", Wsprintf(u"%hs%ls", "a", u"b")},
      {"string precision and width", u"[幼  ][  abc]", Wsprintf(u"[%-3.1s][%5.3S]", u"幼圆", "abcdef")},
      {"NULL strings", u"(null) (null)",
       Wsprintf(u"%s %S", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr))},
      {"characters", u"圆 A [  x]", Wsprintf(u"%c %C [%3c]", u'圆', 'A', u'x')},
      {"percent and unknown types", u"100% q", Wsprintf(u"100%% %q")},
      // Two digits a byte of the processor's pointer, as on the 32-bit device.
      {"pointer", sizeof(void*) == 4 ? u"000000FF" : u"00000000000000FF",
       Wsprintf(u"%p", reinterpret_cast<void*>(0xFF))},
      {"date as the shell writes it", u"2026年01月09日", Wsprintf(u"%d年%02d月%02d日", 2026, 1, 9)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(Wsprintf, CutsTheOutputToItsBufferOf1024Characters) {
  const std::u16string longText(1500, u'a');
  // Larger than the limit, so that a write past index 1023 lands inside the array and can be seen.
  // The 1500 characters are cut to 1023, which leaves the last of the 1024 places for the
  // terminator.
  WCHAR buffer[1100];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(wsprintfW(buffer, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(buffer[1022], u'a');
  EXPECT_EQ(buffer[1023], 0);
  EXPECT_EQ(buffer[1024], u'#');  // nothing beyond the documented buffer is touched
}

TEST(SizedFormat, TerminatesAndReportsTruncationAsDocumented) {
  struct Case {
    const char* name;
    size_t count;
    int expectedResult;
    std::u16string expectedText;  // what the buffer holds up to its first '#' or terminator
    bool terminated;
  };
  // The count includes the terminator: 5 leaves room for 1234, and the cut is reported as -1.
  const Case swprintfCases[] = {
      {"fits", 8, 5, u"12345", true},
      {"exactly the length is too small (no room for the terminator)", 5, -1, u"1234", true},
      {"cut", 3, -1, u"12", true},
  };
  for (const auto& c : swprintfCases) {
    WCHAR buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(swprintf(buffer, c.count, u"%d", 12345), c.expectedResult) << c.name;
    EXPECT_EQ(std::u16string(buffer), c.expectedText) << c.name;
  }
  // Here the count is characters alone: 5 holds all of 12345 and returns 5 with no terminator
  // written, while 3 leaves 123 and returns -1.
  const Case snwprintfCases[] = {
      {"fits", 8, 5, u"12345", true},
      {"exactly fits: no terminator", 5, 5, u"12345", false},
      {"cut: count characters, no terminator", 3, -1, u"123", false},
  };
  for (const auto& c : snwprintfCases) {
    WCHAR buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(_snwprintf(buffer, c.count, u"%d", 12345), c.expectedResult) << c.name;
    // Built with a length, since the buffer may hold no terminator; the next check looks at the
    // place right after the text.
    EXPECT_EQ(std::u16string(buffer, c.expectedText.size()), c.expectedText) << c.name;
    EXPECT_EQ(buffer[c.expectedText.size()], c.terminated ? u'\0' : u'#') << c.name;
  }
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%s-%d", u"abc", 7), 5);  // size query
}

}  // namespace
