/*
 * Checks conversions between 8-bit and 16-bit text, through MultiByteToWideChar and
 * WideCharToMultiByte and through the hu whole-string helpers. Two Chinese characters, held in GBK
 * and in UTF-8, serve as the sample, so expected lengths can be counted by hand. The tests go from
 * round trips to length and error rules, then to malformed or unmappable input, and end with
 * threads converting at once.
 */
#include <windows.h>
#include "hu/text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kYouYuanGbk = "\xD3\xD7\xD4\xB2";           // "幼圆" in code page 936
const std::string kYouYuanUtf8 = "\xE5\xB9\xBC\xE5\x9C\x86";  // and in UTF-8

TEST(CodePages, ChineseTextRoundTripsThroughTheSystemCodePage) {
  // The system's ANSI and OEM code pages are both expected to be 936, so all three give the same
  // result. Lengths include the terminator: 2 + 1 = 3 units wide, 2 * 2 + 1 = 5 bytes.
  for (UINT codePage : {UINT{CP_ACP}, UINT{CP_OEMCP}, UINT{936}}) {
    WCHAR wide[16];
    ASSERT_EQ(MultiByteToWideChar(codePage, 0, kYouYuanGbk.c_str(), -1, wide, 16), 3) << codePage;
    EXPECT_EQ(std::u16string(wide), u"幼圆");
    char bytes[16];
    // Starts as TRUE so that the check below fails unless the call clears it.
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(codePage, 0, wide, -1, bytes, 16, nullptr, &usedDefault), 5);
    EXPECT_EQ(std::string(bytes), kYouYuanGbk);
    EXPECT_FALSE(usedDefault);
  }
}

TEST(CodePages, LengthsFollowTheWindowsRules) {
  const std::string mixed = "ab" + kYouYuanGbk;  // 6 bytes, 4 characters
  struct Case {
    const char* name;
    int inputLength;
    int outputSize;
    int expected;
    DWORD error;
  };
  // Output size 0 asks for the length: "ab" and two characters are 4, or 5 with the terminator
  // that -1 includes. With room for 4 of those 5 the call returns 0, not a partial count.
  const Case cases[] = {
      {"-1 counts the terminator", -1, 0, 5, 0},
      {"explicit length, no terminator", 6, 0, 4, 0},
      {"conversion with -1", -1, 5, 5, 0},
      {"one unit short", -1, 4, 0, ERROR_INSUFFICIENT_BUFFER},
      {"short inside the ASCII prefix", -1, 1, 0, ERROR_INSUFFICIENT_BUFFER},
      {"length 0 is refused", 0, 8, 0, ERROR_INVALID_PARAMETER},
      {"negative size is refused", -1, -2, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    WCHAR wide[8];
    SetLastError(0);
    EXPECT_EQ(
        MultiByteToWideChar(CP_ACP, 0, mixed.c_str(), c.inputLength, c.outputSize > 0 ? wide : nullptr, c.outputSize),
        c.expected)
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }

  // The other way: a GBK character takes two bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab幼圆", -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab幼圆", 3, nullptr, 0, nullptr, nullptr), 4);
  char bytes[8];
  SetLastError(0);
  // The text alone fills the 6 bytes; the terminator would be the seventh, so the call fails.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab幼圆", -1, bytes, 6, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, Utf8IncludingCharactersBeyondTheBasicPlane) {
  const std::string text = "x" + kYouYuanUtf8 + "\xF0\x9F\x8E\xB5";  // U+1F3B5 needs a surrogate pair
  WCHAR wide[16];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide, 16), 6);
  EXPECT_EQ(std::u16string(wide), u"x幼圆\U0001F3B5");
  char back[32];
  // 1 byte for x, 2 * 3 for the Chinese characters, 4 for the surrogate pair and 1 for the
  // terminator make 12.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 32, nullptr, nullptr), 12);
  EXPECT_EQ(std::string(back), text);
  BOOL used = FALSE;
  SetLastError(0);
  // With UTF-8 the used-default flag has to be null; asking for it is an invalid parameter.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 32, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, BadInputIsReplacedNotDropped) {
  struct Decode {
    const char* name;
    UINT codePage;
    std::string bytes;
    std::u16string expected;
  };
  // The two bytes E5 B9 of a cut sequence give one U+FFFD, not two. After a GBK lead byte without
  // a partner the next byte is kept, so 0 survives; its literal is split because \xD30 would be
  // read as one escape.
  const Decode decodes[] = {
      {"stray UTF-8 continuation byte", CP_UTF8, "a\x80z", u"a\uFFFDz"},
      {"UTF-8 cut at the end", CP_UTF8, "a\xE5\xB9", u"a\uFFFD"},
      {"GBK lead byte before a byte that cannot follow it", CP_ACP,
       "\xD3"
       "0",
       u"\uFFFD0"},
      {"GBK cut at the end", CP_ACP, "a\xD3", u"a\uFFFD"},
  };
  for (const auto& d : decodes) {
    WCHAR wide[16];
    const int length = MultiByteToWideChar(d.codePage, 0, d.bytes.data(), static_cast<int>(d.bytes.size()), wide, 16);
    EXPECT_EQ(std::u16string(wide, std::max(length, 0)), d.expected) << d.name;
    EXPECT_EQ(MultiByteToWideChar(d.codePage, 0, d.bytes.data(), static_cast<int>(d.bytes.size()), nullptr, 0), length)
        << d.name << ": the size query agrees with the conversion";
  }

  char bytes[16];
  BOOL used = FALSE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u00DFb", -1, bytes, 16, nullptr, &used), 4);  // ß is not in GBK
  EXPECT_EQ(std::string(bytes), "a?b");
  EXPECT_TRUE(used);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00DF", 1, bytes, 16, "*", nullptr), 1);
  EXPECT_EQ(bytes[0], '*');
  EXPECT_EQ(hu::ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");  // a lone surrogate
}

TEST(CodePages, WholeStringHelpersAndConcurrentThreads) {
  EXPECT_EQ(hu::FromUtf8(kYouYuanUtf8), u"幼圆");
  EXPECT_EQ(hu::ToSystemCodePage(u"幼圆"), kYouYuanGbk);
  EXPECT_EQ(hu::FromSystemCodePage(kYouYuanGbk), u"幼圆");
  EXPECT_EQ(hu::ToUtf8(u""), "");

  // Every thread keeps its own converters: concurrent drawing threads never share state.
  std::vector<std::thread> threads;
  // One slot for each thread, so counting needs no lock; the slots are read after the joins.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (hu::ToUtf8(hu::FromSystemCodePage(kYouYuanGbk)) != kYouYuanUtf8) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
