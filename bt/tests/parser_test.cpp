/*
 * Feeds vCard text to the parser through ParseExact and checks the records that arrive in a
 * manager. One table pairs well-formed and broken texts with the expected result code and last
 * record, and a second holds texts that break off or carry garbage, where only the kind of result
 * matters. The remaining tests cover fields longer than a record holds and the splitting of a
 * call's date and time, once by giving a property straight to GVCardObject.
 */
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardParser.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pbtest::ParseExact;
using pbtest::Text;

// body must bring its own line ends; without a final one, END:VCARD would run into its last line.
std::string Card(const std::string& body) { return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + body + "END:VCARD\r\n"; }

// name, number and shown may be null only when records is 0, as the test then returns before using
// them. shown is the expected display key.
struct ReaderCase {
  const char* label;
  std::string text;
  uint32_t result;
  uint32_t records;
  const char16_t* name;  // of the last record
  uint32_t key;          // a number field of the last record, 0 for none to look at
  const char16_t* number;
  const char16_t* shown;
};

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, ReadsCards) {
  const ReaderCase& c = GetParam();
  GPBMgrContact mgr;
  EXPECT_EQ(ParseExact(c.text, mgr), c.result);
  // An ASSERT, because the index of the last record is computed from the expected count.
  ASSERT_EQ(mgr.GetCount(), c.records);
  if (c.records == 0) return;
  GPBRecord* pRecord = mgr.GetAt(static_cast<int32_t>(c.records) - 1);
  EXPECT_EQ(Text(pRecord->GetName()), c.name);
  if (c.key) { EXPECT_EQ(Text(pRecord->GetText(c.key)), c.number); }
  EXPECT_EQ(Text(pRecord->GetDisplayKey()), c.shown);
}

const std::string kLi = Card("N;UCS2:;004C0069;;;\r\nTEL;CELL:123\r\n");

// Names are joined with the second part of N first and no space: Doe;Jane gives JaneDoe, and an
// escaped semicolon stays inside its part. For a missing number GetText gives the text (null),
// while the display key is empty. The base64 lines MTIz and NDU= are joined to 12345. A card
// becomes a record only at its END:VCARD, so a cut card adds nothing, but the cards before it
// stay. In text_after_end_vcard the line end is taken off, which makes the last line END:VCARDX:
// the card counts, and the X left over is no BEGIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reader,
    ::testing::Values(
        ReaderCase{"ucs2_name_and_cell", kLi, 0, 1, u"Li", PB_FIELD_CELL, u"123", u"123"},
        ReaderCase{"begin_split_by_line_break_and_space", "BEG\r\n IN:VCARD\r\nTEL;CELL:55\r\nEND:VCARD\r\n", 0, 1, u"",
                   PB_FIELD_CELL, u"55", u"55"},
        ReaderCase{"blanks_before_begin_and_text_after_it", "  \r\nBEGIN:VCARD extra\r\nTEL;CELL:5\r\nEND:VCARD\r\n", 0,
                   1, u"", PB_FIELD_CELL, u"5", u"5"},
        ReaderCase{"lower_case_names_and_type_words", Card("n:Doe;Jane\r\ntel;type=home:123\r\n"), 0, 1, u"JaneDoe",
                   PB_FIELD_HOME, u"123", u"123"},
        ReaderCase{"number_without_type_is_dropped", Card("N:;Al\r\nTEL:123\r\n"), 0, 1, u"Al", PB_FIELD_CELL,
                   u"(null)", u""},
        ReaderCase{"escaped_semicolon_in_name", Card("N:A\\;B;C\r\n"), 0, 1, u"CA;B", 0, nullptr, u""},
        ReaderCase{"quoted_printable_continued", Card("N;ENCODING=QUOTED-PRINTABLE:;=4C=\r\n=69;;;\r\nTEL;CELL:9\r\n"),
                   0, 1, u"Li", PB_FIELD_CELL, u"9", u"9"},
        ReaderCase{"utf8_quoted_printable", Card("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=E4=B8=AD\r\n"), 0, 1,
                   u"\u4E2D", 0, nullptr, u""},
        ReaderCase{"base64_over_three_lines", Card("TEL;CELL;ENCODING=BASE64:\r\n MTIz\r\n NDU=\r\nN:;Bo\r\n"), 0, 1,
                   u"Bo", PB_FIELD_CELL, u"12345", u"12345"},
        ReaderCase{"unknown_property_folded_over_two_lines", Card("N:;Al\r\nX-FOO:abc\r\n TEL;CELL:999\r\n"), 0, 1,
                   u"Al", PB_FIELD_CELL, u"(null)", u""},
        ReaderCase{"folded_value_keeps_its_line_break", Card("EMAIL:a@b\r\n .c\r\n"), 0, 1, u"", 0, nullptr, u""},
        ReaderCase{"two_cards", kLi + Card("N:;Bo\r\nTEL;WORK:42\r\n"), 0, 2, u"Bo", PB_FIELD_WORK, u"42", u"42"},
        ReaderCase{"end_as_last_bytes", "BEGIN:VCARD\r\nTEL;FAX:8\r\nEND:VCARD", 0, 1, u"", PB_FIELD_FAX, u"8", u"8"},
        ReaderCase{"no_end", "BEGIN:VCARD\r\nN:;Al\r\nTEL;CELL:123\r\n", VCARD_ERR_TRUNCATED, 0, nullptr, 0, nullptr,
                   nullptr},
        ReaderCase{"starts_with_vcard", "VCARD\r\nN:;Al\r\nEND:VCARD\r\n", VCARD_ERR_NO_BEGIN, 0, nullptr, 0, nullptr,
                   nullptr},
        ReaderCase{"broken_second_card_keeps_the_first", kLi + "BEGIN:VCARD\r\nN:;Bo\r\n", VCARD_ERR_TRUNCATED, 1,
                   u"Li", PB_FIELD_CELL, u"123", u"123"},
        ReaderCase{"text_after_end_vcard", kLi.substr(0, kLi.size() - 2) + "X\r\n", VCARD_ERR_NO_BEGIN, 1, u"Li", 0,
                   nullptr, u"123"},
        ReaderCase{"end_vcard_then_lone_cr", "BEGIN:VCARD\r\nN:;Al\r\nEND:VCARD\r", VCARD_ERR_TRUNCATED, 0, nullptr, 0,
                   nullptr, nullptr},
        ReaderCase{"end_with_other_value", "BEGIN:VCARD\r\nEND:VCALENDAR\r\n", VCARD_ERR_TRUNCATED, 0, nullptr, 0,
                   nullptr, nullptr},
        ReaderCase{"empty_text", "", 0, 0, nullptr, 0, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// Text from the phone that stops, or breaks off, anywhere: never a read past its end.
class HostileReader : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

// Which of the three results comes back is left open, and so are the records. The point is that
// the parser returns at all, and with a code its callers know.
TEST_P(HostileReader, StopsInsideItsText) {
  GPBMgrContact mgr;
  uint32_t result = ParseExact(GetParam().second, mgr);
  EXPECT_TRUE(result == 0 || result == VCARD_ERR_TRUNCATED || result == VCARD_ERR_NO_BEGIN);
}

// The cuts fall where the parser would want one more character: after a backslash, after the
// equals sign of quoted-printable, between CR and LF, inside BEGIN or END. The text with NUL bytes
// is built with an explicit length, since a plain C string would end at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReader,
    ::testing::Values(
        std::pair{"backslash_last_in_name", std::string("BEGIN:VCARD\r\nN\\")},
        std::pair{"backslash_last_in_params", std::string("BEGIN:VCARD\r\nTEL;CELL\\")},
        std::pair{"backslash_last_in_value", std::string("BEGIN:VCARD\r\nN:;Li\\")},
        std::pair{"backslash_ending_a_value", Card("N:;Li\\\r\n")},
        std::pair{"begin_without_line_end", std::string("BEGIN:VCARD")},
        std::pair{"begin_cut", std::string("BEGIN:VC")}, std::pair{"cr_at_end_of_begin", std::string("BEGIN:VCARD\r")},
        std::pair{"params_unterminated", std::string("BEGIN:VCARD\r\nN;ENCODING=QUOTED")},
        std::pair{"quoted_printable_cut_after_equals", std::string("BEGIN:VCARD\r\nN;QUOTED-PRINTABLE:;=4")},
        std::pair{"quoted_printable_soft_break_at_end", std::string("BEGIN:VCARD\r\nN;QUOTED-PRINTABLE:;a=\r\n")},
        std::pair{"quoted_printable_garbage", Card("N;QUOTED-PRINTABLE:==\r\n;=ZZ=\r\n\r\n")},
        std::pair{"base64_without_next_property", std::string("BEGIN:VCARD\r\nN;BASE64:QUJD\r\n")},
        std::pair{"base64_colon_on_its_own_line", Card("N;BASE64:QU:JD\r\n")},
        std::pair{"base64_garbage", Card("N;BASE64:\r\n ====\r\n !!\r\n")},
        std::pair{"ucs2_odd_digits", Card("N;UCS2:;004C006;0;;;;;;;;;\r\nTEL;CELL;UCS2:003\r\n")},
        std::pair{"call_time_cut", Card("X-IRMC-CALL-DATETIME;MISSED;BASE64:2010\r\n")},
        std::pair{"end_cut", std::string("BEGIN:VCARD\r\nEND:VCA")},
        std::pair{"end_without_value", std::string("BEGIN:VCARD\r\nEND:")},
        std::pair{"nul_bytes", std::string("BEGIN:VCARD\r\nN:\0;\0\r\nEND:VCARD\r\n", 30)},
        std::pair{"high_bytes", Card("N;CHARSET=UTF-8:\xFF\xC3;\xE4\xB8\r\nEMAIL:\x80\x81\r\n")}),
    [](const auto& info) { return std::string(info.param.first); });

// Each text field keeps its length limit less one character for the terminator. The second part of
// N comes first in the name, so the 5000 n fill it and none of the 10000 f remain. The 200 groups
// for the home number are not cut but dropped, leaving the field unset. The property name of 20000
// characters must not end the card, which still gives one record.
TEST(ReaderLimits, LongFieldsAreCutToTheRecord) {
  std::string longName(5000, 'n');
  std::string longNumber(300, '9');
  std::string manyGroups;
  for (int i = 0; i < 200; ++i) manyGroups += "0041";
  std::string text = Card("N:" + std::string(10000, 'f') + ";" + longName + "\r\nTEL;CELL:" + longNumber +
                          "\r\nTEL;HOME;UCS2:" + manyGroups + "\r\n" + std::string(20000, 'X') + ":1\r\n");
  GPBMgrContact mgr;
  ASSERT_EQ(ParseExact(text, mgr), 0u);
  ASSERT_EQ(mgr.GetCount(), 1u);
  GPBRecord* pRecord = mgr.GetAt(0);
  EXPECT_EQ(Text(pRecord->GetName()), std::u16string(PB_NAME_LEN - 1, u'n'));
  EXPECT_EQ(Text(pRecord->GetText(PB_FIELD_CELL)), std::u16string(PB_NUMBER_LEN - 1, u'9'));
  EXPECT_EQ(pRecord->GetField(PB_FIELD_HOME), nullptr);  // over 127 UCS2 groups decode to nothing
}

// The property goes to the card directly, without the parser. The 19-character form with
// separators and the 15-character one must give the same six parts.
TEST(ReaderCallTime, BothFormsGiveTheSameParts) {
  for (const char* pszValue : {"2010-02-03T09:05:07", "20100203T090507"}) {
    GVCardObject card;
    GVCardParam param;
    param.u4Id = 0x40;
    param.u4Type = VCARD_CALL_DIALED;
    param.value = pszValue;
    card.AddProperty(param);
    const GVCardCallTime* pTime = card.GetCallTime();
    ASSERT_NE(pTime, nullptr);
    EXPECT_EQ(pTime->u4Kind, VCARD_CALL_DIALED);
    const char16_t* expected[] = {u"2010", u"02", u"03", u"09", u"05", u"07"};
    for (int i = 0; i < GVCardCallTime::PARTS; ++i) EXPECT_EQ(pTime->aszPart[i], expected[i]) << pszValue;
  }
}

// The first value has 14 characters, one short of the compact form. It gives no call time at all
// rather than a partial one, while the parse succeeds and the record is kept.
TEST(ReaderCallTime, ShortValueGivesNoPartsAndLeavesTheKind) {
  GPBMgrDialout mgr;
  ASSERT_EQ(ParseExact(Card("N:;Al\r\nX-IRMC-CALL-DATETIME;DIALED:20100203T09050\r\n"), mgr), 0u);
  EXPECT_EQ(mgr.GetAt(0)->GetField(PB_FIELD_CALLTIME), nullptr);

  ASSERT_EQ(ParseExact(Card("X-IRMC-CALL-DATETIME;DIALED:20100203T090507\r\n"), mgr), 0u);
  // The second parse adds to the same manager, so its record is at index 1.
  auto* pTime = static_cast<const GPBCallTime*>(mgr.GetAt(1)->GetField(PB_FIELD_CALLTIME));
  ASSERT_NE(pTime, nullptr);
  EXPECT_EQ(Text(pTime->szYear), u"2010");
  EXPECT_EQ(Text(pTime->szSecond), u"07");
}

}  // namespace
