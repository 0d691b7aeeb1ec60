// The phone book over the stand-in phone, opened from the main window's menu, on the manual clock:
// its pages and panel, dialling, the questions before Delete and Download, the download's count
// and outcome, and a phone of 600 contacts.
#include "list_screen_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kestrom::testing;
using bttest::ContactCards;

constexpr POINT kDial{660, 328};
constexpr POINT kRefresh{105, 125};
constexpr POINT kDelete{105, 185};
constexpr POINT kContinue{105, 245};
constexpr POINT kStop{105, 305};
constexpr POINT kUp{510, 110};
constexpr POINT kDown{510, 300};
constexpr RECT kQuestionRect{190, 330, 360, 385};
constexpr RECT kEmptyRect{180, 200, 400, 240};
constexpr RECT kDownloadRect{170, 200, 400, 240};

std::vector<std::u16string> Numbers(int first, int count) {
  std::vector<std::u16string> numbers;
  for (int i = first; i < first + count; ++i) numbers.push_back(NumberOf(i));
  return numbers;
}

class PhoneBook : public ListScreenTest {
protected:
  // The phone with its contacts connects; the phone book opens, empty, and its Download key
  // fetches them.
  CBtPhoneBookDlg* OpenDownloaded(const std::string& header, const std::string& contacts) {
    ConnectAndShow(header, "[contacts]\n" + contacts);
    CBtPhoneBookDlg* book = OpenPhoneBook();
    TapAt(kRefresh);
    EXPECT_TRUE(Handled(WM_BT_PB_DONE_IND));
    return book;
  }
  bool QuestionShows(CBtPhoneBookDlg* book, const char16_t* text) {
    return Shows(book, kQuestionRect, text, {Align::Left, &g_fontName});
  }
  size_t Downloads() { return Logged("call PBMGR_StartDownload 64").size(); }
  bool ContactFilesThere() {
    return std::filesystem::exists(root.Path() / "ResidentFlash/config/Local/Contact.vcf") &&
           std::filesystem::exists(root.Path() / "ResidentFlash/config/Local/Contact.vct");
  }
};

TEST_F(PhoneBook, TwelveContactsShowInPagesOfFiveAndATapSelectsOnlyAnotherContact) {
  ConnectAndShow("", "[contacts]\n" + ContactCards(12));
  CBtPhoneBookDlg* book = OpenPhoneBook();
  ASSERT_TRUE(Shown(book));
  EXPECT_TRUE(Shows(book, kEmptyRect, u"当前无记录", StatusLook())) << "nothing downloaded yet";
  TapAt(kRefresh);
  ASSERT_TRUE(WaitFor([&] { return List(book).Count() == 12; }));
  EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(1, 5), 0));
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"1/12"));
  EXPECT_TRUE(Shows(book, kBookPlaces.name, u"Contact 01", CellLook()));

  const struct {
    const char* step;
    POINT tap;
    int firstShown, shownCount, selectedRow;
    const char16_t* position;
    const char16_t* panelName;
    bool beeps;
  } steps[] = {
      {"row 2", {325, 207}, 1, 5, 2, u"3/12", u"Contact 03", true},
      {"row 2 again", {325, 207}, 1, 5, 2, u"3/12", u"Contact 03", false},
      {"down", kDown, 6, 5, 2, u"8/12", u"Contact 08", true},
      {"down past the last contact", kDown, 11, 2, 0, u"11/12", u"Contact 11", true},
      {"row 2 below the last", {325, 207}, 11, 2, 0, u"11/12", u"Contact 11", false},
      {"down on the last page", kDown, 11, 2, 0, u"11/12", u"Contact 11", true},
      {"up", kUp, 6, 5, 0, u"6/12", u"Contact 06", true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const size_t beeps = Beeps();
    TapAt(s.tap);
    EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(s.firstShown, s.shownCount), s.selectedRow));
    EXPECT_TRUE(PositionShows(book, kBookPlaces, s.position));
    EXPECT_TRUE(Shows(book, kBookPlaces.name, s.panelName, CellLook()));
    // A key beeps whether or not it changes the page; a row only when it selects.
    EXPECT_EQ(Beeps(), beeps + (s.beeps ? 1 : 0));
  }
}

TEST_F(PhoneBook, ABlankNameShowsNoNameAndTheMenuBarLeavesForTheOtherScreens) {
  ConnectAndShow("");
  AddContact(u"   ", u"5550001");
  AddContact(u"Q", u"5550002");
  CBtPhoneBookDlg* book = OpenPhoneBook();
  EXPECT_TRUE(Shows(book, kBookPlaces.name, u"No name", CellLook()));
  EXPECT_TRUE(Shows(book, {185, 95, 320, 140}, u"No name", CellLook(true)));
  TapRow(kBookPlaces, 1);
  EXPECT_TRUE(Shows(book, kBookPlaces.name, u"Q", CellLook()));
  EXPECT_TRUE(Shows(book, {185, 140, 320, 185}, u"Q", CellLook(true)));

  // Its own entry is held down and takes no touch; another one opens its screen.
  TapAt(kMenuContacts);
  EXPECT_TRUE(Shown(book));
  TapAt(kMenuHistory);
  EXPECT_FALSE(Shown(book));
  EXPECT_TRUE(Shown(Probe().CallHistory()));
  TapAt(kMenuContacts);
  EXPECT_TRUE(Shown(book));
  EXPECT_FALSE(Shown(Probe().CallHistory()));
  TapAt(kMenuDial);
  EXPECT_FALSE(Shown(book));
  EXPECT_TRUE(Visible());

  // The main window takes touches again once it has painted what the screen's closing uncovered
  // of it; the title bar's home key leads back to the dial pad too, with no sub-screen current.
  TapAt(kMenuContacts);
  ASSERT_TRUE(Shown(book));
  TapAt(kHomeKey);
  EXPECT_FALSE(Shown(book));
  EXPECT_EQ(Probe().CurScreen(), KESTROM_SCREEN_NONE);
}

// A number too long for its cell ends in an ellipsis at the cell's right edge, past the list's
// own area: the next page's shorter number in that row leaves none of it behind.
TEST_F(PhoneBook, AnEllipsisAtTheNumberCellsEdgeGoesWhenTheNextPageDrawsTheRow) {
  ConnectAndShow("");
  AddContact(u"Far Away", u"+4955512345678901234567890123");
  for (int i = 1; i <= 5; ++i) AddContact(u"Near", NumberOf(i).c_str());
  CBtPhoneBookDlg* book = OpenPhoneBook();
  const RECT pastTheList{460, 95, 465, 140};
  ASSERT_FALSE(Shows(book, pastTheList, u"", CellLook())) << "the long number's ellipsis reaches past x 460";

  TapAt(kDown);
  EXPECT_TRUE(PageShows(book, kBookPlaces, {NumberOf(5)}, 0));
  EXPECT_TRUE(Shows(book, pastTheList, u"", CellLook())) << "nothing of the ellipsis is left";
}

// The numbers of a phone's cards are as people type them; the stack is given only what it dials.
TEST_F(PhoneBook, DialTakesTheCellThenHomeThenWorkNumberAndAFaxNumberKeepsTheScreen) {
  ConnectAndShow("outgoing = wait\n");
  const struct {
    const char* name;
    uint32_t field;
    const char16_t* number;
    const char* dialled;  // nullptr: nothing
    bool closes;
  } cases[] = {
      {"cell", PB_FIELD_CELL, u"+1 (555) 123-4567", "+15551234567", true},
      {"home", PB_FIELD_HOME, u"555-0102", "5550102", true},
      {"work with pauses", PB_FIELD_WORK, u"555 0103, 12 p 4w#", "5550103,12p4w#", true},
      {"fax", PB_FIELD_FAX, u"5550104", "5550104", false},
      {"nothing a phone dials", PB_FIELD_CELL, u"n/a", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnUi([&] {
      GPBMgrCommon* contacts = GPBMgrContext::GetContactMgr();
      contacts->RemoveAll();
      GPBRecord* record = contacts->NewRecord(0);
      record->AddField(PB_FIELD_NAME, u"Someone");
      record->AddField(c.field, c.number);
    });
    CBtPhoneBookDlg* book = OpenPhoneBook();
    btsim::ClearLog();
    TapAt(kDial);
    const std::vector<std::string> dialled = Logged("call HFP_Dial ");
    if (c.dialled) {
      ASSERT_EQ(dialled.size(), 1u);
      EXPECT_NE(dialled[0].find(std::string("HFP_Dial \"") + c.dialled + "\""), std::string::npos) << dialled[0];
    } else {
      EXPECT_TRUE(dialled.empty());
      EXPECT_TRUE(Logged("call HFP_ReDial").empty()) << "nothing to dial is no redial";
    }
    EXPECT_EQ(Shown(book), !c.closes);
    if (c.dialled && std::string(c.dialled).find_first_of(",pw") == std::string::npos) {
      ASSERT_TRUE(WaitForState(CALL_STATE_OUTGOING));
      // During the call the key dials nothing.
      OpenPhoneBook();
      btsim::ClearLog();
      TapAt(kDial);
      EXPECT_TRUE(Logged("call HFP_Dial").empty());
      Control("remote-hangup");
      ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
    }
  }

  // An empty phone book has nothing to dial.
  OnUi([] { GPBMgrContext::GetContactMgr()->RemoveAll(); });
  CBtPhoneBookDlg* book = OpenPhoneBook();
  btsim::ClearLog();
  TapAt(kDial);
  EXPECT_TRUE(Logged("call HFP_").empty());
  EXPECT_TRUE(Shown(book));
}

TEST_F(PhoneBook, DeleteActsOnlyOnASecondPressWithinSixSeconds) {
  CBtPhoneBookDlg* book = OpenDownloaded("", ContactCards(3));
  ASSERT_TRUE(ContactFilesThere());

  // Asked, and let go: the question goes after six seconds, and the next press asks again.
  TapAt(kDelete);
  EXPECT_TRUE(QuestionShows(book, u"确认删除吗"));
  Advance(5999);
  EXPECT_TRUE(QuestionShows(book, u"确认删除吗"));
  Advance(1);
  EXPECT_TRUE(QuestionShows(book, u""));
  TapAt(kDelete);
  EXPECT_TRUE(QuestionShows(book, u"确认删除吗"));
  EXPECT_EQ(List(book).Count(), 3) << "a first press deletes nothing";

  // Another key takes the question away.
  TapAt(kDown);
  EXPECT_TRUE(QuestionShows(book, u""));

  // Asked and answered in time.
  TapAt(kDelete);
  Advance(5900);
  TapAt(kDelete);
  EXPECT_TRUE(QuestionShows(book, u""));
  EXPECT_EQ(GPBMgrContext::GetContactMgr()->GetCount(), 0u);
  EXPECT_TRUE(Shows(book, kEmptyRect, u"当前无记录", StatusLook()));
  EXPECT_FALSE(ContactFilesThere());

  // Nothing to delete: no question.
  TapAt(kDelete);
  EXPECT_TRUE(QuestionShows(book, u""));
}

TEST_F(PhoneBook, DownloadAsksFirstUnlessThePhoneBookIsEmpty) {
  CBtPhoneBookDlg* book = OpenDownloaded("", ContactCards(3));
  EXPECT_EQ(Downloads(), 1u) << "an empty phone book downloads at once";

  TapAt(kRefresh);
  EXPECT_TRUE(QuestionShows(book, u"确认刷新吗"));
  Advance(6000);
  TapAt(kRefresh);
  EXPECT_TRUE(QuestionShows(book, u"确认刷新吗")) << "asked again after the time";
  EXPECT_EQ(Downloads(), 1u);
  Advance(3000);
  TapAt(kRefresh);
  EXPECT_EQ(Downloads(), 2u);
  ASSERT_TRUE(Handled(WM_BT_PB_DONE_IND, 2));
  EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(1, 3), 0));

  // Without the phone there is nothing to download from.
  Control("disconnect hfp");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  CBtPhoneBookDlg* again = OpenPhoneBook();
  EXPECT_TRUE(StatusShows(again, u"No phone connected"));
  TapAt(kRefresh);
  EXPECT_EQ(Downloads(), 2u);
}

TEST_F(PhoneBook, TheDownloadCountsItsRecordsAndSaysHowItEnded) {
  // Five records a batch, and the phone takes its time after the first one.
  ConnectAndShow("download-pace = 600000\n", "[contacts]\n" + ContactCards(12));
  g_BtSettings.u4Step = 5;
  CBtPhoneBookDlg* book = OpenPhoneBook();
  TapAt(kRefresh);
  ASSERT_TRUE(WaitFor([&] { return g_nContactsFetched == 5; }));
  EXPECT_TRUE(CounterShows(book, u"5"));
  EXPECT_TRUE(Shows(book, kDownloadRect, u"Downloading", StatusLook()));

  // Stopped: what came stays and shows, with why it ended.
  TapAt(kStop);
  ASSERT_TRUE(Handled(WM_BT_PB_BREAK_IND));
  EXPECT_EQ(List(book).Count(), 5);
  EXPECT_TRUE(StatusShows(book, u"Download stopped"));
  EXPECT_EQ(g_BtSettings.m_fgPbDownloadInterrupted, 1);

  // Continued from the fifth: the count goes on from there.
  TapAt(kContinue);
  EXPECT_EQ(Logged("call PBMGR_ContinueDownload 64").size(), 1u);
  ASSERT_TRUE(WaitFor([&] { return g_nContactsFetched == 6; }));
  EXPECT_TRUE(CounterShows(book, u"6"));

  // Failed on the way.
  Control("download-fail");
  ASSERT_TRUE(Handled(WM_BT_PB_FAILED_IND));
  EXPECT_TRUE(StatusShows(book, u"Download failed"));

  // A list that holds all it can says so; a state the phone book does not know shows nothing; a
  // complete download redraws the list a second later.
  OnUi([&] { book->SendMessage(WM_BT_PBSTATUS, 1, 4); });
  EXPECT_TRUE(StatusShows(book, u"Phone book full"));
  OnUi([&] { book->SendMessage(WM_BT_PBSTATUS, 1, 5); });
  EXPECT_TRUE(StatusShows(book, u""));
  DWORD took = 0;
  OnUi([&] {
    const DWORD before = GetTickCount();
    book->SendMessage(WM_BT_PBSTATUS, 0, 0);
    took = GetTickCount() - before;
  });
  EXPECT_EQ(took, 1000u);
  EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(1, 5), 0));
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"1/6"));
}

TEST_F(PhoneBook, APhoneWithoutPhoneBookDownloadSaysSo) {
  ConnectAndShow("phonebook = no\n");
  CBtPhoneBookDlg* book = OpenPhoneBook();
  TapAt(kRefresh);
  ASSERT_TRUE(Handled(WM_BT_PB_UNSUPPORTED_IND));
  EXPECT_TRUE(StatusShows(book, u"Not supported by the phone"));
}

TEST_F(PhoneBook, ContinueDoesNothingUnlessTheLastDownloadWasBrokenOff) {
  CBtPhoneBookDlg* book = OpenDownloaded("", ContactCards(3));
  ASSERT_EQ(g_BtSettings.m_fgPbDownloadInterrupted, 0);
  TapAt(kContinue);
  EXPECT_TRUE(Logged("PBMGR_ContinueDownload").empty());
  EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(1, 3), 0));
}

TEST_F(PhoneBook, SixHundredContactsOfTheBusyPhonePageToTheirEnd) {
  std::ifstream file(DataScenario("600-contacts.phone"));
  std::stringstream text;
  text << file.rdbuf();
  const std::string scenario = text.str();
  const size_t lists = scenario.find("[contacts]");
  ASSERT_NE(lists, std::string::npos);
  ConnectAndShow("", scenario.substr(lists));
  CBtPhoneBookDlg* book = OpenPhoneBook();
  TapAt(kRefresh);
  ASSERT_TRUE(WaitFor([&] { return List(book).Count() == 600; }));
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"1/600"));
  for (int page = 1; page < 120; ++page) TapAt(kDown);
  EXPECT_EQ(List(book).PageIndex(), 119);
  EXPECT_TRUE(PageShows(book, kBookPlaces, Numbers(596, 5), 0));
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"596/600"));
  TapAt(kDown);
  EXPECT_EQ(List(book).PageIndex(), 119) << "no page after the last";
  TapRow(kBookPlaces, 4);
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"600/600"));
}

}  // namespace
