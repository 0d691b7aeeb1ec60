// What the phone book and the call history do alike, and the faults their design must not have:
// only the hands-free link going closes them (once), a list that shrank while hidden, the phone
// book's own list whatever another screen worked on, and buttons of the skin without a place.
#include <common.h>
#include "list_screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kestrom::testing;
using bttest::ContactCards;

constexpr POINT kRefresh{105, 125};
constexpr POINT kDown{510, 300};

class ListScreens : public ListScreenTest {
protected:
  size_t DownloadChecks() { return Logged("call PBMGR_IsInDownloading").size(); }
  // Open, the screen stays while the phone's other links come and go, and closes as the
  // hands-free link goes.
  void ClosesOnlyWhenThePhoneGoes(BYTE which);
};

// The dial-up link and the pairing are told with the same message as the hands-free link.
void ListScreens::ClosesOnlyWhenThePhoneGoes(BYTE which) {
  ConnectAndShow("");
  Send(WM_BT_SWITCH_SCREEN, which);
  CBtListScreen* screen =
      which == KESTROM_SCREEN_PHONEBOOK ? static_cast<CBtListScreen*>(Probe().PhoneBook()) : Probe().CallHistory();
  ASSERT_TRUE(Shown(screen));
  for (const char* change : {"connect dun", "disconnect dun"}) {
    const size_t told = CountReceived(WM_BT_PROFILE_STATE);
    Control(change);
    ASSERT_TRUE(Handled(WM_BT_PROFILE_STATE, told + 1));
    EXPECT_TRUE(Shown(screen)) << change;
  }

  const size_t checks = DownloadChecks();
  Control("disconnect hfp");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  EXPECT_FALSE(Shown(screen));
  // The phone book's close stops any download and writes its files: once.
  EXPECT_EQ(DownloadChecks() - checks, which == KESTROM_SCREEN_PHONEBOOK ? 1u : 0u);

  // Opened without a phone, the screen says so.
  Send(WM_BT_SWITCH_SCREEN, which);
  EXPECT_TRUE(StatusShows(screen, u"No phone connected"));
}

TEST_F(ListScreens, OnlyThePhoneGoingClosesThePhoneBookAndOnlyOnce) {
  ClosesOnlyWhenThePhoneGoes(KESTROM_SCREEN_PHONEBOOK);
}

TEST_F(ListScreens, OnlyThePhoneGoingClosesTheCallHistory) { ClosesOnlyWhenThePhoneGoes(KESTROM_SCREEN_HISTORY); }

// A list that shrank while the screen was hidden (another phone, a shorter download) is shown
// from its last entry, not from a page past its end.
TEST_F(ListScreens, AListThatShrankWhileHiddenShowsItsLastEntryWhenShownAgain) {
  ConnectAndShow("", "[contacts]\n" + ContactCards(12) + HistoryCards(13, 5, 4));
  CBtPhoneBookDlg* book = OpenPhoneBook();
  TapAt(kRefresh);
  ASSERT_TRUE(WaitFor([&] { return List(book).Count() == 12; }));
  CBtCallRecdDlg* history = OpenHistory();
  ASSERT_TRUE(WaitFor([&] { return List(history).Count() == 13; }));

  const struct {
    const char* name;
    CBtListScreen* screen;
    BYTE which;
    const ListPlaces& places;
    GPBMgrCommon* kept;  // the list left, after the others are emptied
    const char16_t* position;
    std::vector<std::u16string> numbers;
  } cases[] = {
      {"phone book",
       book,
       KESTROM_SCREEN_PHONEBOOK,
       kBookPlaces,
       nullptr,
       u"4/4",
       {NumberOf(1), NumberOf(2), NumberOf(3), NumberOf(4)}},
      {"call history",
       history,
       KESTROM_SCREEN_HISTORY,
       kHistoryPlaces,
       GPBMgrContext::GetAccepedMgr(),
       u"5/5",
       {NumberOf(1), NumberOf(2), NumberOf(3), NumberOf(4), NumberOf(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Send(WM_BT_SWITCH_SCREEN, c.which);
    for (int page = 0; page < 3; ++page) TapAt(kDown);
    ASSERT_EQ(List(c.screen).PageIndex(), 2);
    TapAt(kMenuDial);
    OnUi([&] {
      if (c.kept) {
        GPBMgrContext::GetDialoutMgr()->RemoveAll();
        GPBMgrContext::GetMissedMgr()->RemoveAll();
      } else {
        GPBMgrCommon* contacts = GPBMgrContext::GetContactMgr();
        while (contacts->GetCount() > 4) contacts->RemoveAt(4);
      }
    });
    Send(WM_BT_SWITCH_SCREEN, c.which);
    EXPECT_EQ(List(c.screen).PageIndex(), 0);
    EXPECT_TRUE(PageShows(c.screen, c.places, c.numbers, static_cast<int>(c.numbers.size()) - 1));
    EXPECT_TRUE(PositionShows(c.screen, c.places, c.position));
  }
}

// Whichever list the call history last asked for, the phone book counts and shows its contacts.
TEST_F(ListScreens, ThePhoneBookShowsItsContactsWhateverListAnotherScreenWorkedOn) {
  ConnectAndShow("", "[contacts]\n" + ContactCards(3) + HistoryCards(13, 5, 4));
  CBtCallRecdDlg* history = OpenHistory();
  ASSERT_TRUE(WaitFor([&] { return List(history).Count() == 13; }));
  CBtPhoneBookDlg* book = OpenPhoneBook();
  TapAt(kRefresh);
  ASSERT_TRUE(WaitFor([&] { return List(book).Count() == 3; }));

  g_ePBCurType = E_PB_ALL_HISTORY;
  TapAt(kDown);
  OnUi([&] { book->SendMessage(WM_BT_PBSTATUS, 0, 0); });
  EXPECT_EQ(List(book).Count(), 3);
  EXPECT_EQ(List(book).PageIndex(), 0);
  EXPECT_TRUE(PageShows(book, kBookPlaces, {NumberOf(1), NumberOf(2), NumberOf(3)}, 0));
  EXPECT_TRUE(PositionShows(book, kBookPlaces, u"1/3"));
}

// The phone book keeps its buttons' pictures by id: a section in another order still shows each
// key's own, and a button whose id is none of the screen's has no picture and does nothing.
TEST_F(ListScreens, TheBookSectionsButtonsShowTheirOwnPicturesWhateverTheirOrderAndAnUnknownIdNone) {
  ConnectAndShow("");
  AddContact(u"Anna Berg", u"5551234");
  CPtrArray& buttons = g_pBtSkin->m_lstBook;
  const std::vector<void*> kept(buttons.GetData(), buttons.GetData() + buttons.GetSize());
  auto* unknown = new SkinButton(*SkinButtonAt(buttons, 0));
  unknown->nID = 12450;
  unknown->rc = {560, 255, 660, 285};
  // The Dial key last, after one the screen has no command for.
  buttons.RemoveAt(0);
  buttons.InsertAt(0, unknown);
  buttons.Add(kept[0]);

  CBtPhoneBookDlg* book = OpenPhoneBook();
  bool dialShows = false;
  bool unknownBare = false;
  OnUi([&] {
    HBITMAP dialUp = LoadSkinBitmap(SkinButtonAt(buttons, buttons.GetSize() - 1)->szUpBmpPath);
    const hu::Surface expected = CleanWith(book, [&](CDC& dc) { DrawTransBmp(dc, nullptr, dialUp, 560, 290, 255); });
    DeleteObject(dialUp);
    unknownBare = SameIn(expected, ImageOf(book), unknown->rc);
    dialShows = SameIn(expected, ImageOf(book), {560, 290, 760, 346});
  });
  EXPECT_TRUE(dialShows);
  EXPECT_TRUE(unknownBare);

  const size_t beeps = Beeps();
  TapAt({600, 270});
  EXPECT_EQ(Beeps(), beeps + 1) << "a key like any other";
  EXPECT_TRUE(Shown(book));
  btsim::ClearLog();
  TapAt({660, 328});
  EXPECT_EQ(Logged("call HFP_Dial ").size(), 1u) << "the Dial key found by its id";

  buttons.RemoveAll();
  for (void* button : kept) buttons.Add(button);
  delete unknown;
}

// No phone has connected since the program started: the screens say so, and their keys find
// nothing to act on.
TEST_F(ListScreens, WithoutAPhoneTheScreensSaySoAndTheirKeysFindNothingToActOn) {
  OnUi([this] {
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->UpdateWindow();
  });
  for (BYTE which : {KESTROM_SCREEN_HISTORY, KESTROM_SCREEN_PHONEBOOK}) {
    SCOPED_TRACE(which);
    Send(WM_BT_SWITCH_SCREEN, which);
    CBtListScreen* screen =
        which == KESTROM_SCREEN_PHONEBOOK ? static_cast<CBtListScreen*>(Probe().PhoneBook()) : Probe().CallHistory();
    ASSERT_TRUE(Shown(screen));
    EXPECT_TRUE(StatusShows(screen, u"No phone connected"));
    // Every key of the screen, the list keys, Dial, Download and Delete among them.
    for (POINT key : {POINT{105, 125}, POINT{105, 185}, POINT{105, 245}, POINT{105, 305}, POINT{510, 110},
                      POINT{510, 300}, POINT{660, 318}})
      TapAt(key);
    EXPECT_TRUE(Shown(screen));
    EXPECT_EQ(List(screen).Count(), 0);
  }
}

// A new wallpaper reaches the list screens too: each takes it as its background.
TEST_F(ListScreens, ANewWallpaperBecomesTheListScreensBackground) {
  ConnectAndShow("");
  CBtPhoneBookDlg* book = OpenPhoneBook();
  CBtCallRecdDlg* history = OpenHistory();
  const auto background = [this](CBtSubScreen* screen) {
    HGDIOBJ bitmap = nullptr;
    OnUi([&] { bitmap = skin_test::ScreenProbe(*screen).Background(); });
    return bitmap;
  };
  const HGDIOBJ bookBefore = background(book);
  const HGDIOBJ historyBefore = background(history);
  root.Write("ResidentFlash/config/config.ini", "[setting]\nmainbmpindex=3\n[language]\nlan=0\n");
  Send(WM_USER_SKINCHANGE, 3);
  EXPECT_NE(background(book), bookBefore);
  EXPECT_NE(background(history), historyBefore);
  EXPECT_TRUE(Shown(history));
}

// The music pauses once as a list screen opens, the first opening (which makes the screen) too.
TEST_F(ListScreens, EachOpeningOfAListScreenPausesTheMusicOnce) {
  ConnectAndShow("");
  for (const BYTE screen : {KESTROM_SCREEN_PHONEBOOK, KESTROM_SCREEN_HISTORY}) {
    for (int opening = 1; opening <= 2; ++opening) {
      const size_t before = Calls("AVRCP_SendCommand").size();
      Send(WM_BT_SWITCH_SCREEN, screen);
      EXPECT_EQ(Calls("AVRCP_SendCommand").size(), before + 1) << "screen " << int{screen} << ", opening " << opening;
    }
  }
}

}  // namespace
