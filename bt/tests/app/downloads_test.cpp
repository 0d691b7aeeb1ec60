// Phone-book downloads from the stand-in phone: the records fetched into the lists, the status the
// screens hear, the marks the screens and the settings keep, and the local files rewritten.
#include "bt/include/BtFiles.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "bt/testing/phone_fixture.h"
#include "libs/ini/ini_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Params = bttest::PhoneTest::Params;
using bttest::ContactCards;

// The order matters: DownloadEndings collects the changed files in this order and compares them as
// a vector, so each Ending must name its files in the same order.
const char* const kListFiles[] = {"Contact.vcf", "Incoming.vcf", "Outgoing.vcf", "Missed.vcf"};

// Tests change the live lists inside OnUi, while ReadBack fills a manager of its own and leaves
// the list under test alone. A typical case connects a phone, starts a download, waits for the
// first status and then looks at the lists, the stack's log and the files. That wait comes first
// because the download runs on after Download returns.
class Downloads : public bttest::PhoneTest {
protected:
  static GPBMgrCommon& Contacts() { return *GPBMgrContext::GetContactMgr(); }
  static GPBMgrCommon& List(E_PB_TYPE eType) { return *GPBMgrContext::GetMGRCommon(eType); }
  // An index past the end gives "(none)", so a list that is too short shows up as a failed
  // comparison and not as a crash.
  static std::string Name(GPBMgrCommon& mgr, int32_t index) {
    GPBRecord* pRecord = mgr.GetAt(index);
    return pRecord ? bttest::Narrow(pRecord->GetName()) : "(none)";
  }
  // The record gets a name but no number, which is enough for tests that tell records apart by
  // name alone.
  static void AddNamed(GPBMgrCommon& mgr, const char16_t* pszName) {
    mgr.NewRecord(0)->AddField(PB_FIELD_NAME, pszName);
  }

  // A screen asks for a list from the phone.
  void Download(E_PB_TYPE eList) {
    // The type and the loader mode are set before Load, in one go on the UI thread. With
    // g_ePBCurType left unset the screens would hear no status, and WaitForStatus would wait in
    // vain.
    OnUi([eList] {
      g_ePBCurType = eList;
      GPBMgrContext::SetLoaderMode(PB_LOADER_BOOT);
      List(eList).Load();
    });
  }
  // The count covers each status heard since the test began, not since the last download. A test
  // that expects a further one passes the number already heard plus one, as the Continue test
  // does.
  bool WaitForStatus(size_t count = 1) {
    return WaitFor([this, count] { return Heard(WM_BT_PBSTATUS).size() >= count; });
  }
  // This counts requests, not records: 600 contacts fetched 100 at a time give 6. The prefix
  // continues the logged arguments, and an empty one counts every fetch.
  size_t Fetched(const std::string& prefix) { return Logged("call PBMGR_GetRecord " + prefix).size(); }
  // The names a list's local files hold.
  static std::vector<std::string> ReadBack(E_PB_TYPE eList) {
    GPBMgrDialout back;  // any single list reads any list's files
    GVCardParser parser;
    GVCardIndex index;
    std::vector<std::string> names;
    // A failed read comes back as one odd name, so it can't be mistaken for an empty list, and the
    // comparison that fails prints the reason.
    if (PBReadLocalList(parser, index, eList, back) != 0) return {"(unreadable)"};
    for (uint32_t i = 0; i < back.GetCount(); ++i) names.push_back(Name(back, static_cast<int32_t>(i)));
    return names;
  }
};

// The list holds 20 records, 12 of them from the local files, so 20 - 12 = 8 came from the stack.
// Of the stack's 25 records the fetch therefore starts at 9 and takes 25 - 8 = 17, and the list
// ends at 20 + 17 = 37.
TEST_F(Downloads, OnlyTheRecordsBeyondThoseHeldAreFetched) {
  ConnectPhone("", "[contacts]\n" + ContactCards(25));
  OnUi([] {
    for (int i = 1; i <= 20; ++i) AddNamed(Contacts(), i <= 12 ? u"Stored" : u"Downloaded");
    // Without this count the 12 stored records would pass for downloaded ones, and the fetch would
    // start at 21 instead of 9.
    g_nLocalContacts = 12;
    g_ePBCurType = E_PB_CONTACT;
    // The step equals the number of contacts, so the whole gap is met by a single fetch.
    Stack().PBMGR_SetIndStep(25);
    Stack().PBMGR_StartDownload(PBMGR_LIST_CONTACTS);
  });
  ASSERT_TRUE(WaitForStatus());
  // The logged arguments are the list's mask, the first record counted from 1, the number of
  // records wanted and the buffer. The number after the arrow is how many came.
  EXPECT_EQ(Logged("call PBMGR_GetRecord"), std::vector<std::string>{"call PBMGR_GetRecord 64 9 17 ptr -> 17"});
  OnUi([] {
    ASSERT_EQ(Contacts().GetCount(), 37u);
    EXPECT_EQ(Name(Contacts(), 19), "Downloaded");
    // The new records follow those already held: index 20 is the first fetched, the stack's record
    // 9, and index 36 is its record 25.
    EXPECT_EQ(Name(Contacts(), 20), "Contact 09");
    EXPECT_EQ(Name(Contacts(), 36), "Contact 25");
    EXPECT_EQ(bttest::Narrow(Contacts().GetAt(36)->GetText(PB_FIELD_CELL)), "5550025");
    EXPECT_EQ(bttest::Narrow(Contacts().GetAt(36)->GetDisplayKey()), "5550025");
  });
  EXPECT_EQ(Heard(WM_BT_PBRECORDS), std::vector<Params>(17, Params{0, 0})) << "one per contact";
}

TEST_F(Downloads, TheContactsOfThePhoneBecomeItsLocalFiles) {
  ConnectPhone("", "[contacts]\n" + ContactCards(25));
  // With a step of 0 in the settings the download asks the stack for a step of 10, as the log
  // shows below.
  OnUi([] { g_BtSettings.u4Step = 0; });
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{0, 0}}));
  EXPECT_EQ(Logged("call PBMGR_SetIndStep"), std::vector<std::string>{"call PBMGR_SetIndStep 10"}) << "no step set";
  EXPECT_EQ(Logged("call PBMGR_StartDownload"), std::vector<std::string>{"call PBMGR_StartDownload 64"});
  OnUi([] {
    EXPECT_EQ(Contacts().GetCount(), 25u);
    EXPECT_EQ(g_fgContactsLoaded, 1);
    EXPECT_EQ(g_fgHistoryLoaded, 0);
    // PB_STATE_LOADED is what a load from the local files sets; screens or code that test the
    // state can't learn from it that a download ended.
    EXPECT_EQ(Contacts().GetState(), PB_STATE_NONE) << "a download leaves the state alone";
  });
  // The default of 9 is neither of the values written, so reading 0 proves that the finished
  // download stored the key.
  EXPECT_EQ(ReadIniInt("Kestrom", "IfPBDownloadInterrupted", 9, BT_SETTINGS_INI), 0);

  // The names come from the files through a separate manager, so this checks what was written and
  // not what the list still holds in memory.
  const std::vector<std::string> stored = ReadBack(E_PB_CONTACT);
  ASSERT_EQ(stored.size(), 25u);
  EXPECT_EQ(stored.back(), "Contact 25");
  for (const char* pszFile : {"Incoming.vcf", "Outgoing.vcf", "Missed.vcf"})
    EXPECT_EQ(LocalFile(pszFile), "") << pszFile;
}

// One download with mask 8 fills three lists. The kind in each card's call time picks the list,
// and the combined history counts the three together: 1 + 1 + 1 = 3. Dora's card has no call time,
// so it reaches no list, sends no record notice and is in none of the files.
TEST_F(Downloads, TheCombinedHistorySortsEachCallIntoItsList) {
  ConnectPhone("",
               "[history]\n"
               "BEGIN:VCARD\nFN:Anna\nTEL:5551234\nX-IRMC-CALL-DATETIME;RECEIVED:20260105T174512\nEND:VCARD\n"
               "BEGIN:VCARD\nFN:Ben\nTEL:5552222\nX-IRMC-CALL-DATETIME;MISSED:20260105T120000\nEND:VCARD\n"
               "BEGIN:VCARD\nFN:Cai\nTEL:5553333\nX-IRMC-CALL-DATETIME;DIALED:20260104T081030\nEND:VCARD\n"
               "BEGIN:VCARD\nFN:Dora\nTEL:5554444\nEND:VCARD\n");
  Download(E_PB_ALL_HISTORY);
  ASSERT_TRUE(WaitForStatus());
  // The limit of 10 is set for each of the three single lists, with masks 1, 2 and 4, although the
  // download itself is asked for once with the combined mask.
  EXPECT_EQ(Logged("call PBMGR_SetDownloadMaxCnt"),
            (std::vector<std::string>{"call PBMGR_SetDownloadMaxCnt 1 10", "call PBMGR_SetDownloadMaxCnt 2 10",
                                      "call PBMGR_SetDownloadMaxCnt 4 10"}));
  EXPECT_EQ(Logged("call PBMGR_StartDownload"), std::vector<std::string>{"call PBMGR_StartDownload 8"});
  OnUi([] {
    EXPECT_EQ(Name(List(E_PB_RECEIVED), 0), "Anna");
    EXPECT_EQ(Name(List(E_PB_MISSED), 0), "Ben");
    EXPECT_EQ(Name(List(E_PB_DIALED), 0), "Cai");
    EXPECT_EQ(List(E_PB_ALL_HISTORY).GetCount(), 3u) << "the call of no kind is passed over";
    EXPECT_EQ(g_fgHistoryLoaded, 1);
    EXPECT_EQ(g_pBtAppPacket->m_fgHistoryToLoad, 0u);
  });
  // The first parameter is 1 for calls, where contacts send 0.
  EXPECT_EQ(Heard(WM_BT_PBRECORDS), std::vector<Params>(3, Params{1, 0}));
  EXPECT_EQ(ReadBack(E_PB_RECEIVED), std::vector<std::string>{"Anna"});
  EXPECT_EQ(ReadBack(E_PB_MISSED), std::vector<std::string>{"Ben"});
  EXPECT_EQ(ReadBack(E_PB_DIALED), std::vector<std::string>{"Cai"});
  EXPECT_EQ(LocalFile("Contact.vcf"), "");
}

// The break comes after 10 of 25 contacts, which is two full steps of 5. What came is kept in the
// list and in the files, but the contacts don't count as loaded, and the interruption is marked
// both in memory and in the settings file.
TEST_F(Downloads, ABrokenDownloadKeepsWhatCameAndMarksItInterrupted) {
  ConnectPhone("", "[contacts]\n" + ContactCards(25));
  OnUi([] { g_BtSettings.u4Step = 5; });
  // The break is armed before the download starts, so that it is sure to meet it.
  Control("download-break 10");
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{1, 2}}));
  OnUi([] {
    EXPECT_EQ(Contacts().GetCount(), 10u);
    EXPECT_EQ(g_fgContactsLoaded, 0);
    EXPECT_EQ(g_BtSettings.m_fgPbDownloadInterrupted, 1);
  });
  // The default is 0 here, so the 1 can only come from the file.
  EXPECT_EQ(ReadIniInt("Kestrom", "IfPBDownloadInterrupted", 0, BT_SETTINGS_INI), 1);
  const std::vector<std::string> stored = ReadBack(E_PB_CONTACT);
  ASSERT_EQ(stored.size(), 10u);
  EXPECT_EQ(stored.back(), "Contact 10");
}

// A failure differs from a break: the status is {1, 1} instead of {1, 2}, and no list file is
// written, not even the one asked for.
TEST_F(Downloads, AFailedDownloadWritesNothing) {
  ConnectPhone("", "[received]\nBEGIN:VCARD\nFN:Anna\nTEL:5551234\nEND:VCARD\n");
  Control("download-fail 0");
  Download(E_PB_RECEIVED);
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{1, 1}}));
  OnUi([] { EXPECT_EQ(g_pBtAppPacket->m_fgHistoryToLoad, 1u) << "the history is asked for again"; });
  for (const char* pszFile : kListFiles) EXPECT_EQ(LocalFile(pszFile), "") << pszFile;
}

// A phone that offers no phone book answers with a status of its own, {1, 3}. No record is asked
// for and no file is touched, so contacts stored earlier would not be replaced by an empty list.
TEST_F(Downloads, APhoneWithoutPhoneBookDownload) {
  ConnectPhone("phonebook = no\n", "[contacts]\n" + ContactCards(3));
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{1, 3}})) << "the screens show \"notsurpport\"";
  OnUi([] { EXPECT_EQ(Contacts().GetCount(), 0u); });
  EXPECT_EQ(Fetched(""), 0u);
  for (const char* pszFile : kListFiles) EXPECT_EQ(LocalFile(pszFile), "") << pszFile;
}

// First the 600 contacts arrive in steps of 100, one fetch for each step. Then one indication
// reports all 600 to an emptied list, and the gap is split at 500 records a fetch: 1 to 500, then
// the 100 from 501 on.
TEST_F(Downloads, ALongGapIsFetchedInPartsAndNoGapNotAtAll) {
  ConnectPhone("", "[contacts]\n" + ContactCards(600));
  OnUi([] { g_BtSettings.u4Step = 100; });
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Fetched(""), 6u);

  OnUi([] {
    // The list and the count of stored contacts are reset together, since the first record to
    // fetch is worked out from both.
    Contacts().RemoveAll();
    g_nLocalContacts = 0;
  });
  // The six fetches of the first download leave the log here, so the counts below start from zero.
  btsim::ClearLog();
  const PbmgrEventRecord all{PBMGR_LIST_CONTACTS, 600};
  DeliverPhoneBook(WM_BT_PB_RECORDS_IND, &all);
  EXPECT_EQ(Logged("call PBMGR_GetRecord"), (std::vector<std::string>{"call PBMGR_GetRecord 64 1 500 ptr -> 500",
                                                                      "call PBMGR_GetRecord 64 501 100 ptr -> 100"}));
  OnUi([] {
    ASSERT_EQ(Contacts().GetCount(), 600u);
    EXPECT_EQ(Name(Contacts(), 499), "Contact 500");
    EXPECT_EQ(Name(Contacts(), 599), "Contact 600");
  });

  // The stack holds no more than the list: nothing to fetch.
  for (const PbmgrEventRecord& none :
       {PbmgrEventRecord{PBMGR_LIST_CONTACTS, 600}, PbmgrEventRecord{PBMGR_LIST_CONTACTS, 0}})
    DeliverPhoneBook(WM_BT_PB_RECORDS_IND, &none);
  // The log still holds the two fetches from above, so neither indication added one. The second
  // reports fewer records than are held: taken as an unsigned difference, 0 - 600 would be a gap
  // of 4294966696 records.
  EXPECT_EQ(Logged("call PBMGR_GetRecord").size(), 2u);
  OnUi([] { EXPECT_EQ(Contacts().GetCount(), 600u); });
}

// Twice as many events as the main window's queue holds, one a contact: the stack's thread waits
// for room rather than losing any, and the download ends whole.
TEST_F(Downloads, TwentyThousandContactsAreDownloadedAndWrittenWhole) {
  constexpr int kContacts = 20000;
  ConnectPhone("", "[contacts]\n" + ContactCards(kContacts));
  // A step of 1 makes the stack report each contact by itself, which is what fills the queue.
  OnUi([] { g_BtSettings.u4Step = 1; });
  Download(E_PB_CONTACT);
  // The wait is given its own limit, because 20000 contacts are fetched one by one and the file is
  // written before the test can go on.
  ASSERT_TRUE(WaitFor([this] { return !Heard(WM_BT_PBSTATUS).empty(); }, 120)) << "the download ended";
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{0, 0}}));
  OnUi([] {
    // The cast makes a plain value of the constant, so the lambda can use it without capturing it.
    ASSERT_EQ(Contacts().GetCount(), static_cast<uint32_t>(kContacts));
    EXPECT_EQ(Name(Contacts(), kContacts - 1), "Contact 20000");
  });
  const std::vector<std::string> stored = ReadBack(E_PB_CONTACT);
  // The size is checked before front and back are used, since neither may be called on an empty
  // vector.
  ASSERT_EQ(stored.size(), static_cast<size_t>(kContacts));
  EXPECT_EQ(stored.front(), "Contact 01");
  EXPECT_EQ(stored.back(), "Contact 20000");
}

// More contacts than the index can number: those that fit are kept and stored, the rest are
// refused, the download is stopped and the screens hear that the list is full. The stored list
// is whole, and loads back whole when the phone connects again after a restart.
TEST_F(Downloads, APhoneBookPastTheIndexLimitKeepsWhatFitsWholeAcrossARestart) {
  constexpr int kContacts = 70000;
  // 65535 is the largest number 16 bits can hold. The constant is static because the assertions
  // take it by reference, which a lambda without captures can't do with an ordinary local.
  static constexpr uint32_t kKept = 65535;
  ConnectPhone("", "[contacts]\n" + ContactCards(kContacts));
  // The limit falls inside a step, between 65000 and 66000, so the list fills up in the middle of
  // what one indication reports.
  OnUi([] { g_BtSettings.u4Step = 1000; });
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitFor([this] { return !Heard(WM_BT_PBSTATUS).empty(); }, 120)) << "the download ended";
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), (std::vector<Params>{{1, 4}})) << "the list is full";
  EXPECT_EQ(Logged("call PBMGR_StopDownload").size(), 1u) << "the stack is told";
  // Record 65536 is the first that no longer fits, and a further fetch would have to begin there.
  EXPECT_EQ(Logged("call PBMGR_GetRecord 64 65536").size(), 0u) << "nothing beyond is asked for";
  EXPECT_EQ(Heard(WM_BT_PBRECORDS).size(), kKept);
  OnUi([] {
    ASSERT_EQ(Contacts().GetCount(), kKept);
    EXPECT_EQ(Name(Contacts(), kKept - 1), "Contact 65535");
    // A full list counts as loaded although its status reports an error, while a broken download
    // leaves this flag at 0. Marking it interrupted would invite a continuation that could add
    // nothing.
    EXPECT_EQ(g_fgContactsLoaded, 1);
    EXPECT_EQ(g_BtSettings.m_fgPbDownloadInterrupted, 0) << "nothing to continue: the list holds all it can";
  });
  const std::vector<std::string> stored = ReadBack(E_PB_CONTACT);
  ASSERT_EQ(stored.size(), kKept);
  EXPECT_EQ(stored.back(), "Contact 65535");

  // The program starts anew: its list is empty until the phone connects and the files load.
  Control("linklost");
  // The list is emptied only once the link is down, so that the connection made afterwards is what
  // fills it again.
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  OnUi([] {
    // The process lives on in the test, so both the list and its count of stored contacts are
    // cleared by hand to stand for a fresh start.
    Contacts().RemoveAll();
    g_nLocalContacts = 0;
  });
  Control("connect hfp");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  // The count of stored contacts was just set to 0, so its reaching 65535 shows that the load from
  // the files has ended.
  ASSERT_TRUE(WaitFor([] { return g_nLocalContacts == kKept; }, 60)) << "read back from the files";
  OnUi([] {
    ASSERT_EQ(Contacts().GetCount(), kKept);
    EXPECT_EQ(Name(Contacts(), 0), "Contact 01");
    EXPECT_EQ(Name(Contacts(), kKept - 1), "Contact 65535");
  });
}

// The link goes in the middle of a download; back, the phone's contacts are read from the local
// files, and Continue fetches only those beyond them.
TEST_F(Downloads, ContinueAfterALostLinkFetchesOnlyTheContactsNotHeld) {
  ConnectPhone("", "[contacts]\n" + ContactCards(30));
  OnUi([] { g_BtSettings.u4Step = 5; });
  Control("download-break 10");
  Download(E_PB_CONTACT);
  ASSERT_TRUE(WaitForStatus());
  Control("linklost");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  Control("connect hfp");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  // The list still held the ten downloaded contacts when the link went. A load that added to them
  // would give 20, so 10 means that the files replaced what was there.
  ASSERT_TRUE(WaitFor([] { return Contacts().GetCount() == 10 && g_nLocalContacts == 10; }))
      << "read back from the files";

  // The break has already sent a status, and loading stored contacts sends one too. The test notes
  // how many were heard and waits for one more, then looks only at the last.
  const size_t statuses = Heard(WM_BT_PBSTATUS).size();
  OnUi([] { ContinueContactsDownload(); });
  ASSERT_TRUE(WaitForStatus(statuses + 1));
  EXPECT_EQ(Heard(WM_BT_PBSTATUS).back(), (Params{0, 0}));
  std::vector<std::string> expected;
  // Names below 10 have a leading zero, as in the phone's cards: "Contact 09", then "Contact 10".
  for (int i = 1; i <= 30; ++i) expected.push_back("Contact " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  // The whole sequence is compared, because the join between record 10 and record 11 is where a
  // contact could be doubled or lost without the count alone telling which.
  OnUi([&] {
    std::vector<std::string> held;
    for (int32_t i = 0; i < static_cast<int32_t>(Contacts().GetCount()); ++i) held.push_back(Name(Contacts(), i));
    EXPECT_EQ(held, expected);
  });
  // The files hold the ten stored contacts and the twenty fetched ones as a single list, not just
  // the new part.
  EXPECT_EQ(ReadBack(E_PB_CONTACT), expected);
}

// The stored count says 12 but the list is empty, so 0 - 12 would fall below zero and wrap round
// as an unsigned number. The fetch starts at record 1 instead, and five steps of 5 begin at 1, 6,
// 11, 16 and 21.
TEST_F(Downloads, AListEmptiedSinceTheStoredContactsLoadedFetchesFromTheFirstRecord) {
  ConnectPhone("", "[contacts]\n" + ContactCards(25));
  OnUi([] {
    g_nLocalContacts = 12;
    g_ePBCurType = E_PB_CONTACT;
    Stack().PBMGR_SetIndStep(5);
    Stack().PBMGR_StartDownload(PBMGR_LIST_CONTACTS);
  });
  ASSERT_TRUE(WaitForStatus());
  EXPECT_EQ(Logged("call PBMGR_GetRecord"),
            (std::vector<std::string>{"call PBMGR_GetRecord 64 1 5 ptr -> 5", "call PBMGR_GetRecord 64 6 5 ptr -> 5",
                                      "call PBMGR_GetRecord 64 11 5 ptr -> 5", "call PBMGR_GetRecord 64 16 5 ptr -> 5",
                                      "call PBMGR_GetRecord 64 21 5 ptr -> 5"}));
  OnUi([] {
    EXPECT_EQ(Contacts().GetCount(), 25u);
    // The stale count is brought back to 0, or the next indication would again reckon with 12
    // stored records that the list doesn't hold.
    EXPECT_EQ(g_nLocalContacts, 0u);
  });
}

// Which list files a download's end rewrites, and what the screens and the settings keep of it.
struct Ending {
  const char* name;
  UINT message;
  // When this is false the message carries a null pointer, and u4Mask goes unused.
  bool withMask;
  uint32_t u4Mask;
  std::vector<const char*> rewritten;
  Params status;
  uint8_t fgContactsLoaded, fgHistoryLoaded;
  // The test sets this to 1 beforehand. It drops to 0 in the cases where history is done, and
  // stays 1 when a history list breaks off.
  uint32_t fgHistoryToLoad;
  // The value -1 is also the default given when the setting is read, so a missing key compares
  // equal to it.
  int interruptedSetting;  // -1: not written
};

class DownloadEndings : public Downloads, public ::testing::WithParamInterface<Ending> {};

// Each list is written with one name and then gains a second in memory only. A file that the
// ending rewrites therefore changes, and one it leaves alone stays the same byte for byte, so
// comparing before and after shows which were written.
TEST_P(DownloadEndings, RewriteExactlyTheirLists) {
  const Ending& e = GetParam();
  ConnectPhone();
  std::map<std::string, std::string> before;
  OnUi([&] {
    GVCardWriter writer;
    for (E_PB_TYPE eList : {E_PB_CONTACT, E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED}) {
      AddNamed(List(eList), u"Kept");
      PBWriteLocalList(writer, eList, List(eList));
      AddNamed(List(eList), u"Downloaded");
    }
    g_ePBCurType = E_PB_CONTACT;
    // Starting from 1 makes it visible when an ending clears the mark.
    g_pBtAppPacket->m_fgHistoryToLoad = 1;
  });
  for (const char* pszFile : kListFiles) before[pszFile] = LocalFile(pszFile);
  const PbmgrEventRecord event{e.u4Mask, 1};
  DeliverPhoneBook(e.message, e.withMask ? &event : nullptr);

  std::vector<const char*> rewritten;
  for (const char* pszFile : kListFiles)
    if (LocalFile(pszFile) != before[pszFile]) rewritten.push_back(pszFile);
  // Both sides become strings first, since comparing const char* values would compare addresses
  // and not names.
  EXPECT_EQ(std::vector<std::string>(rewritten.begin(), rewritten.end()),
            std::vector<std::string>(e.rewritten.begin(), e.rewritten.end()));
  EXPECT_EQ(Heard(WM_BT_PBSTATUS), std::vector<Params>{e.status});
  OnUi([&] {
    EXPECT_EQ(g_fgContactsLoaded, e.fgContactsLoaded);
    EXPECT_EQ(g_fgHistoryLoaded, e.fgHistoryLoaded);
    EXPECT_EQ(g_pBtAppPacket->m_fgHistoryToLoad, e.fgHistoryToLoad);
  });
  EXPECT_EQ(ReadIniInt("Kestrom", "IfPBDownloadInterrupted", -1, BT_SETTINGS_INI), e.interruptedSetting);
}

// Done and broken rewrite the lists their mask names, while failed rewrites none. Only contacts
// touch the interrupted setting: 0 when done, 1 when broken. A message without a mask names no
// list, so no file is rewritten and no setting stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadEndings,
    ::testing::Values(
        Ending{"contacts_done", WM_BT_PB_DONE_IND, true, PBMGR_LIST_CONTACTS, {"Contact.vcf"}, {0, 0}, 1, 0, 1, 0},
        Ending{"history_done",
               WM_BT_PB_DONE_IND,
               true,
               PBMGR_LIST_ALL_HISTORY,
               {"Incoming.vcf", "Outgoing.vcf", "Missed.vcf"},
               {0, 0},
               0,
               1,
               0,
               -1},
        Ending{"received_done", WM_BT_PB_DONE_IND, true, PBMGR_LIST_RECEIVED, {"Incoming.vcf"}, {0, 0}, 0, 1, 0, -1},
        Ending{"missed_broken", WM_BT_PB_BREAK_IND, true, PBMGR_LIST_MISSED, {"Missed.vcf"}, {1, 2}, 0, 0, 1, -1},
        Ending{"dialed_broken", WM_BT_PB_BREAK_IND, true, PBMGR_LIST_DIALED, {"Outgoing.vcf"}, {1, 2}, 0, 0, 1, -1},
        Ending{"contacts_broken", WM_BT_PB_BREAK_IND, true, PBMGR_LIST_CONTACTS, {"Contact.vcf"}, {1, 2}, 0, 0, 1, 1},
        Ending{"contacts_failed", WM_BT_PB_FAILED_IND, true, PBMGR_LIST_CONTACTS, {}, {1, 1}, 0, 0, 1, -1},
        Ending{"done_without_a_mask", WM_BT_PB_DONE_IND, false, 0, {}, {0, 0}, 1, 0, 1, -1},
        Ending{"broken_without_a_mask", WM_BT_PB_BREAK_IND, false, 0, {}, {1, 2}, 1, 0, 1, -1}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// No test step chooses a list here, so g_ePBCurType stays as the connection leaves it, and neither
// the done nor the unsupported message reaches the screens.
TEST_F(Downloads, TheScreensHearNoStatusWhileTheyShowNoList) {
  ConnectPhone();
  const PbmgrEventRecord done{PBMGR_LIST_CONTACTS, 0};
  DeliverPhoneBook(WM_BT_PB_DONE_IND, &done);
  DeliverPhoneBook(WM_BT_PB_UNSUPPORTED_IND, nullptr);
  EXPECT_TRUE(Heard(WM_BT_PBSTATUS).empty());
  // The index file is looked at because the list is empty, so Contact.vcf would have no card to
  // show that the writing took place.
  EXPECT_NE(LocalFile("Contact.vct"), "") << "the list is written all the same";
}

}  // namespace
