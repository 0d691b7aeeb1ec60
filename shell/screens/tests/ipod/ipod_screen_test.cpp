// The iPod screen: its two pages and their buttons, the play page's reports (state tips, counter,
// texts, times and the progress bar, repeat and random with their tips), the list page's rows and
// taps, holds told from taps, the leave message, and skins and reports it must survive.
#include "ipod_fixture.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "skin/skin_doc.h"

namespace ipod_test {
namespace {

class IpodScreen : public IpodFixture {};

// The colour at each button's place tells whether it is drawn: on the play page 0 to 8 show and 9
// and 10 do not. Report 16 turns to the list page and report 0 back, and the icons come and go the
// opposite way to the page buttons.
TEST_F(IpodScreen, OpensOnThePlayPageWithItsNineButtonsAndTellsTheMcuItsMode) {
  OpenScreen();
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_MODE, {7}));
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Shows(ButtonRect(i), ButtonUp(i)), i < 9) << "the page buttons only on the list page";
  }
  EXPECT_TRUE(Shows(kRepeatCell, Repeat(0)));
  EXPECT_TRUE(Shows(kRandomCell, Random(0)));
  ListPage();
  EXPECT_TRUE(Shows(ButtonRect(9), ButtonUp(9)));
  EXPECT_TRUE(Shows(ButtonRect(10), ButtonUp(10)));
  EXPECT_FALSE(Shows(kRepeatCell, Repeat(0))) << "the icons belong to the play page";
  FromMcu({Report({0})});
  EXPECT_FALSE(Shows(ButtonRect(9), ButtonUp(9)));
  EXPECT_TRUE(Shows(kRepeatCell, Repeat(0)));
}

// Opened on the list page because there all eleven buttons, the page buttons included, take
// touches. Mcu() hands over the frames sent so far, so the call before the loop clears what
// opening the screen sent.
TEST_F(IpodScreen, EachButtonSendsItsKeyOnTheReleaseOverItself) {
  OpenScreen();
  ListPage();
  Mcu();
  const struct {
    int button;
    Bytes frame;
  } cases[] = {{0, IpodKey(4)},
               {1, IpodKey(1)},
               {2, IpodKey(2)},
               {3, IpodKey(3)},
               {4, McuFrame(COM_CPU_TO_MCU_KEY, {1, 0x22})},
               {6, IpodKey(26)},
               {7, IpodKey(6)},
               {8, IpodKey(7)},
               {9, IpodKey(14)},
               {10, IpodKey(15)},
               {5, IpodKey(27)}};  // last: its pad covers the others
  // The press only changes the picture; the beep and then the key go out with the release.
  // Checking for an empty line between the two is what pins the key to the release.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const POINT p = ButtonPoint(c.button);
    Press(p.x, p.y);
    EXPECT_TRUE(Shows(ButtonRect(c.button), ButtonDown(c.button)));
    EXPECT_TRUE(Mcu().empty());
    Release(p.x, p.y);
    EXPECT_EQ(Mcu(), Join({KeyBeep(), c.frame}));
    EXPECT_TRUE(Shows(ButtonRect(c.button), ButtonUp(c.button)));
  }
  Send(WM_USER_HIDEWINDOW, MODE_IPOD_LIST);  // the pad goes
  const POINT p = ButtonPoint(0);
  Press(p.x, p.y);
  // y 300 lies above the bottom bar, which starts at 409, so the finger has left the button. The
  // button must still return to its up picture.
  Release(p.x, 300);
  EXPECT_TRUE(Mcu().empty()) << "released elsewhere: nothing fires";
  EXPECT_TRUE(Shows(ButtonRect(0), ButtonUp(0)));
  FromMcu({Report({0})});
  const POINT up = ButtonPoint(9);
  Tap(up.x, up.y);
  EXPECT_TRUE(Mcu().empty()) << "page up is the list page's";
}

// A press of previous or next has two outcomes, parted at 1000 ms: held that long it sends the
// wind key while still down, released earlier it sends the skip key and shows a tip.
TEST_F(IpodScreen, AHeldPreviousOrNextWindsOnceAndItsReleaseSkipsNothing) {
  OpenScreen();
  Mcu();
  const struct {
    int button;
    BYTE wind, skip;
    const char16_t* tip;
  } cases[] = {{1, 29, 1, u"上一曲"}, {2, 28, 2, u"下一曲"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const POINT p = ButtonPoint(c.button);
    Press(p.x, p.y);
    // One millisecond short of the hold, then the last one, which fixes the limit at exactly 1000
    // ms.
    Advance(999);
    EXPECT_TRUE(Mcu().empty());
    Advance(1);
    EXPECT_EQ(Mcu(), IpodKey(c.wind));
    Advance(2000);
    EXPECT_TRUE(Mcu().empty()) << "once";
    Release(p.x, p.y);
    EXPECT_EQ(Mcu(), KeyBeep()) << "no skip after the wind";
    EXPECT_FALSE(TextIn(kTipCell));

    Press(p.x, p.y);
    // Half the hold time, so this counts as a tap.
    Advance(500);
    Release(p.x, p.y);
    EXPECT_EQ(Mcu(), Join({KeyBeep(), IpodKey(c.skip)}));
    EXPECT_TRUE(TextIn(kTipCell));
    Advance(2999);
    EXPECT_TRUE(TextIn(kTipCell));
    Advance(1);
    EXPECT_FALSE(TextIn(kTipCell)) << "the tip stays 3 s";
    // By now 4500 ms have passed since the press. A hold timer left running by the release would
    // have sent the wind key long before.
    Advance(1000);
    EXPECT_TRUE(Mcu().empty()) << "the hold ended with the release";
  }
}

// The words are told apart by comparing the pixels of their shared cell, since the test cannot
// read text. Pause is kept without limit, while play's word goes after three seconds.
TEST_F(IpodScreen, PlayStatesShowTheirWordAndPlayOnlyForThreeSeconds) {
  OpenScreen();
  FromMcu({Report({1, 1})});
  EXPECT_TRUE(TextIn(kTipCell));
  const auto paused = Pixels(kTipCell);
  Advance(5000);
  EXPECT_EQ(Pixels(kTipCell), paused) << "pause stays";
  FromMcu({Report({1, 0})});
  const auto playing = Pixels(kTipCell);
  EXPECT_NE(playing, paused);
  Advance(3000);
  EXPECT_FALSE(TextIn(kTipCell));
  FromMcu({Report({1, 0})});
  EXPECT_FALSE(TextIn(kTipCell)) << "the same state again redraws nothing";
  // The cell is empty before this report, so the check shows that an unknown state writes nothing;
  // it does not show that one would clear a word already there.
  FromMcu({Report({17, 9})});
  EXPECT_FALSE(TextIn(kTipCell)) << "a state without a word";
  FromMcu({Report({17, 4})});
  EXPECT_TRUE(TextIn(kTipCell));
  FromMcu({Report({33, 1})});
  EXPECT_TRUE(TextIn(kTipCell));
  EXPECT_NE(Pixels(kTipCell), playing);
  // Here a word from the report before is on show, so this one has to clear it.
  FromMcu({Report({33, 0})});
  EXPECT_FALSE(TextIn(kTipCell));
}

// Entering the mode the MCU reports the page again after the play state, which it reports only
// when it changes: the page report leaves the state's word in its cell, and a word that its time
// or a tip took stays gone.
TEST_F(IpodScreen, APageReportKeepsThePlayStateWord) {
  OpenScreen();
  // The page report comes first and the state after it, so the second page report below arrives
  // with the word already in its cell.
  FromMcu({Report({0}), Report({1, 1})});
  const auto paused = Pixels(kTipCell);
  ASSERT_TRUE(TextIn(kTipCell));
  FromMcu({Report({0})});
  EXPECT_EQ(Pixels(kTipCell), paused) << "pause stays through the play page's report";
  FromMcu({Report({16})});
  EXPECT_EQ(Pixels(kTipCell), paused) << "and through the list page's";
  // A change of state, so play's word is drawn and its three seconds start; once they are over,
  // the page report that follows must not bring the word back from the remembered state.
  FromMcu({Report({1, 0})});
  Advance(3000);
  FromMcu({Report({0})});
  EXPECT_FALSE(TextIn(kTipCell)) << "play's word, gone with its three seconds, stays gone";
}

// The counter's pixels stand in for its numbers. With the total 0xFFFFFFFF even the new first
// number, 4, is not drawn; the same 4 with total 12 is, which proves that the total made the
// difference.
TEST_F(IpodScreen, TheCounterAndTextLinesShowOnThePlayPageAndAnUnknownTotalChangesNothing) {
  OpenScreen();
  FromMcu({Numbers(2, 3, 12), TextReport(3, u"Sunrise")});
  EXPECT_TRUE(TextIn(kCounterCell));
  EXPECT_TRUE(TextIn(kTextLine1));
  const auto counter = Pixels(kCounterCell);
  FromMcu({Numbers(2, 4, 0xFFFFFFFF)});
  EXPECT_EQ(Pixels(kCounterCell), counter);
  FromMcu({Numbers(2, 4, 12)});
  EXPECT_NE(Pixels(kCounterCell), counter);

  ListPage();
  // The row is sent along with the play page's reports, so the list is in use when they arrive.
  // The text and counter must not be painted over it.
  FromMcu({ListItem(0, u"a"), TextReport(3, u"A title over the rows"), Numbers(2, 5, 12)});
  EXPECT_FALSE(TextIn(kTextLine1)) << "the play page's lines stay off the list";
  EXPECT_FALSE(TextIn(kCounterCell));
}

// Hours are dropped: 3 725 s shows as 125 s does.
TEST_F(IpodScreen, TimesShowMinutesAndSecondsAndTheBarFillsItsShareOf340Pixels) {
  OpenScreen();
  // Times come in milliseconds: 125000 is 2 minutes 5 seconds. 3725000 is 1 hour, 2 minutes and 5
  // seconds, and without its hour it draws the same pixels.
  FromMcu({Numbers(8, 125000, 125000)});
  const auto twoFive = Pixels(kElapsedCell);
  EXPECT_TRUE(TextIn(kElapsedCell));
  EXPECT_TRUE(TextIn(kTotalCell));
  FromMcu({Numbers(8, 3725000, 3726000)});
  EXPECT_EQ(Pixels(kElapsedCell), twoFive);
  FromMcu({Numbers(8, 126000, 0)});
  EXPECT_NE(Pixels(kElapsedCell), twoFive);

  // The bar is 390 wide and 14 high, but the fill covers at most 340 columns. Half of the total
  // fills 170 of them, and a full track still leaves 50 in the bar's own colour.
  const RECT bar{50, 328, 440, 342};
  const struct {
    DWORD elapsed, total;
    int filled;
  } cases[] = {{100, 100, 340},     {50, 100, 170},        {0, 100, 0},
               {100, 0, 0},         {250000, 200000, 340},  // past its end: the whole track, never past the bar
               {0xFFFFFFFF, 1, 340}};
  // A total of 0 must fill nothing and not be divided by. The largest elapsed value with total 1
  // must end at 340 too, though 340 times it is far beyond 32 bits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    FromMcu({Numbers(8, c.elapsed, c.total)});
    // Counting both colours over the whole bar leaves no room for a stray pixel: for 50 of 100
    // they are 170 * 14 = 2380 filled and 220 * 14 = 3080 not, together 390 * 14.
    EXPECT_EQ(CountPixels(bar, Pixel(kBarFill)), c.filled * 14);
    EXPECT_EQ(CountPixels(bar, Pixel(kBarColor)), (390 - c.filled) * 14);
  }
}

TEST_F(IpodScreen, RepeatAndRandomIconsFollowTheMcuTheirTipsOnlyOnceTouched) {
  OpenScreen();
  FromMcu({Report({7, 2}), Report({6, 1})});
  EXPECT_TRUE(Shows(kRepeatCell, Repeat(2)));
  EXPECT_TRUE(Shows(kRandomCell, Random(1)));
  EXPECT_FALSE(TextIn(kModeTipCell)) << "not touched since it showed";
  // This point lies in the page down button's rectangle, which is off on the play page. It
  // therefore counts as a touch of the screen without pressing a button.
  Tap(600, 300);
  FromMcu({Report({7, 1})});
  EXPECT_TRUE(Shows(kRepeatCell, Repeat(1)));
  EXPECT_TRUE(TextIn(kModeTipCell));
  Advance(3000);
  EXPECT_FALSE(TextIn(kModeTipCell));
  // The two icons treat an unknown mode differently: repeat shows no icon and no tip, while
  // random, sent 5 below, falls back to its first icon and does show a tip.
  FromMcu({Report({7, 7})});
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shows(kRepeatCell, Repeat(i))) << "a mode without an icon";
  EXPECT_FALSE(TextIn(kModeTipCell));
  FromMcu({Report({6, 5})});
  EXPECT_TRUE(Shows(kRandomCell, Random(0)));
  EXPECT_TRUE(TextIn(kModeTipCell));

  Send(WM_USER_HIDEWINDOW, MODE_RADIO);
  Send(WM_USER_IPODPLAY);
  // Lets the time of the tip shown before the leave run out, so that a tip seen after the next
  // report could only come from that report.
  Advance(3000);
  FromMcu({Report({6, 1})});
  EXPECT_FALSE(TextIn(kModeTipCell)) << "the leave forgets the touch";
  ListPage();
  // The random mode changes while the list is up, where its icon is not drawn. The return to the
  // play page must then draw the new mode and not the one from before.
  FromMcu({Report({6, 0}), Report({0})});
  EXPECT_TRUE(Shows(kRandomCell, Random(0))) << "kept from the list page for the play page";
}

// Item numbers choose what a list report does: 255 fills the six rows with the categories, 254
// shows that there is no song, 0 and 253 start a new list, and 1 to 5 add to it.
TEST_F(IpodScreen, TheListShowsCategoriesItemsAndNoSongAndItsPages) {
  OpenScreen();
  FromMcu({ListItem(255, u"")});
  EXPECT_FALSE(TextIn(RowRect(0))) << "the play page takes no rows";
  ListPage();
  FromMcu({ListItem(255, u""), Pages(1, 1)});
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Shows(RowRect(row), Music(row)));
    EXPECT_TRUE(TextIn(RowRect(row)));
  }
  EXPECT_TRUE(TextIn(kPageCell));
  FromMcu({ListItem(0, u"First"), ListItem(1, u"Second")});
  EXPECT_FALSE(Shows(RowRect(0), Music(0))) << "a new list";
  EXPECT_TRUE(TextIn(RowRect(1)));
  EXPECT_FALSE(TextIn(RowRect(2)));
  FromMcu({ListItem(253, u"Again")});
  EXPECT_TRUE(TextIn(RowRect(0)));
  EXPECT_FALSE(TextIn(RowRect(1))) << "253 starts a new list as 0 does";
  FromMcu({ListItem(254, u"")});
  // The cell starts 60 pixels right of the row's left edge, so the text is looked for there and
  // not in the part where the category pictures sit.
  EXPECT_TRUE(TextIn(RECT{113, 102, 390, 147})) << "No Song";
  // Rows are numbered 0 to 5, so 6 is the first number outside. Neither report may write a row,
  // and the tap below checks that they have not made one touchable either.
  FromMcu({ListItem(6, u"x"), ListItem(200, u"y")});
  EXPECT_FALSE(TextIn(RowRect(1)));
  Mcu();
  Tap(RowPoint(0).x, RowPoint(0).y);
  EXPECT_TRUE(Mcu().empty()) << "no rows after No Song";
}

// A row is chosen by press and release together: both have to fall on it. Unlike the buttons, a
// row sends its key before the beep.
TEST_F(IpodScreen, ARowTappedSendsItsKeyAndAReleaseOnAnotherRowSendsNothing) {
  OpenScreen();
  ListPage();
  FromMcu({ListItem(0, u"a"), ListItem(1, u"b"), ListItem(2, u"c")});
  Mcu();
  const POINT row1 = RowPoint(1);
  Press(row1.x, row1.y);
  EXPECT_GT(CountPixels(RowRect(1), Pixel(kSelBar)), 0) << "the row under the finger is marked";
  Release(row1.x, row1.y);
  EXPECT_EQ(Mcu(), Join({IpodKey(9), KeyBeep()}));
  EXPECT_EQ(CountPixels(RowRect(1), Pixel(kSelBar)), 0) << "the highlight goes with the release";

  Press(row1.x, row1.y);
  Release(RowPoint(2).x, RowPoint(2).y);
  EXPECT_TRUE(Mcu().empty());
  EXPECT_EQ(CountPixels(RowRect(1), Pixel(kSelBar)), 0);

  // Only rows 0 to 2 were received, so row 4 is empty: the tap sends nothing and leaves no mark.
  Tap(RowPoint(4).x, RowPoint(4).y);
  EXPECT_TRUE(Mcu().empty()) << "past the rows received";
  EXPECT_EQ(CountPixels(RowRect(4), Pixel(kSelBar)), 0);
}

// A row the MCU sends again takes its old place: the rows held stay six at most, and a tap below
// them stays a tap on nothing.
TEST_F(IpodScreen, ARowReportedAgainReplacesItself) {
  OpenScreen();
  ListPage();
  FromMcu({ListItem(0, u"a")});
  // Eight repeats of row 1 on top of row 0. If each were added as a new row, row 3 would exist and
  // the tap on it would send a key; as replacements they leave two rows.
  for (int i = 0; i < 8; ++i) FromMcu({ListItem(1, u"b" + std::u16string(1, u'0' + i))});
  Mcu();
  Tap(RowPoint(3).x, RowPoint(3).y);
  EXPECT_TRUE(Mcu().empty());
  Tap(RowPoint(1).x, RowPoint(1).y);
  EXPECT_EQ(Mcu(), Join({IpodKey(9), KeyBeep()}));
}

TEST_F(IpodScreen, TheLeaveMessageHidesItExceptForTheIpodModesAndDropsAPress) {
  OpenScreen();
  Mcu();
  for (WPARAM mode : {7, 8}) {
    Send(WM_USER_HIDEWINDOW, mode);
    EXPECT_TRUE(Visible()) << mode;
  }
  const POINT p = ButtonPoint(2);
  // Next is pressed and the screen hidden before the hold is due. The leave has to cancel both
  // halves of the press: the timer, which would send the wind key at 1000 ms, and the release,
  // which arrives after the screen is back.
  Press(p.x, p.y);
  Send(WM_USER_HIDEWINDOW, MODE_RADIO);
  EXPECT_FALSE(Visible());
  Advance(1000);
  EXPECT_TRUE(Mcu().empty()) << "no hold fires for a screen that has gone";
  Send(WM_USER_IPODLIST);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(Shows(ButtonRect(2), ButtonUp(2)));
  EXPECT_TRUE(Shows(ButtonRect(9), ButtonUp(9))) << "on the list page";
  Release(p.x, p.y);
  EXPECT_TRUE(Mcu().empty()) << "the press was dropped";
}

// The pad lies over the panel, above the bottom bar's number button.
TEST_F(IpodScreen, TheNumberButtonTogglesThePadAndTheLeaveClosesItEvenInTheIpodModes) {
  // The pad has its own skin, written before the first tap makes the pad. Its one flat colour
  // covers the probe area, so any change there means the pad has come or gone.
  TestSkin(m_line.Root(), "num", "num").Image("background", 728, 319, RGB(40, 200, 40)).Write();
  OpenScreen();
  FromMcu({Numbers(2, 3, 12)});
  Mcu();
  const RECT probe{100, 100, 300, 200};
  const auto plain = Pixels(probe);
  const POINT number = ButtonPoint(5);
  Tap(number.x, number.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), IpodKey(27)}));
  EXPECT_NE(Pixels(probe), plain) << "the pad shows";
  Tap(number.x, number.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), IpodKey(27)}));
  EXPECT_EQ(Pixels(probe), plain) << "a second press closes it";
  Tap(number.x, number.y);
  EXPECT_NE(Pixels(probe), plain) << "a third opens a new one";
  Send(WM_USER_HIDEWINDOW, MODE_IPOD_LIST);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Pixels(probe), plain) << "the leave closes it";
  // The fixture's TearDown deletes only the iPod's record, so the pad's has to be dropped here or
  // it would outlive this test's device root.
  DeleteSkinRecord(g_pNumSkin);
}

TEST_F(IpodScreen, WhileTheCameraShowsTouchesAreIgnored) {
  OpenScreen();
  Mcu();
  // The flag is global, so it is put back before the check; SetUp clears it too.
  g_bBacksight = TRUE;
  Tap(ButtonPoint(0).x, ButtonPoint(0).y);
  g_bBacksight = FALSE;
  EXPECT_TRUE(Mcu().empty());
}

// Skins it cannot use whole: buttons whose ids lie outside its set are none of its buttons, the
// button named "num" and those after it take no touch, and fewer buttons are fewer buttons.
class IpodSkins : public IpodFixture {
protected:
  // SetUp has already loaded the standard skin, so its record is deleted before the files are
  // written again and a new one is built. Call this before OpenScreen, so that the screen is made
  // with the new buttons.
  void Rewrite(const std::vector<SkinButtonSpec>& buttons) {
    DeleteSkinRecord(g_pIpodSkin);
    WriteIpodSkin(m_line.Root(), buttons);
    ASSERT_TRUE(BuildSkinRecord(g_pIpodSkin));
  }
};

// The ids in use run from 13000 to 13010. 12999 and 13011 sit just outside, and the two extreme
// values catch an index taken from the id without a check on both sides.
TEST_F(IpodSkins, ButtonIdsOutsideTheSetAreNeitherDrawnNorTouchable) {
  Rewrite({{"low", 12999, ButtonRect(0)},
           {"high", 13011, ButtonRect(1)},
           {"far", 0x7FFFFFFF, ButtonRect(2)},
           {"neg", -5, ButtonRect(3)},
           {"stop", 13003, ButtonRect(4)}});
  OpenScreen();
  Mcu();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Shows(ButtonRect(i), ButtonUp(i)));
    Tap(ButtonPoint(i).x, ButtonPoint(i).y);
    EXPECT_TRUE(Mcu().empty());
  }
  // The one usable button is fifth in the list, so it has the fifth place and colour, yet it sends
  // key 3: the place comes from the skin and the key from the id.
  EXPECT_TRUE(Shows(ButtonRect(4), ButtonUp(4)));
  Tap(ButtonPoint(4).x, ButtonPoint(4).y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), IpodKey(3)}));
}

TEST_F(IpodSkins, TheButtonNamedNumAndTheOnesAfterItTakeNoTouch) {
  // The stop button has a usable id and is shut out only by its place after "num", while the
  // button before "num" still works.
  Rewrite({{"playpause", 13000, ButtonRect(0)}, {"num", 13005, ButtonRect(1)}, {"stop", 13003, ButtonRect(2)}});
  OpenScreen();
  Mcu();
  for (int i : {1, 2}) {
    Tap(ButtonPoint(i).x, ButtonPoint(i).y);
    EXPECT_TRUE(Mcu().empty()) << i;
  }
  Tap(ButtonPoint(0).x, ButtonPoint(0).y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), IpodKey(4)}));
}

}  // namespace
}  // namespace ipod_test
