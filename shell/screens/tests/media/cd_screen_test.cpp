// The CD screen: its list of tracks by page, the current track, a played row, the number pad it
// opens and the now-playing page it owns, as a person and the MCU see them.
#include "media_fixture.h"
#include "shell/core/base/ShellModes.h"
#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/DvdManNumDlg.h"
#include "shell/screens/media/DvdPlayDlg.h"

namespace media_test {
namespace {

class CdScreen : public MediaFixture {
protected:
  void OpenCd() { m_cd = Open<CCdDlg>(IDD_CD); }
  // The disc as the MCU reports it: the track and the count, the track's length 3:45.
  void Disc(BYTE track, int total) { FromMcu({TrackInfo(track, track, 0, total, 0, 3, 45)}); }
  bool RowShown(int row) { return Shows(kCdRows[row], Pixel(kRowIcon)); }
  bool RowIn(int row, uint32_t text) { return Shows(NameArea(kCdRows[row]), text); }
  int RowsShown() {
    int rows = 0;
    for (int r = 0; r < 6; ++r) rows += RowShown(r);
    return rows;
  }

  PageOwnerProbe<CCdDlg> Probe() const { return PageOwnerProbe(*m_cd); }

  CCdDlg* m_cd = nullptr;
};

TEST_F(CdScreen, ItsNowPlayingPageIsMadeWithItButWaitsHidden) {
  OpenCd();
  EXPECT_TRUE(Visible(m_cd));
  ASSERT_NE(Probe().PlayDlg(), nullptr);
  EXPECT_FALSE(Visible(Probe().PlayDlg())) << "the page waits for a track";
  EXPECT_EQ(At(kCdNumPad.x, kCdNumPad.y), Pixel(ButtonUp(0))) << "the list's buttons show, not the page's";
  EXPECT_EQ(Mcu(), Bytes{}) << "the page had its texts and asked the MCU for nothing";
}

TEST_F(CdScreen, FourteenTracksMakeThreePagesAndThePagingStopsAtTheEnds) {
  OpenCd();
  Disc(1, 14);
  EXPECT_EQ(RowsShown(), 6);
  EXPECT_TRUE(RowIn(0, kOrange)) << "track 1 plays";
  Tap(kCdPageUp.x, kCdPageUp.y);
  EXPECT_TRUE(RowIn(0, kOrange)) << "page up from the first page does nothing";
  Tap(kCdPageDown.x, kCdPageDown.y);
  Tap(kCdPageDown.x, kCdPageDown.y);
  EXPECT_EQ(RowsShown(), 2) << "page 2: tracks 13 and 14, the other rows erased";
  Tap(kCdPageDown.x, kCdPageDown.y);
  EXPECT_EQ(RowsShown(), 2) << "no page after the last";
  Tap(kCdPageUp.x, kCdPageUp.y);
  EXPECT_EQ(RowsShown(), 6);
  EXPECT_FALSE(RowIn(0, kOrange)) << "page 1 does not hold the playing track";
  EXPECT_EQ(Mcu(), Join({KeyBeep(), KeyBeep(), KeyBeep(), KeyBeep(), KeyBeep()})) << "paging only beeps";
}

TEST_F(CdScreen, FiveTracksHaveNoSecondPage) {
  OpenCd();
  Disc(1, 5);
  EXPECT_EQ(RowsShown(), 5);
  Tap(kCdPageDown.x, kCdPageDown.y);
  EXPECT_EQ(RowsShown(), 5);
}

TEST_F(CdScreen, TheListFollowsTheTrackThatPlaysAndANewDiscStartsFromItsFirstPage) {
  OpenCd();
  Disc(1, 14);
  FromMcu({TrackInfo(7, 7, 0, 14, 0, 3, 45)});
  EXPECT_TRUE(RowIn(0, kOrange)) << "track 7 in row 0 of page 1";
  EXPECT_EQ(RowsShown(), 6);
  // Another disc, its track 9 playing: the rebuilt list shows its first page.
  FromMcu({TrackInfo(9, 9, 0, 20, 0, 3, 45)});
  EXPECT_EQ(RowsShown(), 6);
  EXPECT_FALSE(RowIn(2, kOrange));
  Tap(Middle(kCdRows[0]).x, Middle(kCdRows[0]).y);
  EXPECT_EQ(Mcu(), Join({MediaKey({0x36, 0, 1}), KeyBeep()})) << "row 0 of the first page is track 1";
}

TEST_F(CdScreen, ARowPlaysOnlyWhenReleasedOverItself) {
  OpenCd();
  Disc(1, 12);
  const POINT row2 = Middle(kCdRows[2]), row3 = Middle(kCdRows[3]);
  Press(row2.x, row2.y);
  EXPECT_TRUE(Shows(kCdRows[2], Pixel(kHighlight))) << "the held row is highlighted";
  EXPECT_TRUE(RowIn(2, kBlack)) << "in black";
  Release(row3.x, row3.y);
  EXPECT_FALSE(Shows(kCdRows[2], Pixel(kHighlight))) << "the highlight goes";
  EXPECT_EQ(Mcu(), Bytes{}) << "nothing plays";
  EXPECT_FALSE(Visible(Probe().PlayDlg()));

  Tap(row2.x, row2.y);
  EXPECT_EQ(Mcu(), Join({MediaKey({0x36, 0, 3}), KeyBeep()}));
  EXPECT_TRUE(Visible(Probe().PlayDlg())) << "the now-playing page comes up";
}

// The count is a 16-bit field of the track report: the list holds a disc's 99 tracks at most.
TEST_F(CdScreen, ACountBeyondADiscIsHeldToNinetyNineTracks) {
  OpenCd();
  Disc(1, 65535);
  for (int page = 1; page <= 16; ++page) Tap(kCdPageDown.x, kCdPageDown.y);
  EXPECT_EQ(RowsShown(), 3) << "page 16: tracks 97 to 99";
  Tap(kCdPageDown.x, kCdPageDown.y);
  EXPECT_EQ(RowsShown(), 3);
  Mcu();
  // The pad's maximum is the held count: 99 can be entered, 100 cannot.
  Tap(kCdNumPad.x, kCdNumPad.y);
  ASSERT_NE(Probe().NumDlg(), nullptr);
  for (int d : {1, 0, 0}) Tap(PadKey(d).x, PadKey(d).y);
  Tap(kPadEnter.x, kPadEnter.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), KeyBeep(), KeyBeep(), KeyBeep(), KeyBeep(), MediaKey({0x36, 0, 10})}))
      << "the second 0 is refused: enter sends 10";
}

TEST_F(CdScreen, TenSecondsWithoutATouchBringThePlayingPageBack) {
  OpenCd();
  Disc(1, 12);
  FromMcu({PlayState(8)});        // paused
  Tap(Middle(kCdRows[4]).x, 30);  // a touch on the title strip starts the wait
  Advance(10000);
  EXPECT_FALSE(Visible(Probe().PlayDlg())) << "not while paused";
  FromMcu({PlayState(2)});
  Advance(10000);
  EXPECT_TRUE(Visible(Probe().PlayDlg())) << "while playing";
  EXPECT_EQ(Mcu(), Bytes{});
}

TEST_F(CdScreen, TheLeaveMessageHidesTheScreenItsPageAndDestroysThePad) {
  OpenCd();
  Disc(3, 12);
  Tap(kCdNumPad.x, kCdNumPad.y);
  ASSERT_NE(Probe().NumDlg(), nullptr);
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  EXPECT_FALSE(Visible(m_cd));
  EXPECT_EQ(Probe().NumDlg(), nullptr);
  EXPECT_FALSE(Visible(Probe().PlayDlg()));
}

}  // namespace
}  // namespace media_test
