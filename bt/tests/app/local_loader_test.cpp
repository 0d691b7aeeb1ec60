// Lists read back from the local files: what the local loader reports to the main window, what
// the call application keeps of it, and the stored contacts of the phone that connects again.
#include "bt/include/BtFiles.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "bt/testing/phone_fixture.h"
#include "libs/ini/ini_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Params = bttest::PhoneTest::Params;

// A test stores lists through Store, starts the loader through Load or by connecting a phone, and
// waits on a flag or a report before it looks at the lists.
class LocalLoads : public bttest::PhoneTest {
protected:
  // Writes a list's files with the names given, and leaves the list empty.
  static void Store(E_PB_TYPE eList, std::initializer_list<const char16_t*> names) {
    GPBMgrCommon& mgr = *GPBMgrContext::GetMGRCommon(eList);
    for (const char16_t* pszName : names) {
      GPBRecord* pRecord = mgr.NewRecord(0);
      pRecord->AddField(PB_FIELD_NAME, pszName);
      pRecord->AddField(PB_FIELD_CELL, u"5551234");
    }
    GVCardWriter writer;
    PBWriteLocalList(writer, eList, mgr);
    // The list is emptied after it is written, so any record found later must have come from the
    // files.
    mgr.RemoveAll();
    mgr.SetUnchanged();
  }
  void Load(E_PB_TYPE eList) {
    OnUi([eList] {
      g_ePBCurType = eList;
      // This mode is what sends Load to the local files. The download tests make the same three
      // steps with PB_LOADER_BOOT and reach the phone instead.
      GPBMgrContext::SetLoaderMode(PB_LOADER_LOCAL);
      GPBMgrContext::GetMGRCommon(eList)->Load();
    });
  }
  // Successes come first and failures after them, whatever order they arrived in. A failure's
  // first value is raised by 100 to tell it from a success: a failure with 1 reads as 101. The
  // second value is the list.
  std::vector<Params> Reports() {
    std::vector<Params> out;
    for (UINT message : {WM_BT_LOCALLOAD_OK, WM_BT_LOCALLOAD_FAIL})
      for (const Params& p : Heard(message))
        out.emplace_back(message == WM_BT_LOCALLOAD_OK ? p.first : 100 + p.first, p.second);
    return out;
  }
  static uint32_t Count(E_PB_TYPE eList) { return GPBMgrContext::GetMGRCommon(eList)->GetCount(); }
  static uint32_t StateOf(E_PB_TYPE eList) { return GPBMgrContext::GetMGRCommon(eList)->GetState(); }
  // Removing a file that isn't there is no error, as std::filesystem::remove then just returns
  // false.
  void RemoveLocal(const std::string& name) {
    std::filesystem::remove(root.Path() / "ResidentFlash/config/Local" / name);
  }
};

// Having no files at all is a success with nothing in it: the state becomes loaded, not failed.
TEST_F(LocalLoads, ContactsWithoutFilesLoadAsAnEmptyList) {
  ConnectPhone();
  Load(E_PB_CONTACT);
  ASSERT_TRUE(WaitFor([] { return g_fgContactsLoaded == 1; }));
  EXPECT_EQ(Reports(), (std::vector<Params>{{0, E_PB_CONTACT}}));
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{0, 0}})) << "the phone book redraws";
  OnUi([] {
    EXPECT_EQ(Count(E_PB_CONTACT), 0u);
    EXPECT_EQ(StateOf(E_PB_CONTACT), PB_STATE_LOADED);
  });
}

// The lists are read in the order received, dialed, missed. The dialed one fails, so the received
// calls stay loaded, the missed ones are never read, and the combined history as a whole is marked
// failed.
TEST_F(LocalLoads, TheHistoryStopsAtTheFirstListThatCannotBeRead) {
  ConnectPhone();
  OnUi([] {
    Store(E_PB_RECEIVED, {u"Anna", u"Ben"});
    Store(E_PB_DIALED, {u"Cai"});
    Store(E_PB_MISSED, {u"Dora"});
  });
  // Only the index goes and the card file stays. A list with one of its two files can't be read,
  // while a list with neither loads as empty.
  RemoveLocal("Outgoing.vct");
  Load(E_PB_ALL_HISTORY);
  ASSERT_TRUE(WaitFor([this] { return !Reports().empty(); }));
  EXPECT_EQ(Reports(), (std::vector<Params>{{101, E_PB_ALL_HISTORY}}));
  // The loader's report and the status for the screens are separate messages, so the second is
  // waited for as well.
  ASSERT_TRUE(WaitFor([this] { return !Heard(WM_BT_PBSTATUS).empty(); }));
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{1, 1}})) << "\"failure\"";
  OnUi([] {
    EXPECT_EQ(Count(E_PB_RECEIVED), 2u);
    EXPECT_EQ(Count(E_PB_DIALED), 0u);
    EXPECT_EQ(Count(E_PB_MISSED), 0u) << "not read after the failure";
    EXPECT_EQ(StateOf(E_PB_ALL_HISTORY), PB_STATE_LOAD_FAILED);
    EXPECT_EQ(g_fgHistoryLoaded, 0);
  });
}

// Nothing is stored for the dialed calls, yet that list is marked loaded too. The combined count
// is 1 + 0 + 1 = 2.
TEST_F(LocalLoads, TheWholeHistoryLoadsAndMarksEachList) {
  ConnectPhone();
  OnUi([] {
    Store(E_PB_RECEIVED, {u"Anna"});
    Store(E_PB_MISSED, {u"Dora"});
  });
  Load(E_PB_ALL_HISTORY);
  ASSERT_TRUE(WaitFor([] { return g_fgHistoryLoaded == 1; }));
  EXPECT_EQ(Reports(), (std::vector<Params>{{0, E_PB_ALL_HISTORY}}));
  // A history load that succeeds sends the screens no status, unlike a contacts load, which sends
  // {0, 0}.
  EXPECT_TRUE(Heard(WM_BT_PBSTATUS).empty());
  OnUi([] {
    EXPECT_EQ(GPBMgrContext::GetAllHistoryMgr()->GetCount(), 2u);
    for (E_PB_TYPE eList : {E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED}) EXPECT_EQ(StateOf(eList), PB_STATE_LOADED);
  });
}

TEST_F(LocalLoads, AnIndexEntryBeyondTheFileEndsTheLoadWithTheCardsBeforeIt) {
  ConnectPhone();
  OnUi([] { Store(E_PB_MISSED, {u"Anna", u"Ben", u"Cai"}); });
  std::string vct = root.Read("ResidentFlash/config/Local/Missed.vct");
  const uint32_t u4Far = 0xFFFFFFF0;  // its offset and length together pass 32 bits
  // The write lands at byte 28: past the 16-byte header, the first 10-byte entry and 2 bytes of
  // the second, where Ben's offset begins. A length of 16 or more added to 0xFFFFFFF0 wraps to a
  // small number, so a bounds check on a 32-bit sum would let it through.
  std::memcpy(vct.data() + 16 + 10 + 2, &u4Far, 4);
  root.Write("ResidentFlash/config/Local/Missed.vct", vct);
  Load(E_PB_MISSED);
  ASSERT_TRUE(WaitFor([] { return g_fgHistoryLoaded == 1; }));
  EXPECT_EQ(Reports(), (std::vector<Params>{{0, E_PB_MISSED}}));
  // Only Anna is loaded. Cai's entry is intact, but the load ends at the first bad one and still
  // reports success.
  OnUi([] { EXPECT_EQ(Count(E_PB_MISSED), 1u); });
}

// The connection itself starts the load. Files and address must be in place before ConnectPhone,
// because the address kept in the settings is compared with the phone's when it connects.
TEST_F(LocalLoads, ThePhoneWhoseContactsAreStoredGetsThemBackWhenItConnects) {
  OnUi([] { Store(E_PB_CONTACT, {u"Anna", u"Ben", u"Cai"}); });
  WriteConfig("config.ini", "[DeviceIpAddr]\ndevaddr=" + std::to_string(bttest::kPhone) + "\n");
  ConnectPhone();
  ASSERT_TRUE(WaitFor([] { return g_fgContactsLoaded == 1; }));
  EXPECT_EQ(Reports(), (std::vector<Params>{{0, E_PB_CONTACT}}));
  OnUi([] {
    EXPECT_EQ(Count(E_PB_CONTACT), 3u);
    EXPECT_EQ(g_nLocalContacts, 3u);
  });
  EXPECT_EQ(StackTest::Logged("call PBMGR_StartDownload").size(), 0u) << "no download";
}

// The kept address belongs to another device, so connecting removes both contact files and no
// stored contact is counted for the new phone.
TEST_F(LocalLoads, AnotherPhoneLosesTheStoredContacts) {
  OnUi([] { Store(E_PB_CONTACT, {u"Anna"}); });
  WriteConfig("config.ini", "[DeviceIpAddr]\ndevaddr=12345\n");
  ConnectPhone();
  OnUi([] { EXPECT_EQ(g_nLocalContacts, 0u); });
  EXPECT_EQ(LocalFile("Contact.vcf"), "");
  EXPECT_EQ(LocalFile("Contact.vct"), "");
}

}  // namespace
