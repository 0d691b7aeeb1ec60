// The call history over the stand-in phone, opened from the main window's menu, on the manual
// clock: the download as it opens, its pages and list keys, the names it shows, when it loads
// again, and dialling.
#include "list_screen_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kestrom::testing;

constexpr POINT kDialRecord{660, 328};
constexpr POINT kDialed{105, 125};
constexpr POINT kMissed{105, 185};
constexpr POINT kReceived{105, 245};
constexpr POINT kAll{105, 305};
constexpr POINT kUp{510, 110};
constexpr POINT kDown{510, 300};

std::vector<std::u16string> Entries(std::initializer_list<int> entries) {
  std::vector<std::u16string> numbers;
  for (int entry : entries) numbers.push_back(NumberOf(entry));
  return numbers;
}

class CallHistory : public ListScreenTest {
protected:
  // The phone with its calls connects and the history opens; it has loaded once the list shows.
  CBtCallRecdDlg* OpenLoaded(const std::string& header, const std::string& history, int count) {
    ConnectAndShow(header, history);
    CBtCallRecdDlg* screen = OpenHistory();
    EXPECT_TRUE(Handled(WM_BT_PB_DONE_IND));
    EXPECT_EQ(List(screen).Count(), count);
    return screen;
  }
  size_t Downloads() { return Logged("call PBMGR_StartDownload 8").size(); }
  // Back to the dial pad and into the history again.
  void Reopen() {
    TapAt(kMenuDial);
    OpenHistory();
  }
};

TEST_F(CallHistory, TheFirstOpeningDownloadsTheCallsCountingThemAndSaysWhyTheDownloadEnded) {
  // Five records a batch, and the phone takes its time after the first one.
  ConnectAndShow("download-pace = 600000\n", HistoryCards(13, 5, 4));
  g_BtSettings.u4Step = 5;
  CBtCallRecdDlg* screen = OpenHistory();
  EXPECT_TRUE(StatusShows(screen, u"Downloading"));
  EXPECT_EQ(Downloads(), 1u);
  ASSERT_TRUE(WaitFor([&] { return g_nHistoryFetched == 5; }));
  EXPECT_TRUE(CounterShows(screen, u"5"));

  Control("download-break");
  ASSERT_TRUE(Handled(WM_BT_PB_BREAK_IND));
  EXPECT_TRUE(StatusShows(screen, u"Download stopped"));
  // A history broken off is downloaded again at the next opening.
  Reopen();
  EXPECT_EQ(Downloads(), 2u);
  EXPECT_TRUE(StatusShows(screen, u"Downloading"));

  Control("download-fail");
  ASSERT_TRUE(Handled(WM_BT_PB_FAILED_IND));
  EXPECT_TRUE(StatusShows(screen, u"Download failed"));
}

TEST_F(CallHistory, ThirteenCallsShowInPagesOfSixAndTheListKeysShowTheirOwnLists) {
  // Received are 1-5, dialed 6-9, missed 10-13: the list of all calls holds them in that order.
  CBtCallRecdDlg* screen = OpenLoaded("", HistoryCards(13, 5, 4), 13);
  EXPECT_TRUE(PageShows(screen, kHistoryPlaces, Entries({1, 2, 3, 4, 5, 6}), 0));
  EXPECT_TRUE(PositionShows(screen, kHistoryPlaces, u"1/13"));
  EXPECT_TRUE(Shows(screen, kHistoryPlaces.name, u"Caller 01", CellLook()));

  const struct {
    const char* step;
    POINT tap;
    std::vector<std::u16string> shown;
    int selectedRow;
    const char16_t* position;
    bool beeps;
  } steps[] = {
      {"down", kDown, Entries({7, 8, 9, 10, 11, 12}), 0, u"7/13", true},
      {"row 2", {330, 207}, Entries({7, 8, 9, 10, 11, 12}), 2, u"9/13", true},
      {"down past the last call", kDown, Entries({13}), 0, u"13/13", true},
      {"down on the last page", kDown, Entries({13}), 0, u"13/13", true},
      {"row 0, selected", {330, 117}, Entries({13}), 0, u"13/13", false},
      {"row 1, below the last", {330, 162}, Entries({13}), 0, u"13/13", false},
      {"up", kUp, Entries({7, 8, 9, 10, 11, 12}), 0, u"7/13", true},
      {"received", kReceived, Entries({1, 2, 3, 4, 5}), 0, u"1/5", true},
      {"row 3", {330, 252}, Entries({1, 2, 3, 4, 5}), 3, u"4/5", true},
      {"received again", kReceived, Entries({1, 2, 3, 4, 5}), 3, u"4/5", true},
      {"dialed", kDialed, Entries({6, 7, 8, 9}), 0, u"1/4", true},
      {"missed", kMissed, Entries({10, 11, 12, 13}), 0, u"1/4", true},
      {"all", kAll, Entries({1, 2, 3, 4, 5, 6}), 0, u"1/13", true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const size_t beeps = Beeps();
    TapAt(s.tap);
    EXPECT_TRUE(PageShows(screen, kHistoryPlaces, s.shown, s.selectedRow));
    EXPECT_TRUE(PositionShows(screen, kHistoryPlaces, s.position));
    EXPECT_EQ(Beeps(), beeps + (s.beeps ? 1 : 0));
  }
}

TEST_F(CallHistory, ACallWithoutANameShowsTheNameOfItsContactOrNoName) {
  ConnectAndShow("", HistoryCards(2, 2, 0, false));
  AddContact(u"Anna Berg", u"5550001");
  CBtCallRecdDlg* screen = OpenHistory();
  ASSERT_TRUE(WaitFor([&] { return List(screen).Count() == 2; }));
  EXPECT_TRUE(Shows(screen, kHistoryPlaces.name, u"Anna Berg", CellLook()));
  EXPECT_TRUE(Shows(screen, {190, 95, 325, 140}, u"Anna Berg", CellLook(true)));
  EXPECT_TRUE(Shows(screen, {190, 140, 325, 185}, u"No name", CellLook()));
  TapRow(kHistoryPlaces, 1);
  EXPECT_TRUE(Shows(screen, kHistoryPlaces.name, u"No name", CellLook()));
  EXPECT_TRUE(Shows(screen, kHistoryPlaces.number, u"5550002", CellLook()));
}

TEST_F(CallHistory, ShownAgainTheLoadedHistoryShowsAtOnceAndIsDownloadedAgainWithoutItsFiles) {
  CBtCallRecdDlg* screen = OpenLoaded("", HistoryCards(3, 1, 1), 3);
  Reopen();
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_TRUE(PageShows(screen, kHistoryPlaces, Entries({1, 2, 3}), 0));

  for (const char* file : {"Incoming", "Outgoing", "Missed"})
    for (const char* kind : {".vcf", ".vct"})
      std::filesystem::remove(root.Path() / "ResidentFlash/config/Local" / (std::string(file) + kind));
  Reopen();
  EXPECT_EQ(Downloads(), 2u);
  ASSERT_TRUE(Handled(WM_BT_PB_DONE_IND, 2));
  EXPECT_TRUE(PageShows(screen, kHistoryPlaces, Entries({1, 2, 3}), 0));
}

// The local files are read before the load returns, and nothing tells the screen afterwards: it
// shows what they held at once rather than a download that never ends.
TEST_F(CallHistory, AHistoryReadBackFromItsFilesShowsOnceRead) {
  CBtCallRecdDlg* screen = OpenLoaded("", HistoryCards(3, 1, 1), 3);
  OnUi([] { GPBMgrContext::GetAllHistoryMgr()->RemoveAll(); });
  Reopen();
  EXPECT_EQ(Downloads(), 1u) << "read from the files";
  EXPECT_TRUE(PageShows(screen, kHistoryPlaces, Entries({1, 2, 3}), 0));
}

TEST_F(CallHistory, DialCallsTheShownNumberAndClosesButAnEmptyListDialsNothing) {
  // Two received calls and one dialed; none missed.
  CBtCallRecdDlg* screen = OpenLoaded("outgoing = wait\n", HistoryCards(3, 2, 1), 3);
  TapRow(kHistoryPlaces, 1);
  TapAt(kDialRecord);
  const std::vector<std::string> dialled = Logged("call HFP_Dial ");
  ASSERT_EQ(dialled.size(), 1u);
  EXPECT_NE(dialled[0].find("HFP_Dial \"5550002\""), std::string::npos) << dialled[0];
  EXPECT_FALSE(Shown(screen));
  ASSERT_TRUE(WaitForState(CALL_STATE_OUTGOING));

  // The history was open when the call began: it opens again as the call ends, with the call.
  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  ASSERT_TRUE(WaitFor([&] { return screen->IsWindowVisible() && List(screen).Count() == 4; }));

  TapAt(kMissed);
  btsim::ClearLog();
  TapAt(kDialRecord);
  EXPECT_TRUE(Logged("call HFP_").empty()) << "no missed call to dial";
  EXPECT_TRUE(Shown(screen));
}

}  // namespace
