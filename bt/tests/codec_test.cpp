/*
 * Checks the decoders and converters behind vCard values: quoted-printable, Base64, hexadecimal
 * UCS-2 and the character sets. The first two run from tables of input and expected bytes; they
 * return 1 even for damaged input and keep what could be read. The hex decoder writes to a
 * caller's buffer and returns 0 when that is missing or too small, or when the input is empty. The
 * last test also goes through DecodeVCardValue, which picks a decoder by number.
 */
#include "bt/include/GVCardCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Input and result are std::string, so they can hold zero bytes. The label becomes part of the
// test's name.
struct BytesCase {
  const char* label;
  std::string input;
  std::string expected;
};

class QuotedPrintable : public ::testing::TestWithParam<BytesCase> {};

TEST_P(QuotedPrintable, Decodes) {
  std::string out;
  EXPECT_EQ(DecodeQuotedPrintable(GetParam().input, out), 1);
  EXPECT_EQ(out, GetParam().expected);
}

// A soft break takes the indent of the next line with it. A raw byte FF is dropped, while escaped
// bytes such as =C3 are kept. In "=\rA" there is no line feed, so it is no soft break: the equals
// sign stays and the carriage return goes. The literal is split before "c" because \xFF would
// otherwise take that letter as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, QuotedPrintable,
                         ::testing::Values(BytesCase{"escapes", "=41=42", "AB"},
                                           BytesCase{"lower_case_hex", "=c3=a9", "\xC3\xA9"},
                                           BytesCase{"soft_break_drops_indent", "ab=\r\n  \tcd", "abcd"},
                                           BytesCase{"blanks_kept_elsewhere", "a b\tc", "a b\tc"},
                                           BytesCase{"hard_breaks_and_controls_dropped",
                                                     "a\r\nb\x01\x7F\xFF"
                                                     "c",
                                                     "abc"},
                                           BytesCase{"equals_without_two_chars_ends", "ab=4", "ab"},
                                           BytesCase{"lone_equals_at_end", "ab=", "ab"},
                                           BytesCase{"not_hex_keeps_equals", "=G1x", "=G1x"},
                                           BytesCase{"equals_cr_without_lf", "=\rA", "=A"}),
                         [](const auto& info) { return std::string(info.param.label); });

class Base64 : public ::testing::TestWithParam<BytesCase> {};

TEST_P(Base64, Decodes) {
  std::string out;
  EXPECT_EQ(DecodeBase64(GetParam().input, out), 1);
  EXPECT_EQ(out, GetParam().expected);
}

// "QUJDRA" ends in two characters of an unfinished group, which give nothing. Padding counts as
// zero bits: "QQ==" yields three bytes, A and two zeros, so the length of the result is not the
// exact length of the data.
INSTANTIATE_TEST_SUITE_P(Cases, Base64,
                         ::testing::Values(BytesCase{"plain", "QUJD", "ABC"},
                                           BytesCase{"broken_by_line", "QU\r\n JD", "ABC"},
                                           BytesCase{"incomplete_group_dropped", "QUJDRA", "ABC"},
                                           BytesCase{"padding_gives_zero_bytes", "QQ==", std::string("A\0\0", 3)},
                                           BytesCase{"foreign_characters_skipped", "Q!U*J-D", "ABC"},
                                           BytesCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// Four digits make one unit: 004C and 0069 are used, and the remaining ABC is one digit short.
TEST(Ucs2Hex, ElevenDigitsGiveTwoUnitsAndIgnoreTheRest) {
  char16_t out[8];
  EXPECT_EQ(DecodeUcs2Hex("004C0069ABC", out, 8), 1);
  EXPECT_EQ(std::u16string(out), u"Li");
}

// Too few digits for a unit is still a success, unlike empty input, which is refused. The buffer
// starts full of x so that the written terminator shows.
TEST(Ucs2Hex, ShortTextGivesAnEmptyTerminatedString) {
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(DecodeUcs2Hex("00", out, 4), 1);
  EXPECT_EQ(out[0], 0);
}

// A refusal happens before anything is written, so the x stays. One unit and its terminator fit
// exactly into two places.
TEST(Ucs2Hex, RefusesWhatTheOutputCannotHold) {
  char16_t out[2] = {u'x', u'x'};
  EXPECT_EQ(DecodeUcs2Hex("004C0069", out, 2), 0);  // two units and a terminator need three
  EXPECT_EQ(out[0], u'x');
  EXPECT_EQ(DecodeUcs2Hex("004C", out, 2), 1);
  EXPECT_EQ(std::u16string(out), u"L");
  EXPECT_EQ(DecodeUcs2Hex("004C", nullptr, 2), 0);
  EXPECT_EQ(DecodeUcs2Hex(std::string_view(), out, 2), 0);
}

// U+FFFF must survive both ways; it is treated as a plain unit, not as an end mark or an error.
TEST(Ucs2Hex, EncodesUpperCaseAndRoundTrips) {
  std::string hex;
  EncodeUcs2Hex(u"Li\u4E2D\uFFFF", hex);
  EXPECT_EQ(hex, "004C00694E2DFFFF");
  char16_t out[8];
  ASSERT_EQ(DecodeUcs2Hex(hex, out, 8), 1);
  EXPECT_EQ(std::u16string(out), u"Li\u4E2D\uFFFF");
}

TEST(CharacterSets, Utf8AndAnsiValues) {
  EXPECT_EQ(Utf8ToWide("A\xC3\xA9"), u"A\u00E9");
  EXPECT_EQ(Utf8ToWide("A\xC3"), u"A");                        // a cut sequence keeps what came before
  EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4"), u"\u4E2D\u6587");  // GBK
  EXPECT_EQ(WideToAnsi(u"\u4E2D\u6587 12"), "\xD6\xD0\xCE\xC4 12");
  // Both lines give U+4E2D. With 3 the escapes become the UTF-8 bytes E4 B8 AD, which are then
  // converted; with 5 the four digits are the unit itself.
  EXPECT_EQ(DecodeVCardValue("=E4=B8=AD", 3, 2), u"\u4E2D");
  EXPECT_EQ(DecodeVCardValue("4E2D", 5, 2), u"\u4E2D");
}

}  // namespace
