/*
 * Tests the record managers in memory, without files. The first part uses managers of its own to
 * check the lookup by number, the index rules and how the selection moves when records come and
 * go. The ContextTest part works on the shared managers that GPBMgrContext hands out, where the
 * combined history shows the received, dialed and missed lists as one and Load passes the work to
 * a host object. Because those managers are shared, the fixture must empty them and clear the
 * loader around each test.
 */
#include "bt/include/GPBMgr.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using pbtest::Text;

// u4Key chooses which number field is filled. The record is returned so that tests can compare
// addresses, which tells apart records with equal content.
GPBRecord* AddContact(GPBMgrCommon& mgr, const char16_t* pszName, uint32_t u4Key, const char16_t* pszNumber) {
  GPBRecord* pRecord = mgr.NewRecord(0);
  if (pszName) pRecord->AddField(PB_FIELD_NAME, pszName);
  pRecord->AddField(u4Key, pszNumber);
  return pRecord;
}

void Fill(GPBMgrCommon& mgr, int count) {
  for (int i = 0; i < count; ++i) mgr.NewRecord(0);
}

// A lookup needs the whole number: neither 222 nor 22222 finds 2222. The first record with the
// number decides, so the nameless 4444 gives null and Dan behind it is not tried.
TEST(FindByNumber, MatchesCellHomeWorkAndFaxOfNamedContacts) {
  GPBMgrContact mgr;
  GPBRecord* pAnn = AddContact(mgr, u"Ann", PB_FIELD_CELL, u"1111");
  GPBRecord* pBob = AddContact(mgr, u"Bob", PB_FIELD_WORK, u"2222");
  GPBRecord* pCid = AddContact(mgr, u"Cid", PB_FIELD_FAX, u"3333");
  AddContact(mgr, nullptr, PB_FIELD_HOME, u"4444");
  AddContact(mgr, u"Dan", PB_FIELD_HOME, u"4444");  // behind a nameless match
  AddContact(mgr, u"Eve", PB_FIELD_CELL, u"123");
  pAnn->AddField(PB_FIELD_HOME, u"5555");

  const std::pair<const char16_t*, GPBRecord*> cases[] = {
      {u"1111", pAnn},    {u"5555", pAnn},     {u"2222", pBob}, {u"3333", pCid},
      {u"4444", nullptr},  // the first match has no name
      {u"123", nullptr},   // three characters are never looked up
      {u"222", nullptr},  {u"22222", nullptr}, {u"", nullptr},  {nullptr, nullptr},
  };
  for (const auto& [pszNumber, pExpected] : cases) {
    EXPECT_EQ(mgr.FindByNumber(pszNumber), pExpected) << Text(pszNumber).size();
  }
}

TEST(ManagerList, IndexesOutsideTheListChangeNothing) {
  GPBMgrMissed mgr;
  Fill(mgr, 3);
  EXPECT_EQ(mgr.GetAt(-1), nullptr);
  EXPECT_EQ(mgr.GetAt(3), nullptr);
  EXPECT_NE(mgr.GetAt(2), nullptr);
  EXPECT_EQ(mgr.SetCurSel(1), 0u);
  EXPECT_EQ(mgr.SetCurSel(3), 1u);
  // -1 is the one negative index allowed and clears the selection. A refused index leaves the
  // selection as it was, here 1.
  EXPECT_EQ(mgr.SetCurSel(-2), 1u);
  EXPECT_EQ(mgr.GetCurSel(), 1);
  EXPECT_EQ(mgr.SetCurSel(-1), 0u);
  EXPECT_EQ(mgr.GetCurSel(), -1);
  EXPECT_EQ(mgr.RemoveAt(-1), 1u);
  EXPECT_EQ(mgr.RemoveAt(3), 1u);
  GPBRecord foreign;
  EXPECT_EQ(mgr.Remove(&foreign), 1u);
  EXPECT_EQ(mgr.Remove(nullptr), 1u);
  EXPECT_EQ(mgr.GetCount(), 3u);
}

// A record added at the head moves the others up by one, and the selection moves with them: 3
// becomes 4. With the last of the ten selected the index stays 9 and now names the record that was
// at 8, so that case is left out of the comparison of records. No selection stays none, and adding
// at the end changes nothing.
TEST(ManagerList, NewRecordAtTheHeadKeepsTheSelectedRecordSelected) {
  struct Case {
    int32_t selected;
    int32_t afterHead;
  } cases[] = {{3, 4}, {9, 9}, {-1, -1}, {0, 1}};
  for (const Case& c : cases) {
    GPBMgrContact mgr;
    Fill(mgr, 10);
    mgr.SetCurSel(c.selected);
    GPBRecord* pSelected = mgr.GetAt(c.selected);
    GPBRecord* pNew = mgr.NewRecord(1);
    EXPECT_EQ(mgr.GetAt(0), pNew);
    EXPECT_EQ(mgr.GetCurSel(), c.afterHead) << c.selected;
    if (c.selected != 9 && c.selected != -1) { EXPECT_EQ(mgr.GetAt(mgr.GetCurSel()), pSelected); }
    mgr.NewRecord(0);
    EXPECT_EQ(mgr.GetCurSel(), c.afterHead);
  }
}

TEST(ManagerList, RemovingRecords) {
  GPBMgrContact mgr;
  Fill(mgr, 4);
  GPBRecord* pThird = mgr.GetAt(2);
  mgr.SetCurSel(1);
  EXPECT_EQ(mgr.RemoveAt(1), 0u);
  EXPECT_EQ(mgr.GetCurSel(), 1);  // the index stays; it now names the next record
  EXPECT_EQ(mgr.GetAt(1), pThird);
  EXPECT_EQ(mgr.Remove(pThird), 0u);
  EXPECT_EQ(mgr.GetCount(), 2u);
  EXPECT_EQ(mgr.RemoveAll(), 0u);
  EXPECT_EQ(mgr.GetCount(), 0u);
  EXPECT_EQ(mgr.GetCurSel(), -1);
}

// The context's managers live for the whole program; each test starts them empty.
class ContextTest : public ::testing::Test {
protected:
  // RemoveAll is followed by ResetState so that no loaded state passes from one test to the next.
  // TearDown runs this too, which drops the pointer to a host that lived on the stack of the test
  // body.
  void SetUp() override {
    for (E_PB_TYPE eType : {E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED, E_PB_CONTACT, E_PB_ALL_HISTORY}) {
      GPBMgrCommon* pMgr = GPBMgrContext::GetMGRCommon(eType);
      pMgr->RemoveAll();
      pMgr->ResetState();
    }
    GPBMgrContext::SetLoaderMode(PB_LOADER_NONE);
    GPBMgrContext::SetLoaderHost(nullptr);
  }
  void TearDown() override { SetUp(); }

  GPBMgrCommon& Received() { return *GPBMgrContext::GetAccepedMgr(); }
  GPBMgrCommon& Dialed() { return *GPBMgrContext::GetDialoutMgr(); }
  GPBMgrCommon& Missed() { return *GPBMgrContext::GetMissedMgr(); }
  GPBMgrCommon& All() { return *GPBMgrContext::GetAllHistoryMgr(); }
};

TEST_F(ContextTest, HandsOutOneManagerPerList) {
  EXPECT_EQ(GPBMgrContext::GetMGRCommon(E_PB_NONE), nullptr);
  EXPECT_EQ(GPBMgrContext::GetMGRCommon(static_cast<E_PB_TYPE>(6)), nullptr);
  const std::pair<E_PB_TYPE, GPBMgrCommon*> cases[] = {{E_PB_ALL_HISTORY, &All()},
                                                       {E_PB_RECEIVED, &Received()},
                                                       {E_PB_DIALED, &Dialed()},
                                                       {E_PB_MISSED, &Missed()},
                                                       {E_PB_CONTACT, GPBMgrContext::GetContactMgr()}};
  for (const auto& [eType, pMgr] : cases) {
    EXPECT_EQ(GPBMgrContext::GetMGRCommon(eType), pMgr);
    EXPECT_EQ(pMgr->GetType(), eType);
  }
}

// The combined list gives out the very records of the three lists: index 0 and 1 are received, 2
// is dialed, 3 to 5 are missed.
TEST_F(ContextTest, CombinedListIsReceivedThenDialedThenMissed) {
  Fill(Received(), 2);
  Fill(Dialed(), 1);
  Fill(Missed(), 3);
  GPBRecord* expected[] = {Received().GetAt(0), Received().GetAt(1), Dialed().GetAt(0),
                           Missed().GetAt(0),   Missed().GetAt(1),   Missed().GetAt(2)};
  EXPECT_EQ(All().GetCount(), 6u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(All().GetAt(i), expected[i]) << i;
  EXPECT_EQ(All().GetAt(6), nullptr);
  EXPECT_EQ(All().GetAt(-1), nullptr);

  EXPECT_EQ(All().SetCurSel(5), 0u);
  EXPECT_EQ(All().SetCurSel(6), 1u);
  EXPECT_EQ(All().GetCurSel(), 5);

  // Single records are not taken out through the combined list: RemoveAt answers 0, Remove answers
  // 1, and the count stays 6. RemoveAll does reach the three lists.
  EXPECT_EQ(All().RemoveAt(0), 0u);
  EXPECT_EQ(All().Remove(expected[0]), 1u);
  EXPECT_EQ(All().GetCount(), 6u);

  All().RemoveAll();
  EXPECT_EQ(Received().GetCount() + Dialed().GetCount() + Missed().GetCount(), 0u);
}

// The missed call is added first, yet the dialed one is found, so the order of the lists decides
// and not the order of adding.
TEST_F(ContextTest, CombinedListFindsInReceivedDialedMissedOrder) {
  AddContact(Missed(), u"M", PB_FIELD_CELL, u"7777");
  GPBRecord* pDialed = AddContact(Dialed(), u"D", PB_FIELD_CELL, u"7777");
  EXPECT_EQ(All().FindByNumber(u"7777"), pDialed);
  EXPECT_EQ(All().FindByNumber(u"777"), nullptr);
}

// Only PB_STATE_LOADED is passed on to the three lists; a failed load stays with the combined one.
TEST_F(ContextTest, LoadedStateOfTheCombinedListReachesTheThree) {
  All().SetState(PB_STATE_LOAD_FAILED);
  EXPECT_EQ(All().GetState(), PB_STATE_LOAD_FAILED);
  for (GPBMgrCommon* pMgr : {&Received(), &Dialed(), &Missed()}) EXPECT_EQ(pMgr->GetState(), PB_STATE_NONE);
  All().SetState(PB_STATE_LOADED);
  for (GPBMgrCommon* pMgr : {&Received(), &Dialed(), &Missed(), &All()}) EXPECT_EQ(pMgr->GetState(), PB_STATE_LOADED);
}

class RecordingHost : public GPBLoaderHost {
public:
  void LoadList(uint32_t u4Mode, E_PB_TYPE eList) override { calls.emplace_back(u4Mode, eList); }
  std::vector<std::pair<uint32_t, E_PB_TYPE>> calls;
};

// Load empties the list even when the mode is PB_LOADER_NONE and no loader is asked. The combined
// list empties its three lists but sends one request under its own type, not three. The mode that
// counts is the one set when Load is called.
TEST_F(ContextTest, LoadEmptiesTheListThenAsksTheLoaderOfTheMode) {
  RecordingHost host;
  GPBMgrContext::SetLoaderHost(&host);
  Fill(*GPBMgrContext::GetContactMgr(), 2);
  Fill(Missed(), 2);

  EXPECT_EQ(GPBMgrContext::GetContactMgr()->Load(), 0u);  // mode 0: nothing
  EXPECT_EQ(GPBMgrContext::GetContactMgr()->GetCount(), 0u);
  EXPECT_TRUE(host.calls.empty());

  GPBMgrContext::SetLoaderMode(PB_LOADER_LOCAL);
  All().Load();
  EXPECT_EQ(Missed().GetCount(), 0u);
  GPBMgrContext::SetLoaderMode(PB_LOADER_BOOT);
  Received().Load();
  const std::vector<std::pair<uint32_t, E_PB_TYPE>> expected = {{PB_LOADER_LOCAL, E_PB_ALL_HISTORY},
                                                                {PB_LOADER_BOOT, E_PB_RECEIVED}};
  EXPECT_EQ(host.calls, expected);
}

TEST_F(ContextTest, FindContactByNumber) {
  GPBRecord* pAnn = AddContact(*GPBMgrContext::GetContactMgr(), u"Ann", PB_FIELD_CELL, u"0123456");
  EXPECT_EQ(FindContactByNumber(u"0123456"), pAnn);
  EXPECT_EQ(FindContactByNumber(nullptr), nullptr);
}

TEST(ContextCreation, ThreadsAskingTogetherGetTheSameManagers) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::vector<std::pair<GPBMgrCommon*, GPBMgrCommon*>> seen(8);
  for (size_t i = 0; i < seen.size(); ++i) {
    // i is captured by value because the loop goes on changing it. seen has its full size
    // beforehand and each thread writes only its own element, so no lock is needed; the results
    // are read after the joins.
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = {GPBMgrContext::GetAllHistoryMgr(), GPBMgrContext::GetMissedMgr()};
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (const auto& pair : seen) EXPECT_EQ(pair, seen[0]);
  EXPECT_NE(seen[0].first, nullptr);
}

}  // namespace
