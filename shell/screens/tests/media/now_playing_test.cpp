// The now-playing page as the CD screen opens it: what the media module reports (play state,
// times, track, repeat and random, texts) and what a finger does on it (its keys, a seek by tap
// and by drag), as a person and the MCU see them.
#include "media_fixture.h"
#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/DvdPlayDlg.h"

namespace media_test {
namespace {

class NowPlaying : public MediaFixture {
protected:
  // A disc of 12 tracks whose lengths the MCU does not know yet; its track 3 chosen on the CD
  // screen brings up the page.
  void SetUp() override {
    MediaFixture::SetUp();
    m_cd = Open<CCdDlg>(IDD_CD);
    FromMcu({TrackInfo(1, 1, 0, 12, 0xA5, 0xA5, 0xA5)});
    Tap(Middle(kCdRows[2]).x, Middle(kCdRows[2]).y);
    m_page = PageOwnerProbe(*m_cd).PlayDlg();
    ASSERT_TRUE(Visible(m_page));
    Mcu();
  }
  // A message to the page, as its owner passes the remote's digits on.
  void ToPage(UINT message, WPARAM wParam) {
    m_page->PostMessage(message, wParam);
    m_ui.Idle();
  }
  // Track 3 plays: 4:51.
  void Track3() { FromMcu({PlayState(2), TrackInfo(3, 3, 0, 12, 0, 4, 51)}); }
  // The bar's fill ends before x.
  bool FilledUpTo(int x) { return At(x - 1, kBarY) == kBarFill && At(x, kBarY) != kBarFill; }

  CCdDlg* m_cd = nullptr;
  CDvdPlayDlg* m_page = nullptr;
};

TEST_F(NowPlaying, TheFirstPlayStateActsAndTheSameOneAgainChangesNothing) {
  FromMcu({PlayState(2)});
  EXPECT_FALSE(Blank(kTipArea)) << "\"Play\"";
  EXPECT_EQ(m_page->GetPlayState(), 2);
  Advance(3000);
  EXPECT_TRUE(Blank(kTipArea)) << "for three seconds";
  FromMcu({PlayState(2)});
  EXPECT_TRUE(Blank(kTipArea)) << "the same state again shows nothing";

  FromMcu({PlayState(8)});
  Advance(5000);
  EXPECT_FALSE(Blank(kTipArea)) << "\"Pause\" stays";
  EXPECT_EQ(At(100, 150), Pixel(kStopPicture));
  FromMcu({PlayState(13)});
  EXPECT_FALSE(Blank(kTipArea)) << "\"Rewind 8X\"";
  FromMcu({PlayState(1)});
  EXPECT_TRUE(Blank(kTipArea)) << "a state without a text";
  FromMcu({TrackInfo(3, 3, 0, 12, 0, 4, 51)});
  EXPECT_FALSE(Blank(kTrackArea)) << "3/12";
  FromMcu({PlayState(0), TrackInfo(3, 3, 0, 12, 0, 4, 51)});
  EXPECT_TRUE(Blank(kTrackArea)) << "stopped: no track number, not even from the next report";
}

TEST_F(NowPlaying, OnlyTotalTimesThatAreKnownAreShown) {
  struct {
    BYTE h, m, s;
  } const unknown[] = {{0, 54, 54}, {0, 59, 59}, {0xA5, 1, 0}, {0, 0xA5, 0xA5}, {0, 0, 0}};
  for (const auto& t : unknown) {
    FromMcu({TrackInfo(3, 3, 0, 12, t.h, t.m, t.s)});
    EXPECT_TRUE(Blank(kTotalArea)) << int(t.h) << ":" << int(t.m) << ":" << int(t.s);
  }
  FromMcu({TrackInfo(3, 3, 0, 12, 0, 53, 59)});
  EXPECT_FALSE(Blank(kTotalArea)) << "00:53:59";
}

// Without a total there is nothing to divide by, and past it the bar is full but never longer.
TEST_F(NowPlaying, TheProgressBarWithoutATotalAndPastIt) {
  FromMcu({PlayState(2), Elapsed(0, 0, 30)});
  EXPECT_EQ(At(51, kBarY), kBarTrack) << "no fill without a total";
  EXPECT_FALSE(AnyPixel(RECT{50, 328, 760, 342}, [](uint32_t p) { return p == kBarFill; }));

  FromMcu({TrackInfo(3, 3, 0, 12, 0, 1, 0), Elapsed(0, 0, 30)});
  EXPECT_TRUE(FilledUpTo(50 + 355)) << "half of a minute";
  FromMcu({Elapsed(0, 2, 0)});
  EXPECT_TRUE(FilledUpTo(760)) << "past the total: the whole bar";
  EXPECT_NE(At(760, kBarY), kBarFill);
}

TEST_F(NowPlaying, ATapOnTheBarSeeksAndTheBarHoldsThePlaceForASecond) {
  Track3();
  Tap(50, kBarY);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), TouchPoint(50, kBarY, true), TouchPoint(50, kBarY, false)}))
      << "the bar's left end is no place to seek to";

  Tap(405, kBarY);  // 145 s of 291
  EXPECT_EQ(Mcu(),
            Join({KeyBeep(), TouchPoint(405, kBarY, true), TouchPoint(405, kBarY, false), MediaKey({0x3B, 0, 2, 25})}));
  EXPECT_TRUE(FilledUpTo(50 + 353));
  FromMcu({Elapsed(0, 0, 10)});
  EXPECT_TRUE(FilledUpTo(50 + 353)) << "the elapsed time lags the seek: the bar stays";
  Advance(1000);
  FromMcu({Elapsed(0, 2, 26)});
  EXPECT_TRUE(FilledUpTo(50 + 356)) << "then it follows the time again";
}

TEST_F(NowPlaying, ADragSeeksWhereTheFingerLeaves) {
  Track3();
  Press(200, kBarY);
  Move(450, 100);  // far off the bar: only x counts
  Move(600, 200);
  Release(600, 200);
  const Bytes sent = Mcu();
  const Bytes seek = MediaKey({0x3B, 0, 3, 45});  // 225 s of 291
  ASSERT_GE(sent.size(), seek.size());
  EXPECT_EQ(Bytes(sent.end() - static_cast<long>(seek.size()), sent.end()), seek);
  EXPECT_TRUE(FilledUpTo(50 + 548));
}

// The second in which the page holds a sent seek's place must not cut short a drag that begins
// within it.
TEST_F(NowPlaying, ADragSoonAfterATapStillSeeks) {
  Track3();
  Tap(405, kBarY);
  Advance(900);
  Mcu();
  Press(200, kBarY);
  Advance(200);
  Move(600, kBarY);
  Release(600, kBarY);
  const Bytes sent = Mcu();
  const Bytes seek = MediaKey({0x3B, 0, 3, 45});
  ASSERT_GE(sent.size(), seek.size());
  EXPECT_EQ(Bytes(sent.end() - static_cast<long>(seek.size()), sent.end()), seek);
}

// While the bar holds a sent seek's place, a button's finger sends its own key and no seek, and
// passing over the bar does not move it.
TEST_F(NowPlaying, AButtonSoonAfterASeekSendsOnlyItsKey) {
  Track3();
  Tap(405, kBarY);
  Advance(500);
  Mcu();
  Press(kRepeatButton.x, kRepeatButton.y);
  Move(600, kBarY);
  Release(600, kBarY);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), TouchPoint(kRepeatButton.x, kRepeatButton.y, true), KeyBeep(), MediaKey({16}),
                         TouchPoint(600, kBarY, false)}));
  EXPECT_TRUE(FilledUpTo(50 + 353)) << "the bar keeps the sent seek's place";
}

TEST_F(NowPlaying, RemoteDigitsShowUntilTheTrackReportSettlesThem) {
  Track3();
  ToPage(WM_USER_TELECONTROLKEY, 0);
  EXPECT_TRUE(Blank(kDigitsArea)) << "a first 0 shows nothing";
  ToPage(WM_USER_TELECONTROLKEY, 1);
  ToPage(WM_USER_TELECONTROLKEY, 2);
  EXPECT_FALSE(Blank(kDigitsArea)) << "12";
  FromMcu({TrackInfo(3, 3, 0, 12, 0, 4, 51)});
  EXPECT_FALSE(Blank(kDigitsArea)) << "the same track again: 12 stays";
  FromMcu({TrackInfo(12, 12, 0, 12, 0, 4, 51)});
  EXPECT_TRUE(Blank(kDigitsArea)) << "track 12 plays";
  ToPage(WM_USER_TELECONTROLKEY, 1);
  ToPage(WM_USER_TELECONTROLKEY, 5);
  FromMcu({TrackInfo(12, 12, 0, 20, 0, 4, 51)});
  EXPECT_FALSE(Blank(kDigitsArea));
  FromMcu({TrackInfo(12, 12, 0, 13, 0, 4, 51)});
  EXPECT_TRUE(Blank(kDigitsArea)) << "15 is beyond 13 tracks";
  EXPECT_EQ(Mcu(), Bytes{}) << "the MCU acts on the remote itself";
}

TEST_F(NowPlaying, RepeatAndRandomTipsComeOnlyAfterTheirKey) {
  FromMcu({RepeatRandom(3, 2)});
  EXPECT_EQ(At(600, 140), Pixel(RepeatPicture(2))) << "repeat all";
  EXPECT_EQ(At(690, 140), Pixel(ButtonUp(8))) << "random off";
  EXPECT_TRUE(Blank(kModeArea)) << "no tip before a key";

  Tap(kRepeatButton.x, kRepeatButton.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), TouchPoint(kRepeatButton.x, kRepeatButton.y, true), KeyBeep(), MediaKey({16}),
                         TouchPoint(kRepeatButton.x, kRepeatButton.y, false)}));
  FromMcu({RepeatRandom(4, 2)});
  EXPECT_EQ(At(600, 140), Pixel(RepeatPicture(0))) << "repeat one";
  EXPECT_FALSE(Blank(kModeArea)) << "\"Repeat one\"";
  Advance(3000);
  EXPECT_TRUE(Blank(kModeArea));
  FromMcu({RepeatRandom(4, 15)});
  EXPECT_EQ(At(690, 140), Pixel(ButtonDown(8))) << "random on";
  EXPECT_TRUE(Blank(kModeArea)) << "the last key was repeat: no random tip";
}

TEST_F(NowPlaying, TheTitleBarsHomeClosesThePageAndTheListComesBack) {
  Tap(740, 30);
  EXPECT_FALSE(Visible(m_page));
  EXPECT_TRUE(Visible(m_cd));
  // The page acts on the press: the release finds the list.
  EXPECT_EQ(Mcu(), Join({KeyBeep(), TouchPoint(740, 30, true), KeyBeep(), MediaKey({0x38})}));
  EXPECT_TRUE(Shows(NameArea(kCdRows[0]), kOrange)) << "the list at the playing track's page";
}

TEST_F(NowPlaying, TouchesWaitForTheBacklight) {
  g_BacklightStatus = 0;
  Tap(kRepeatButton.x, kRepeatButton.y);
  EXPECT_EQ(Mcu(), TouchPoint(kRepeatButton.x, kRepeatButton.y, false)) << "the press is not taken";
  g_BacklightStatus = 1;
  Tap(kRepeatButton.x, kRepeatButton.y);
  EXPECT_NE(Mcu(), Bytes{});
}

// The texts come in records of 254 characters and a terminator; with a label before them they
// are longer than the page's lines, and a record of the shell's own may come without its
// terminator. Every line is cut to its room.
TEST_F(NowPlaying, OverlongAndUnterminatedTextsAreCutToTheirLines) {
  const std::u16string longest(127, u'W');  // the most one frame carries
  FromMcu({Text(2, longest), Text(3, longest)});
  EXPECT_FALSE(Blank(kArtistArea));
  EXPECT_FALSE(Blank(kAlbumArea));

  McuMediaTextRecord text{};
  text.bKind = 2;
  std::fill(std::begin(text.szText), std::end(text.szText), u'Q');
  Send(WM_MCU_MEDIA, 18, reinterpret_cast<LPARAM>(&text));
  EXPECT_FALSE(Blank(kArtistArea));
  MediaItemRecord item{};
  item.wFileIndex = 1;
  item.bType = 1;
  item.bPlaying = 1;
  std::fill(std::begin(item.szName), std::end(item.szName), u'N');
  Send(WM_MCU_MEDIA, 17, reinterpret_cast<LPARAM>(&item));
  EXPECT_FALSE(Blank(kTitleArea));
  // A reset brings back the title as it was cut, and "unknown" for the others.
  FromMcu({Text(255, u"")});
  EXPECT_FALSE(Blank(kTitleArea));
  EXPECT_FALSE(Blank(kArtistArea));
  Send(WM_MCU_MEDIA, 18, 0);
  Send(WM_MCU_MEDIA, 17, 0);
}

}  // namespace
}  // namespace media_test
