/*
 * Checks the phone-book record on its own, then its conversion from and to cards. The record tests
 * fix which values AddField and SetDisplayKey take, cut or refuse. CardToRecord appends a new
 * record to a manager, and the fixture reads it back from the end of the list. RecordToCard fills
 * a card that the caller owns. Both conversions return 0 when something was carried over and 1
 * when there was nothing to carry.
 */
#include "bt/include/GPBCardConvert.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GPBRecord.h"
#include "bt/include/GVCardObject.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using pbtest::Text;

// AddField answers 0 for a stored field and 1 for a refused one. A refusal leaves the first value
// in place, and the mask holds just the bit of the stored key.
TEST(PBRecord, SecondFieldOfAKeyIsRefusedAndTheFirstKept) {
  GPBRecord record;
  EXPECT_EQ(record.AddField(PB_FIELD_CELL, u"123"), 0u);
  EXPECT_EQ(record.AddField(PB_FIELD_CELL, u"456"), 1u);
  EXPECT_EQ(Text(record.GetText(PB_FIELD_CELL)), u"123");
  EXPECT_EQ(record.GetField(PB_FIELD_HOME), nullptr);
  EXPECT_EQ(record.GetFieldMask(), PB_FIELD_CELL);
}

TEST(PBRecord, ReadsOnlyTheCallersStringNeverAWholeBuffer) {
  // A three-unit heap block: reading the 50 units of a number buffer from it would overrun.
  std::unique_ptr<char16_t[]> pShort(new char16_t[3]{u'1', u'2', 0});
  GPBRecord record;
  record.AddField(PB_FIELD_WORK, pShort.get());
  std::unique_ptr<char16_t[]> pName(new char16_t[3]{u'L', u'i', 0});
  record.AddField(PB_FIELD_NAME, pName.get());
  EXPECT_EQ(Text(record.GetText(PB_FIELD_WORK)), u"12");
  EXPECT_EQ(Text(record.GetName()), u"Li");
}

TEST(PBRecord, CutsLongValuesToTheirBuffers) {
  GPBRecord record;
  std::u16string longName(300, u'n');
  std::u16string longNumber(80, u'9');
  record.AddField(PB_FIELD_NAME, longName.c_str());
  record.AddField(PB_FIELD_CELL, longNumber.c_str());
  // One unit of each buffer is kept for the terminator, hence the length less one.
  EXPECT_EQ(Text(record.GetName()).size(), PB_NAME_LEN - 1);
  EXPECT_EQ(Text(record.GetText(PB_FIELD_CELL)).size(), PB_NUMBER_LEN - 1);

  // A cut never leaves half of a surrogate pair.
  std::u16string pairs(48, u'1');
  // The string has 50 units and the buffer has room for 49 before its terminator. A plain cut
  // would keep unit 48, the first half of the pair, and lose unit 49, so the whole pair is dropped
  // and 48 digits remain.
  pairs += u"\U0001F600";  // units 48 and 49
  GPBRecord other;
  other.AddField(PB_FIELD_HOME, pairs.c_str());
  EXPECT_EQ(Text(other.GetText(PB_FIELD_HOME)), std::u16string(48, u'1'));
}

TEST(PBRecord, ShownNumberIgnoresEmptyAndOverlongNumbers) {
  GPBRecord record;
  EXPECT_EQ(Text(record.GetDisplayKey()), u"");
  record.SetDisplayKey(u"555");
  record.SetDisplayKey(nullptr);
  record.SetDisplayKey(u"");
  // Fifty digits leave no room for the terminator. Unlike AddField, SetDisplayKey refuses such a
  // number instead of cutting it, and the earlier 555 stays; 49 digits just fit.
  record.SetDisplayKey(std::u16string(50, u'1').c_str());
  EXPECT_EQ(Text(record.GetDisplayKey()), u"555");
  record.SetDisplayKey(std::u16string(49, u'2').c_str());
  EXPECT_EQ(Text(record.GetDisplayKey()), std::u16string(49, u'2'));
}

class CardToRecordTest : public ::testing::Test {
protected:
  // The new record is the last one in the manager, so a test may convert several cards in a row
  // and still get the record of the latest.
  GPBRecord* Convert(const GVCardObject& card) {
    EXPECT_EQ(CardToRecord(&m_Mgr, &card), 0u);
    return m_Mgr.GetAt(static_cast<int32_t>(m_Mgr.GetCount()) - 1);
  }
  GPBMgrContact m_Mgr;
};

TEST_F(CardToRecordTest, NameIsGivenNameThenFamilyName) {
  GVCardObject card;
  GVCardName name;
  name.aszPart[GVCardName::FAMILY] = u"Smith";
  name.aszPart[GVCardName::GIVEN] = u"John";
  card.SetN(name);
  // The two parts are joined with no space between them.
  EXPECT_EQ(Text(Convert(card)->GetName()), u"JohnSmith");
}

TEST_F(CardToRecordTest, ShownNumberPrefersWorkThenHomeThenFaxThenCell) {
  // The four numbers stand in the order home, work, cell, fax. In the first case home is 22 and
  // cell is 11, so 22 is shown.
  struct Case {
    GVCardTel tel;
    const char16_t* shown;
  } cases[] = {
      {{u"22", u"", u"11", u""}, u"22"},      // cell and home: home
      {{u"", u"", u"", u"44"}, u"44"},        // fax only
      {{u"22", u"33", u"11", u"44"}, u"33"},  // all: work
      {{u"", u"", u"11", u"44"}, u"44"},      // cell and fax: fax
  };
  for (const Case& c : cases) {
    GVCardObject card;
    card.SetTel(c.tel);
    EXPECT_EQ(Text(Convert(card)->GetDisplayKey()), c.shown);
  }
}

TEST_F(CardToRecordTest, AddressJoinsCountryRegionLocalityStreet) {
  GVCardParam adr;
  adr.u4Id = 0x10;
  // The parts of a vCard address are split by semicolons: box, extended, street, locality, region,
  // postal code, country. Here the street is third and the locality fourth, and they come out in
  // the opposite order with nothing between them.
  adr.value = ";;Main St;Springfield;;;";
  GVCardObject card;
  card.AddProperty(adr);
  GPBRecord* pRecord = Convert(card);
  EXPECT_EQ(Text(pRecord->GetText(PB_FIELD_ADDRESS)), u"SpringfieldMain St");
  EXPECT_EQ(pRecord->GetField(PB_FIELD_POBOX), nullptr);

  // A box alone makes no address field; it gets a field of its own.
  adr.value = "Box 7;;;;;;";
  GVCardObject onlyBox;
  onlyBox.AddProperty(adr);
  pRecord = Convert(onlyBox);
  EXPECT_EQ(pRecord->GetField(PB_FIELD_ADDRESS), nullptr);
  EXPECT_EQ(Text(pRecord->GetText(PB_FIELD_POBOX)), u"Box 7");
}

TEST_F(CardToRecordTest, EmptyCardsAddNothing) {
  GVCardObject empty;
  // An empty card and a null one give the same answer, and neither leaves a blank record in the
  // manager.
  EXPECT_EQ(CardToRecord(&m_Mgr, &empty), 1u);
  EXPECT_EQ(CardToRecord(&m_Mgr, nullptr), 1u);
  EXPECT_EQ(m_Mgr.GetCount(), 0u);
}

TEST(RecordToCard, CarriesNameNumbersAndCallTimeOnly) {
  GPBRecord onlyAddress;
  onlyAddress.AddField(PB_FIELD_ADDRESS, u"Somewhere");
  GVCardObject card;
  // An address alone counts as nothing to carry, and the card must stay untouched, which the zero
  // mask shows.
  EXPECT_EQ(RecordToCard(E_PB_CONTACT, &onlyAddress, &card), 1u);
  EXPECT_EQ(card.GetMask(), 0u);
  EXPECT_EQ(RecordToCard(E_PB_CONTACT, nullptr, &card), 1u);

  GPBRecord contact;
  contact.AddField(PB_FIELD_NAME, u"Ann");
  contact.AddField(PB_FIELD_WORK, u"1000");
  contact.AddField(PB_FIELD_FAX, u"2000");
  ASSERT_EQ(RecordToCard(E_PB_CONTACT, &contact, &card), 0u);
  ASSERT_NE(card.GetN(), nullptr);
  // A record has one name, so it goes whole into the given part. CardToRecord puts the given part
  // first and the empty family part adds nothing, so the name survives a round trip.
  EXPECT_EQ(card.GetN()->aszPart[GVCardName::FAMILY], u"");
  EXPECT_EQ(card.GetN()->aszPart[GVCardName::GIVEN], u"Ann");
  ASSERT_NE(card.GetTel(), nullptr);
  EXPECT_EQ(card.GetTel()->szWork, u"1000");
  EXPECT_EQ(card.GetTel()->szFax, u"2000");
  EXPECT_EQ(card.GetCallTime(), nullptr);
}

TEST(RecordToCard, CallKindFollowsTheList) {
  GPBCallTime time{u"2010", u"02", u"03", u"09", u"05", u"07"};
  GPBRecord call;
  // For this key AddField is given a whole GPBCallTime, not a string. A call time alone is enough
  // for RecordToCard to succeed.
  call.AddField(PB_FIELD_CALLTIME, &time);
  struct {
    E_PB_TYPE eList;
    uint32_t u4Kind;
  } cases[] = {{E_PB_RECEIVED, VCARD_CALL_RECEIVED},
               {E_PB_DIALED, VCARD_CALL_DIALED},
               {E_PB_MISSED, VCARD_CALL_MISSED},
               {E_PB_CONTACT, VCARD_CALL_NONE}};
  // The kind comes from the list the record belongs to, not from the record: the same call
  // converts to four different kinds. In the contact list the time is still carried, with the kind
  // NONE.
  for (const auto& c : cases) {
    GVCardObject card;
    ASSERT_EQ(RecordToCard(c.eList, &call, &card), 0u);
    ASSERT_NE(card.GetCallTime(), nullptr);
    EXPECT_EQ(card.GetCallTime()->u4Kind, c.u4Kind);
    EXPECT_EQ(card.GetCallTime()->aszPart[GVCardCallTime::SECOND], u"07");
  }
}

}  // namespace
