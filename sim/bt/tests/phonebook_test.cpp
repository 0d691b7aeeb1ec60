// The phone-book download: batches of the indication step before done, break or failure; the
// records in the stack's format; continuing from the pause file; phones without the service.
#include "hu/text.h"
#include "stand_in_fixture.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace btsim::testing {
namespace {

using PhoneBookTest = StackTest;

// The tests look for this file at ResidentFlash/config/btpausefile.ini under m_root, so a change
// of path here must be made there too.
const char16_t kPauseFile[] = u"\\ResidentFlash\\config\\btpausefile.ini";

// The events of a download up to its end: the counts of its record batches, then the end.
std::pair<std::vector<uint32_t>, Event> Download(const std::function<Event()>& next) {
  // The fixture's Next is protected, so each test passes it in as a lambda. The loop ends at the
  // first event that is not a record batch. That includes the empty event, code 0, which Next
  // returns on a timeout, so a silent stack cannot keep it looping.
  std::vector<uint32_t> batches;
  for (;;) {
    Event event = next();
    if (event.code != BT_IND_PBMGR_RECORDS) return {batches, event};
    const auto record = event.As<PbmgrEventRecord>();
    EXPECT_EQ(record.u4ListMask, PBMGR_LIST_CONTACTS);
    batches.push_back(record.u4Count);
  }
}

TEST_F(PhoneBookTest, ContactsComeInBatchesThenDoneAndAreServedAsRecords) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_SetIndStep(10), BT_STATUS_OK);
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  auto [batches, end] = Download([this] { return Next(); });
  // Each batch reports the running total, not its own size: 25 contacts at a step of 10 give 10,
  // 20 and then a short last batch at 25.
  EXPECT_EQ(batches, (std::vector<uint32_t>{10, 20, 25}));
  EXPECT_EQ(end.code, BT_IND_PBMGR_DONE);
  EXPECT_EQ(end.As<PbmgrEventRecord>().u4Count, 25u);
  EXPECT_EQ(PBMGR_IsInDownloading(), 0u);

  PbmgrRecord* records[30];
  // The array starts with a pointer that is neither null nor real, so a slot the stack sets to
  // null can be told from one it never touches.
  std::fill(std::begin(records), std::end(records), reinterpret_cast<PbmgrRecord*>(1));
  // Six records are asked for from index 21, but the list ends at 25, so five come back.
  ASSERT_EQ(PBMGR_GetRecord(PBMGR_LIST_CONTACTS, 21, 6, records), 5u);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(records[i], nullptr);
    // Indexes count from 1. Record 21 comes from the card "N:Person;Number 21", whose given name
    // is put before the family name.
    EXPECT_EQ(records[i]->u4Index, uint32_t(21 + i));
    EXPECT_EQ(hu::ToUtf8(records[i]->pszName), "Number " + std::to_string(21 + i) + " Person");
    EXPECT_EQ(hu::ToUtf8(records[i]->pszNumber), "55500" + std::to_string(21 + i));
    EXPECT_EQ(records[i]->u4NameKind, PBMGR_NAME_STRUCTURED);
    EXPECT_EQ(records[i]->u4HistoryType, 0u);
  }
  EXPECT_EQ(records[5], nullptr);                            // past the list
  EXPECT_EQ(records[6], reinterpret_cast<PbmgrRecord*>(1));  // not asked for: untouched

  // The records handed out are the stack's: the next request reuses them.
  PbmgrRecord* kept = records[0];
  ASSERT_EQ(PBMGR_GetRecord(PBMGR_LIST_CONTACTS, 3, 1, records), 1u);
  // The request for record 3 reuses the storage that held record 21, so the old pointer no longer
  // reads as 21. A caller must copy what it needs before it asks again.
  EXPECT_NE(kept->u4Index, 21u);
}

TEST_F(PhoneBookTest, CombinedHistoryKeepsEachKindToItsMaximum) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_SetDownloadMaxCnt(PBMGR_LIST_RECEIVED, 1), BT_STATUS_OK);
  ASSERT_EQ(PBMGR_SetDownloadMaxCnt(PBMGR_LIST_MISSED, 10), BT_STATUS_OK);
  EXPECT_EQ(PBMGR_SetDownloadMaxCnt(3, 10), BT_STATUS_BAD_ARGUMENT);
  ASSERT_EQ(PBMGR_SetIndStep(1), BT_STATUS_OK);
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_ALL_HISTORY), BT_STATUS_OK);
  // The scenario's history has five cards: received, missed, dialed, received and one without a
  // kind. A maximum of one received call drops the second of those, and a step of 1 announces each
  // of the four left.
  for (uint32_t count = 1; count <= 4; ++count)
    EXPECT_EQ(Expect(BT_IND_PBMGR_RECORDS).As<PbmgrEventRecord>().u4Count, count);
  const auto done = Expect(BT_IND_PBMGR_DONE).As<PbmgrEventRecord>();
  EXPECT_EQ(done.u4ListMask, PBMGR_LIST_ALL_HISTORY);
  EXPECT_EQ(done.u4Count, 4u);

  PbmgrRecord* records[4];
  ASSERT_EQ(PBMGR_GetRecord(PBMGR_LIST_ALL_HISTORY, 1, 4, records), 4u);
  const std::pair<const char*, uint32_t> expected[] = {{"Ada", PBMGR_HISTORY_RECEIVED},
                                                       {"Bo", PBMGR_HISTORY_MISSED},
                                                       {"Cy", PBMGR_HISTORY_DIALED},
                                                       {"Ed", PBMGR_HISTORY_OTHER}};  // Di was a second received call
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hu::ToUtf8(records[i]->pszName), expected[i].first);
    EXPECT_EQ(records[i]->u4HistoryType, expected[i].second);
  }
  EXPECT_EQ(PBMGR_GetRecord(PBMGR_LIST_CONTACTS, 1, 4, records), 0u);  // not the list that was downloaded
  EXPECT_EQ(records[0], nullptr);
}

TEST_F(PhoneBookTest, ABreakLeavesThePausePointAndTheDownloadContinuesFromIt) {
  ASSERT_TRUE(Start());
  // The pause file is written into this folder, so it is made before the download that breaks.
  std::filesystem::create_directories(m_root.Path() / "ResidentFlash" / "config");
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_SetPauseFileName(kPauseFile), BT_STATUS_OK);
  ASSERT_EQ(PBMGR_SetIndStep(5), BT_STATUS_OK);
  Ctl("download-break 12");
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  auto [batches, end] = Download([this] { return Next(); });
  // The break after 12 falls between two steps. The two records past 10 are still announced, as a
  // batch of 12, before the break event.
  EXPECT_EQ(batches, (std::vector<uint32_t>{5, 10, 12}));
  EXPECT_EQ(end.code, BT_IND_PBMGR_BREAK);
  EXPECT_EQ(end.As<PbmgrEventRecord>().u4Count, 12u);
  // List=64 is the value of PBMGR_LIST_CONTACTS, and Count=12 is how many records had arrived, so
  // the download goes on with record 13.
  EXPECT_EQ(m_root.Read("ResidentFlash/config/btpausefile.ini"),
            "[Download]\r\nDevice=5C:F3:70:12:34:56\r\nList=64\r\nCount=12\r\n");

  ASSERT_EQ(PBMGR_ContinueDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  std::tie(batches, end) = Download([this] { return Next(); });
  // The totals go on from the pause point, with steps counted from 12 and not from multiples of
  // five: 17, 22, then the end of the list at 25.
  EXPECT_EQ(batches, (std::vector<uint32_t>{17, 22, 25}));
  EXPECT_EQ(end.code, BT_IND_PBMGR_DONE);
  PbmgrRecord* record = nullptr;
  // Record 13 is the first one fetched after the break, so its number shows that nothing was
  // skipped or repeated where the two parts meet.
  ASSERT_EQ(PBMGR_GetRecord(PBMGR_LIST_CONTACTS, 13, 1, &record), 1u);
  EXPECT_EQ(hu::ToUtf8(record->pszNumber), "5550013");
  // A download that reaches its end removes the pause file, so a finished list leaves no point to
  // continue from.
  EXPECT_FALSE(std::filesystem::exists(m_root.Path() / "ResidentFlash/config/btpausefile.ini"));
}

// Only a regular file is a pause file. A FIFO at its place is left as it is, never opened for
// writing, which would hold the stack's one thread (and every call with it) until someone read it.
TEST_F(PhoneBookTest, AFifoAtThePauseFilesPlaceNeitherStopsTheStackNorIsWrittenInto) {
  ASSERT_TRUE(Start());
  const std::filesystem::path fifo = m_root.Path() / "ResidentFlash/config/btpausefile.ini";
  std::filesystem::create_directories(fifo.parent_path());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_SetPauseFileName(kPauseFile), BT_STATUS_OK);
  ASSERT_EQ(PBMGR_SetIndStep(5), BT_STATUS_OK);
  Ctl("download-break 12");
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  EXPECT_EQ(Download([this] { return Next(); }).second.code, BT_IND_PBMGR_BREAK);

  // A call must still get through. If the stack's thread were held by the FIFO, no event would
  // come and Expect would fail at its deadline.
  Ctl("ring 5559876");
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_INCOMING, "5559876"}});
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  ASSERT_TRUE(std::filesystem::is_fifo(fifo)) << "left in its place";
  // A plain open for reading would wait for a writer. With O_NONBLOCK it returns at once, and the
  // read gives 0 when no writer has the FIFO open.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  char byte = 0;
  EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written into it";
  close(reader);

  // With no pause point to read, the download starts over.
  ASSERT_EQ(PBMGR_ContinueDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  // Starting over is told by the first total: 5, where continuing from 12 would have given 17.
  EXPECT_EQ(Download([this] { return Next(); }).first.front(), 5u);
}

TEST_F(PhoneBookTest, FailureStopAndLinkLossEndTheDownload) {
  // A pace of a minute between batches holds the download after its first one.
  ASSERT_TRUE(Start(PhoneScenario("download-pace = 60000")));
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_SetIndStep(10), BT_STATUS_OK);

  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  Expect(BT_IND_PBMGR_RECORDS);
  EXPECT_EQ(PBMGR_IsInDownloading(), 1u);
  Ctl("download-fail");
  // The failure still reports the ten records that had arrived by then.
  EXPECT_EQ(Expect(BT_IND_PBMGR_FAILED).As<PbmgrEventRecord>().u4Count, 10u);
  // Without a count the line ends the running download, and the failure above has already ended
  // that one.
  EXPECT_EQ(btsim::Control("download-break"), "error: no download runs (give AFTER to end the next one)");

  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  Expect(BT_IND_PBMGR_RECORDS);
  ASSERT_EQ(PBMGR_StopDownload(), BT_STATUS_OK);
  // A stop asked for by the program ends with the same event as a break from the phone.
  Expect(BT_IND_PBMGR_BREAK);
  EXPECT_EQ(PBMGR_IsInDownloading(), 0u);

  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  Expect(BT_IND_PBMGR_RECORDS);
  Ctl("disconnect hfp");
  // On a lost link the download ends first and the disconnect is told after it. Expect takes
  // events strictly in order, so swapping these two lines would fail.
  Expect(BT_IND_PBMGR_BREAK);
  Expect(BT_IND_HFP_DISCONNECT);
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_NOT_CONNECTED);
  // The refusal comes twice, as the return value and as an event with the same status. It has to
  // be named here because Expect otherwise wants BT_STATUS_OK.
  Expect(BT_IND_PBMGR_FAILED, BT_STATUS_NOT_CONNECTED);
}

TEST_F(PhoneBookTest, PhoneWithoutTheServiceOrWithNothingStored) {
  ASSERT_TRUE(Start(PhoneScenario("phonebook = no")));
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_CONTACTS), BT_STATUS_OK);
  // The request itself is accepted; that the phone lacks the service is told only by this event,
  // which carries no data.
  EXPECT_FALSE(Expect(BT_IND_PBMGR_UNSUPPORTED).hasData);
  EXPECT_EQ(PBMGR_StartDownload(5), BT_STATUS_BAD_ARGUMENT);
  // Shows that the refused list posted no event: the fence's own two events must be the next to
  // arrive.
  Fence();
  // A running stack refuses a second BM_Init, so it must be stopped before the next Start.
  Stop();

  ASSERT_TRUE(Start("name = Empty\naddress = 5C:F3:70:12:34:56\nprofiles = hfp\nphonebook = yes\npaired = yes\n"));
  ConnectHandsFree();
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_MISSED), BT_STATUS_OK);
  const auto done = Expect(BT_IND_PBMGR_DONE).As<PbmgrEventRecord>();  // no batch at all
  EXPECT_EQ(done.u4ListMask, PBMGR_LIST_MISSED);
  EXPECT_EQ(done.u4Count, 0u);
}

TEST_F(PhoneBookTest, CallsEndUpInThePhonesHistory) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  // Contact 7 has this number, which is how the missed call gets the name "Number 7 Person" below.
  Ctl("ring 5550007");  // a contact's number, never answered
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  Ctl("remote-hangup");
  Expect(BT_IND_HFP_CALL_STATE);
  // The scenario has no [missed] section, since its missed call Bo stands in [history], so record
  // 1 of this list can only be the call just made.
  ASSERT_EQ(PBMGR_StartDownload(PBMGR_LIST_MISSED), BT_STATUS_OK);
  Expect(BT_IND_PBMGR_RECORDS);
  Expect(BT_IND_PBMGR_DONE);
  PbmgrRecord* record = nullptr;
  ASSERT_EQ(PBMGR_GetRecord(PBMGR_LIST_MISSED, 1, 1, &record), 1u);
  EXPECT_EQ(hu::ToUtf8(record->pszName), "Number 7 Person");
  EXPECT_EQ(hu::ToUtf8(record->pszNumber), "5550007");
  EXPECT_EQ(record->u4HistoryType, PBMGR_HISTORY_MISSED);
}

}  // namespace
}  // namespace btsim::testing
