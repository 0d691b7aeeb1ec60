/*
 * Checks that a phone book list written to the device as a pair of files loads back as the same
 * list. The round-trip tests fill a manager, let PBWriteLocalList write the cards to the .vcf and
 * their places to the .vct, and load the pair into a second manager with PBReadLocalList. An index
 * is a 12-byte tag, a 32-bit count, ten bytes for each card (number, offset, length) and 12 zero
 * bytes, so n cards give 10n + 28 bytes. Other tests put altered or hand-made index bytes in place
 * of the written ones, to fix what the reader accepts, cuts short or refuses.
 */
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/GVCardObject.h"
#include "bt/include/GVCardParser.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using pbtest::Text;

constexpr const char16_t* kContactVcf = u"ResidentFlash\\config\\Local\\Contact.vcf";
constexpr const char16_t* kContactVct = u"ResidentFlash\\config\\Local\\Contact.vct";
constexpr const char16_t* kMissedVcf = u"ResidentFlash\\config\\Local\\Missed.vcf";
constexpr const char16_t* kMissedVct = u"ResidentFlash\\config\\Local\\Missed.vct";

// The name is hex UCS2, four digits a character (L is 004C, i is 0069), in the second part of N.
// The card is 89 bytes long, so a card that follows it starts at offset 89.
const std::string kLiCard =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;UCS2:;004C0069;;;\r\nTEL;CELL:123\r\nADR;UCS2:;;;;;;\r\nEND:VCARD\r\n";

// Copies with memcpy because the fields are not aligned: the first offset is at byte 18. The value
// is taken in the machine's byte order, and the caller must know that four bytes exist there.
uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

uint16_t U16At(const std::string& bytes, size_t offset) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

// Builds an index of exactly size bytes whose declared count n may disagree with the entries it
// holds. An entry that would not fit whole is left out, and unfilled bytes stay zero and serve as
// the trailer. With 4 entries and 51 bytes the fourth would end at byte 56, so three are written
// and five zero bytes follow. size must be at least 16, since the tag and count are copied
// unchecked.
std::string IndexBytes(const char* pszTag, uint32_t n, uint32_t entries, size_t size) {
  std::string bytes(size, '\0');
  std::memcpy(bytes.data(), pszTag, std::strlen(pszTag));
  std::memcpy(bytes.data() + 12, &n, 4);
  for (uint32_t i = 0; i < entries && 16 + 10 * i + 10 <= size; ++i) {
    // Numbers start at 1 and are cut to 16 bits, so the entry at i = 65535 gets number 0.
    uint16_t seq = static_cast<uint16_t>(i + 1);
    uint32_t offset = 100 * i, length = 100;
    std::memcpy(bytes.data() + 16 + 10 * i, &seq, 2);
    std::memcpy(bytes.data() + 18 + 10 * i, &offset, 4);
    std::memcpy(bytes.data() + 22 + 10 * i, &length, 4);
  }
  return bytes;
}

class LocalFiles : public pbtest::DeviceRootTest {
protected:
  // A null name or number leaves that field out of the record. NewRecord(0) appends, so the order
  // of the calls is the order of the cards.
  GPBRecord* AddContact(const char16_t* pszName, const char16_t* pszCell) {
    GPBRecord* pRecord = m_Contacts.NewRecord(0);
    if (pszName) pRecord->AddField(PB_FIELD_NAME, pszName);
    if (pszCell) pRecord->AddField(PB_FIELD_CELL, pszCell);
    return pRecord;
  }
  GVCardIndex ReadIndex(E_PB_TYPE eType, uint32_t* pResult) {
    GVCardIndex index;
    index.Reset(eType);
    *pResult = index.Read();
    return index;
  }

  GPBMgrContact m_Contacts;
  GVCardWriter m_Writer;
};

TEST_F(LocalFiles, WritesTheLiCardByteForByte) {
  AddContact(u"Li", u"123");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  EXPECT_EQ(ReadDeviceFile(kContactVcf), kLiCard);
}

TEST_F(LocalFiles, IndexOfThreeCardsIs58Bytes) {
  AddContact(u"Li", u"123");
  AddContact(u"Bo", u"4567");
  AddContact(nullptr, nullptr);
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);

  std::string vct = ReadDeviceFile(kContactVct);
  std::string vcf = ReadDeviceFile(kContactVcf);
  // 16 bytes of tag and count, three entries of 10 and the trailer. The fixed offsets below need
  // this size, hence the ASSERT.
  ASSERT_EQ(vct.size(), 58u);
  EXPECT_EQ(vct.substr(0, 12), std::string("HUContact\0\0\0", 12));
  EXPECT_EQ(U32At(vct, 12), 3u);
  EXPECT_EQ(vct.substr(46), std::string(12, '\0'));
  // Adds up the lengths: each card must start where the one before it ended, and the final sum
  // must be the size of the .vcf.
  uint32_t u4Offset = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U16At(vct, 16 + 10 * i), i + 1);
    EXPECT_EQ(U32At(vct, 18 + 10 * i), u4Offset);
    u4Offset += U32At(vct, 22 + 10 * i);
  }
  EXPECT_EQ(U32At(vct, 22), kLiCard.size());
  EXPECT_EQ(u4Offset, vcf.size());
  // A record without name or number still writes its card.
  EXPECT_EQ(vcf.substr(U32At(vct, 38)),
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;UCS2:;;;;\r\nTEL:\r\nADR;UCS2:;;;;;;\r\nEND:VCARD\r\n");
}

TEST_F(LocalFiles, CardLinesOfNumbersAndCalls) {
  GVCardObject card;
  GVCardTel tel;
  tel.szCell = u"111";
  tel.szHome = u"222";
  tel.szFax = u"333";
  card.SetTel(tel);
  GVCardCallTime missed;
  missed.u4Kind = VCARD_CALL_MISSED;
  const char16_t* parts[] = {u"2010", u"02", u"03", u"09", u"05", u"07"};
  for (int i = 0; i < GVCardCallTime::PARTS; ++i) missed.aszPart[i] = parts[i];
  card.SetCallTime(missed);
  std::string text;
  BuildVCardText(card, text);
  EXPECT_EQ(text,
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;UCS2:;;;;\r\nTEL;HOME:222\r\nTEL;CELL:111\r\nTEL;FAX:333\r\n"
            "ADR;UCS2:;;;;;;\r\nX-IRMC-CALL-DATETIME;MISSED:20100203T090507\r\nEND:VCARD\r\n");

  missed.u4Kind = VCARD_CALL_NONE;  // a contact's call time is not written
  GVCardObject contact;
  contact.SetCallTime(missed);
  // text still holds the first card with its X-IRMC line, so the check passes only if the builder
  // replaces the string instead of appending.
  BuildVCardText(contact, text);
  EXPECT_EQ(text.find("X-IRMC"), std::string::npos);
}

// The number carries the lines of a whole second card. Were its line breaks copied to the file as
// they are, two contacts would load back.
TEST_F(LocalFiles, LineBreaksFromThePhoneCannotForgeCards) {
  AddContact(u"Eve", u"1\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:;Mallory\r\nTEL;CELL:666");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  std::string vcf = ReadDeviceFile(kContactVcf);
  // The real BEGIN:VCARD is at offset 0 with no line break before it, so a match would be a second
  // card.
  EXPECT_EQ(vcf.find("\r\nBEGIN:VCARD"), std::string::npos);

  GPBMgrContact back;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, back), 0u);
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(Text(back.GetAt(0)->GetName()), u"Eve");
}

// 600 cards give an index of 6028 bytes, above the 5500 up to which Read tolerates a size that
// disagrees with the count.
TEST_F(LocalFiles, RoundTripOf600Cards) {
  for (int i = 0; i < 600; ++i) {
    std::u16string name = u"Name " + std::u16string(1, static_cast<char16_t>(0x4E00 + i));
    // Spreads the digits of i over the number: 347 gives +867555034. The name's last character
    // differs for every i, so a swapped or repeated card shows.
    std::u16string number = u"+86" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"5550" +
                            std::u16string(1, static_cast<char16_t>(u'0' + i / 100)) +
                            std::u16string(1, static_cast<char16_t>(u'0' + i / 10 % 10));
    // name and number end with this pass but the records are compared after the loop, so the
    // records need text of their own.
    GPBRecord* pRecord = AddContact(name.c_str(), number.c_str());
    pRecord->AddField(PB_FIELD_WORK, u"010-1234");
  }
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  EXPECT_EQ(ReadDeviceFile(kContactVct).size(), 10u * 600 + 28);

  GPBMgrContact back;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, back), 0u);
  ASSERT_EQ(back.GetCount(), 600u);
  for (int32_t i = 0; i < 600; ++i) {
    GPBRecord* pOut = back.GetAt(i);
    GPBRecord* pIn = m_Contacts.GetAt(i);
    EXPECT_EQ(Text(pOut->GetName()), Text(pIn->GetName()));
    EXPECT_EQ(Text(pOut->GetText(PB_FIELD_CELL)), Text(pIn->GetText(PB_FIELD_CELL)));
    EXPECT_EQ(Text(pOut->GetText(PB_FIELD_WORK)), u"010-1234");
    EXPECT_EQ(Text(pOut->GetDisplayKey()), u"010-1234");
  }
}

// A list longer than the index numbers: the writer stops at the last number, and the file and
// its index hold the same cards, all of which read back.
TEST_F(LocalFiles, AListPastTheIndexLimitIsWrittenUpToItsLastNumber) {
  // Two records more than 16-bit numbers starting at 1 can name. The index must stop at 655378
  // bytes and not wrap to number 0.
  constexpr uint32_t kCards = VCT_MAX_ENTRIES + 2;
  for (uint32_t i = 0; i < kCards; ++i) AddContact(u"N", u"1");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  const std::string vct = ReadDeviceFile(kContactVct);
  ASSERT_EQ(vct.size(), 10u * VCT_MAX_ENTRIES + 28);
  EXPECT_EQ(U32At(vct, 12), uint32_t{VCT_MAX_ENTRIES});
  EXPECT_EQ(U16At(vct, 16 + 10 * (VCT_MAX_ENTRIES - 1)), 65535u);
  // Where the last indexed card ends. If the .vcf were longer, the writer would have dropped only
  // the entries of the two extra cards and not the cards.
  const size_t lastEnd = U32At(vct, 18 + 10 * (VCT_MAX_ENTRIES - 1)) + U32At(vct, 22 + 10 * (VCT_MAX_ENTRIES - 1));
  EXPECT_EQ(ReadDeviceFile(kContactVcf).size(), lastEnd) << "no card beyond the index";

  GPBMgrContact back;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, back), 0u);
  EXPECT_EQ(back.GetCount(), uint32_t{VCT_MAX_ENTRIES});
}

TEST_F(LocalFiles, CallHistoryRoundTripKeepsTheCallTime) {
  GPBMgrMissed missed;
  GPBRecord* pCall = missed.NewRecord(0);
  pCall->AddField(PB_FIELD_CELL, u"5551234");
  GPBCallTime time{u"2010", u"02", u"03", u"09", u"05", u"07"};
  pCall->AddField(PB_FIELD_CALLTIME, &time);
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_MISSED, missed), 0u);
  EXPECT_NE(ReadDeviceFile(kMissedVcf).find("\r\nX-IRMC-CALL-DATETIME;MISSED:20100203T090507\r\n"), std::string::npos);
  EXPECT_EQ(ReadDeviceFile(kMissedVct).substr(0, 12), std::string("HUMissed\0\0\0\0", 12));

  GPBMgrMissed back;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_MISSED, back), 0u);
  ASSERT_EQ(back.GetCount(), 1u);
  auto* pTime = static_cast<const GPBCallTime*>(back.GetAt(0)->GetField(PB_FIELD_CALLTIME));
  ASSERT_NE(pTime, nullptr);
  EXPECT_EQ(Text(pTime->szYear), u"2010");
  EXPECT_EQ(Text(pTime->szMinute), u"05");
}

// The files of an earlier list are there on purpose: writing an empty list must replace both, or
// the old contact would come back at the next load.
TEST_F(LocalFiles, AnEmptyListLoadsBackAsEmpty) {
  AddContact(u"Old", u"9999");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  m_Contacts.RemoveAll();
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  EXPECT_EQ(ReadDeviceFile(kContactVcf), "");
  EXPECT_EQ(ReadDeviceFile(kContactVct).size(), 28u);

  GVCardParser parser;
  GVCardIndex index;
  EXPECT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, m_Contacts), 0u);
  EXPECT_EQ(m_Contacts.GetCount(), 0u);
}

// One writer makes two files in a row, each by Open, SetType, WriteCard and Close. Close must set
// the numbering back, or the card of the second round would get number 2.
TEST_F(LocalFiles, WriterSequenceRestartsAfterClose) {
  char16_t szPath[GKAL_MAX_PATH];
  ASSERT_NE(BuildLocalPath(szPath, E_PB_CONTACT, 0), nullptr);
  EXPECT_EQ(Text(szPath), kContactVcf);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(m_Writer.Open(szPath), 0u);
    m_Writer.SetType(E_PB_CONTACT);
    GVCardObject card;
    EXPECT_EQ(m_Writer.WriteCard(&card), 0u);
    // A null card is refused and takes no entry, so the index below is 28 + 10 bytes.
    EXPECT_EQ(m_Writer.WriteCard(nullptr), 0x80000001u);
    EXPECT_EQ(m_Writer.Close(), 0u);
    std::string vct = ReadDeviceFile(kContactVct);
    ASSERT_EQ(vct.size(), 38u);
    EXPECT_EQ(U16At(vct, 16), 1u);
  }
  EXPECT_EQ(m_Writer.Close(), 0x80000001u);  // nothing open
}

// label becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. result is the return value of Read, 0 when the index is accepted.
struct IndexCase {
  const char* label;
  std::string bytes;
  uint32_t result;
  uint32_t entries;
};

class IndexFile : public pbtest::DeviceRootTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexFile, AcceptsOrRefuses) {
  WriteDeviceFile(kContactVct, GetParam().bytes);
  GVCardIndex index;
  index.Reset(E_PB_CONTACT);
  EXPECT_EQ(index.Read(), GetParam().result);
  EXPECT_EQ(index.GetCount(), GetParam().entries);
}

// A file of 16 bytes is refused, one of 17 accepted. Up to 5500 bytes Read goes by what is there:
// it keeps the declared count or the entries present, whichever is smaller, and does not count
// half an entry or the zero bytes at the end. 547 entries need 5498 bytes, so 5500 still passes.
// Above that the size must be exactly 10n + 28: 7028 fits 700 but not 701. At most 65535 entries
// are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexFile,
    ::testing::Values(IndexCase{"sixteen_bytes", IndexBytes("HUContact", 0, 0, 16), 1, 0},
                      IndexCase{"seventeen_bytes", IndexBytes("HUContact", 0, 0, 17), 0, 0},
                      IndexCase{"exactly_5500_bytes", IndexBytes("HUContact", 547, 547, 5500), 0, 547},
                      IndexCase{"5501_bytes", IndexBytes("HUContact", 547, 547, 5501), 1, 0},
                      IndexCase{"large_and_complete", IndexBytes("HUContact", 700, 700, 7028), 0, 700},
                      IndexCase{"large_with_wrong_count", IndexBytes("HUContact", 701, 700, 7028), 1, 0},
                      IndexCase{"tag_of_another_list", IndexBytes("HUMissed", 1, 1, 38), 1, 0},
                      // Declares 5, holds 3: with its trailer, without it, with a part of it,
                      // with half an entry after them.
                      IndexCase{"declares_five_holds_three", IndexBytes("HUContact", 5, 3, 58), 0, 3},
                      IndexCase{"declares_five_holds_three_no_trailer", IndexBytes("HUContact", 5, 3, 46), 0, 3},
                      IndexCase{"declares_five_holds_three_part_trailer", IndexBytes("HUContact", 5, 3, 52), 0, 3},
                      IndexCase{"declares_five_holds_three_and_a_half", IndexBytes("HUContact", 5, 4, 51), 0, 3},
                      IndexCase{"huge_count_in_a_small_file", IndexBytes("HUContact", 0xFFFFFFFF, 2, 48), 0, 2},
                      IndexCase{"an_entry_short_of_its_trailer", IndexBytes("HUContact", 1, 1, 37), 0, 1},
                      IndexCase{"no_room_for_a_whole_entry", IndexBytes("HUContact", 1, 1, 25), 0, 0},
                      IndexCase{"count_zero", IndexBytes("HUContact", 0, 3, 58), 0, 0},
                      IndexCase{"more_entries_than_a_list_holds", IndexBytes("HUContact", 70000, 70000, 700028), 0,
                                65535}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalFiles, IndexFileMissingGivesFailure) {
  GVCardIndex index;
  index.Reset(E_PB_CONTACT);
  EXPECT_EQ(index.Read(), 1u);
  // The combined history has no file of its own, so there is nothing Write could write to.
  index.Reset(E_PB_ALL_HISTORY);
  EXPECT_EQ(index.Write(), 1u);
}

TEST_F(LocalFiles, MissingAndDeletedFiles) {
  char16_t szBuf[GKAL_MAX_PATH];
  EXPECT_EQ(IsLocalFileMissing(szBuf, E_PB_ALL_HISTORY, 0), 1);
  EXPECT_EQ(DeleteLocalFile(szBuf, E_PB_MISSED, 0), 0u);  // nothing there: nothing done

  WriteDeviceFile(kMissedVcf, "x");
  // The combined history counts as present once the missed calls' .vcf exists, whatever that file
  // holds.
  EXPECT_EQ(IsLocalFileMissing(szBuf, E_PB_ALL_HISTORY, 0), 0);
  EXPECT_EQ(IsLocalFileMissing(szBuf, E_PB_ALL_HISTORY, 1), 1);
  EXPECT_EQ(PBLocalFileMissing(szBuf, E_PB_MISSED), 0);
  EXPECT_EQ(PBLocalFileMissing(szBuf, E_PB_RECEIVED), 1);
  EXPECT_EQ(IsLocalFileMissing(szBuf, E_PB_NONE, 0), 1);
  EXPECT_EQ(IsLocalFileMissing(szBuf, static_cast<E_PB_TYPE>(6), 0), 1);
  EXPECT_EQ(BuildLocalPath(szBuf, E_PB_ALL_HISTORY, 0), nullptr);

  EXPECT_EQ(PBDeleteLocalVcf(szBuf, E_PB_MISSED), 0u);
  EXPECT_EQ(PBLocalFileMissing(szBuf, E_PB_MISSED), 1);
}

TEST_F(LocalFiles, ReadingStopsAtAnEntryOutsideTheFile) {
  AddContact(u"A", u"1111");
  AddContact(u"B", u"2222");
  AddContact(u"C", u"3333");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  std::string vct = ReadDeviceFile(kContactVct);
  // Each card here is 86 bytes, and 0xFFFFFFF0 + 86 is 70 in 32 bits, which would look like a
  // place inside the 258-byte file.
  uint32_t u4Far = 0xFFFFFFF0;  // offset + length wraps in 32 bits
  std::memcpy(vct.data() + 18 + 10, &u4Far, 4);
  WriteDeviceFile(kContactVct, vct);

  GPBMgrContact back;
  GVCardParser parser;
  GVCardIndex index;
  // A bad entry ends the reading without an error: the card before it stays, and the third is not
  // reached although its own entry is good.
  EXPECT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, back), 0u);
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(Text(back.GetAt(0)->GetName()), u"A");
}

// An index written by someone else: its entries may point anywhere in the file. Each card is read
// once at most, in the order the writer lays them, so the list is never larger than its file.
TEST_F(LocalFiles, AnIndexReadsEachCardOfTheFileOnceAtMost) {
  AddContact(u"A", u"1111");
  AddContact(u"B", u"2222");
  AddContact(u"C", u"3333");
  ASSERT_EQ(PBWriteLocalList(m_Writer, E_PB_CONTACT, m_Contacts), 0u);
  const std::string written = ReadDeviceFile(kContactVct);
  const auto entry = [&](int i) { return written.substr(16 + 10 * i, 10); };
  // Keeps the size in step with the count, so that Read accepts the index: 100000 entries make
  // 1000028 bytes. Only the step that reads the cards can then stop the repeats.
  const auto index = [](uint32_t n, const std::string& entries) {
    std::string bytes =
        std::string("HUContact") + std::string(3, '\0') + std::string(4, '\0') + entries + std::string(12, '\0');
    std::memcpy(bytes.data() + 12, &n, 4);
    return bytes;
  };
  std::string sameCard;
  for (int i = 0; i < 100000; ++i) sameCard += entry(0);
  std::string empty = entry(1);
  std::memset(empty.data() + 6, 0, 4);
  std::string overlapping = entry(1);
  // The second card starts at 86, so this gives 85, the last byte of the first card.
  const uint32_t u4IntoFirst = U32At(written, 16 + 10 + 2) - 1;
  std::memcpy(overlapping.data() + 2, &u4IntoFirst, 4);

  // names joins the names of the loaded cards and so shows which were read and in what order.
  // Reading ends at the first entry that is empty or starts before the end of the last card read:
  // after B the entry of A lies behind, and C is not reached.
  const struct {
    const char* label;
    std::string vct;
    std::u16string names;
  } cases[] = {
      {"as written", written, u"ABC"},
      {"every entry the first card", index(100000, sameCard), u"A"},
      {"the second entry reaching back into the first card", index(3, entry(0) + overlapping + entry(2)), u"A"},
      {"the first card after the second", index(3, entry(1) + entry(0) + entry(2)), u"B"},
      {"an empty entry", index(3, entry(0) + empty + entry(2)), u"A"},
  };
  for (const auto& c : cases) {
    WriteDeviceFile(kContactVct, c.vct);
    GPBMgrContact back;
    GVCardParser parser;
    GVCardIndex reader;
    EXPECT_EQ(PBReadLocalList(parser, reader, E_PB_CONTACT, back), 0u) << c.label;
    std::u16string names;
    for (uint32_t i = 0; i < back.GetCount(); ++i) names += Text(back.GetAt(static_cast<int32_t>(i))->GetName());
    EXPECT_EQ(names, c.names) << c.label;
  }
}

}  // namespace
