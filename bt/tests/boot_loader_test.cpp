// The boot loader's parts that need no phone: a downloaded record as the lists keep it, and the
// contacts written back when the phone-book screen closes.
#include "bt/include/GPBBootLoader.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pbtest::Text;

// One downloaded name and what the record keeps of it. The first member becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct StackName {
  const char* name;
  const char16_t* pszName;
  uint32_t u4Kind;
  const char16_t* pszKept;  // NULL: no name field
};

class DownloadedNames : public ::testing::TestWithParam<StackName> {};

// The number is empty in all rows, and an empty number must leave no cell field behind, whatever
// happens to the name.
TEST_P(DownloadedNames, Kept) {
  const StackName& c = GetParam();
  PbmgrRecord stackRecord{};
  stackRecord.pszName = c.pszName;
  stackRecord.pszNumber = u"";
  stackRecord.u4NameKind = c.u4Kind;
  GPBRecord record;
  FillRecordFromStack(record, stackRecord);
  EXPECT_EQ(Text(static_cast<const char16_t*>(record.GetField(PB_FIELD_NAME))), Text(c.pszKept));
  EXPECT_EQ(record.GetField(PB_FIELD_CELL), nullptr);
}

// Kinds 0, 1, 2 and 4096 keep the name; 3, 6 and 8192 drop it, so 3 is not accepted as a mix of 1
// and 2. Leading blanks are removed unless nothing else is there: "  AB" becomes "AB", but three
// blanks stay three blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadedNames,
    ::testing::Values(StackName{"formatted", u"Anna Berg", 0, u"Anna Berg"},
                      StackName{"structured", u"Anna", 1, u"Anna"}, StackName{"kind_2", u"Anna", 2, u"Anna"},
                      StackName{"kind_3_is_none", u"Anna", 3, nullptr}, StackName{"kind_4096", u"Anna", 4096, u"Anna"},
                      StackName{"kind_6_is_none", u"Anna", 6, nullptr},
                      StackName{"kind_8192_is_none", u"Anna", 8192, nullptr},
                      StackName{"leading_blanks_go", u"  AB", 0, u"AB"},
                      StackName{"blanks_only_stay", u"   ", 0, u"   "}, StackName{"empty_is_none", u"", 0, nullptr},
                      StackName{"null_is_none", nullptr, 0, nullptr}),
    [](const ::testing::TestParamInfo<StackName>& info) { return std::string(info.param.name); });

// Of 60 digits 49 are kept, and the display key shows the same cut number. The international type
// adds no plus sign in front.
TEST(DownloadedNumbers, EveryNumberIsTheShownCellNumberCutToItsField) {
  const std::u16string longNumber(60, u'5');
  PbmgrRecord stackRecord{};
  stackRecord.pszName = u"Anna";
  stackRecord.pszNumber = longNumber.c_str();
  stackRecord.u4NumberType = BT_NUMBER_INTERNATIONAL;
  GPBRecord record;
  FillRecordFromStack(record, stackRecord);
  EXPECT_EQ(Text(record.GetText(PB_FIELD_CELL)), std::u16string(49, u'5'));
  EXPECT_EQ(Text(record.GetDisplayKey()), std::u16string(49, u'5'));
}

// The contact list belongs to a shared context and outlives each test, so it is emptied before and
// after. SetUnchanged follows the emptying because a list marked as changed would be written on
// the next save, even with nothing in it.
class ClosingThePhoneBook : public pbtest::DeviceRootTest {
protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    Contacts().RemoveAll();
    Contacts().SetUnchanged();
  }
  void TearDown() override {
    Contacts().RemoveAll();
    DeviceRootTest::TearDown();
  }
  static GPBMgrCommon& Contacts() { return *GPBMgrContext::GetContactMgr(); }
  static void Add(const char16_t* pszName) { Contacts().NewRecord(0)->AddField(PB_FIELD_NAME, pszName); }
  std::string Stored() const { return ReadDeviceFile(u"ResidentFlash\\config\\Local\\Contact.vcf"); }
};

TEST_F(ClosingThePhoneBook, KeepsTheStoredContactsOfAListThatNeverLoaded) {
  Add(u"Anna");
  Add(u"Ben");
  GVCardWriter writer;
  ASSERT_EQ(PBWriteLocalList(writer, E_PB_CONTACT, Contacts()), 0u);
  const std::string stored = Stored();
  Contacts().RemoveAll();
  // Empty and unchanged is the state to protect: if the save wrote this list, both stored contacts
  // would be lost. It has to report success, 0, and leave the file as it is.
  Contacts().SetUnchanged();  // as a new run finds it: empty, nothing loaded

  GPBBootLoader loader;
  EXPECT_EQ(loader.SaveContactsToLocal(), 0u);
  EXPECT_EQ(Stored(), stored);

  GVCardParser parser;
  GVCardIndex index;
  // Now the list holds records, but reading them from the file does not count as a change.
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, Contacts()), 0u);
  EXPECT_EQ(loader.SaveContactsToLocal(), 0u);
  EXPECT_EQ(Stored(), stored) << "read back, unchanged";
}

TEST_F(ClosingThePhoneBook, WritesAListThatChanged) {
  Add(u"Anna");
  GPBBootLoader loader;
  EXPECT_EQ(loader.SaveContactsToLocal(), 0u);
  const std::string one = Stored();
  EXPECT_NE(one, "");

  // The list is empty again, as in the test above, but this time through a deletion. The changed
  // mark, not the number of records, decides whether the file is written.
  Contacts().RemoveAt(0);
  EXPECT_EQ(loader.SaveContactsToLocal(), 0u);
  EXPECT_EQ(Stored(), "") << "every contact deleted: the files say so";
  // A successful save clears the mark, so closing again without an edit has nothing to write.
  EXPECT_FALSE(Contacts().IsChanged());
}

}  // namespace
