// The media browser: a page of items as the media module reports it, the category tabs, paging,
// a tapped row, the now-playing page it owns and brings back, its messages and the wallpaper.
#include "media_fixture.h"
#include "shell/core/base/ShellModes.h"
#include "shell/screens/media/DvdManNumDlg.h"
#include "shell/screens/media/DvdPlayDlg.h"
#include "shell/screens/media/UsbDlg.h"
#include "skin/testing/screen_probe.h"
#include "skin/testing/title_bar.h"

namespace media_test {
namespace {

// The part of the title strip where the browser's short messages appear; the volume icon, read at
// (230, 30), falls inside it too. It ends at x = 300, where the play time's area begins.
constexpr RECT kMessageArea{170, 0, 300, 70};

class MediaBrowser : public MediaFixture {
protected:
  // The base builds the skin records first, because the screen opened here draws from them. Each
  // test then starts in MODE_USB with an empty list and no category reported.
  void SetUp() override {
    MediaFixture::SetUp();
    m_usb = Open<CUSBDlg>(IDD_USB);
    m_ui.Run([&] { m_usb->SetSourceMode(MODE_USB); });
    m_ui.Idle();
  }
  // Samples one point 10 pixels inside the row's corner, which is enough because each icon is a
  // single colour. For row 0 that is (67, 90), left of the name area that starts at x = 117.
  bool Icon(int row, int icon) { return At(kUsbRows[row].left + 10, kUsbRows[row].top + 10) == Pixel(TypeIcon(icon)); }
  // Looks for the folder icon (0), the song icon (1) and white text only, so it suits rows that
  // could hold nothing but folders or songs.
  bool RowEmpty(int row) { return !Icon(row, 0) && !Icon(row, 1) && Blank(NameArea(kUsbRows[row])); }
  void TapRow(int row) { Tap(Middle(kUsbRows[row]).x, Middle(kUsbRows[row]).y); }
  void TapButton(int i) { Tap(UsbButton(i).x, UsbButton(i).y); }
  // A page of songs (or pictures, which the video screen shows) in rows 1..n.
  void Songs(int n, BYTE type = kSong) {
    for (int row = 1; row <= n; ++row)
      FromMcu({Item(row, type, false, u"Item " + std::u16string(1, char16_t(u'0' + row)))});
  }
  // Tapping a picture sends just the row's key and the beep. A song would also open the
  // now-playing page, whose own request would join the bytes a test compares.
  void Pictures(int n) { Songs(n, kPicture); }
  static constexpr BYTE kSong = 1, kPicture = 9;
  // The row in the key counts from 0: the item reported as row 1 is played with {'9', 0}.
  static Bytes RowKey(BYTE row) { return MediaKey({'9', row}); }

  PageOwnerProbe<CUSBDlg> Probe() const { return PageOwnerProbe(*m_usb); }

  CUSBDlg* m_usb = nullptr;
};

TEST_F(MediaBrowser, AFolderShowsItsNameAsTheWayUpRowAboveItsItems) {
  // Type 16 draws icon 0 and type 1 draws icon 1. The folder's path takes the place of the " .."
  // text in row 0, and a tap there still sends that row's own key.
  FromMcu({Category(0), Folder(u"\\Music"), Item(1, 16, false, u" .."), Item(2, 16, false, u"Morning Light"),
           Item(3, 1, false, u"Sunrise.mp3"), ListStatus(2)});
  EXPECT_TRUE(Icon(0, 0) && Shows(NameArea(kUsbRows[0]), kWhite)) << "\\Music, as a folder";
  EXPECT_TRUE(Icon(1, 0)) << "a folder";
  EXPECT_TRUE(Icon(2, 1)) << "a song";
  EXPECT_TRUE(RowEmpty(3));
  TapRow(0);
  EXPECT_EQ(Mcu(), Join({RowKey(0), KeyBeep()})) << "the way up";
}

// The media module reports a row again when it shows a page twice or marks what plays; the list
// keeps one item per row, so a row never stands for another.
TEST_F(MediaBrowser, RowsReportedAgainKeepOneItemEach) {
  // Row 2 comes three times under different names. If each report added an item, the list would
  // have four and the tap on row index 2 would send a key.
  FromMcu({Item(1, kPicture, false, u"A"), Item(2, kPicture, false, u"B"), Item(2, kPicture, false, u"B again"),
           Item(2, kPicture, false, u"B2")});
  TapRow(2);
  EXPECT_EQ(Mcu(), Bytes{}) << "row 3 has no item";
  TapRow(1);
  EXPECT_EQ(Mcu(), Join({RowKey(1), KeyBeep()}));
  // Three passes over a full page make 18 reports for six rows; the last row must still answer
  // with its own index, 5.
  for (int pass = 0; pass < 3; ++pass) Pictures(6);
  TapRow(5);
  EXPECT_EQ(Mcu(), Join({RowKey(5), KeyBeep()}));
}

TEST_F(MediaBrowser, ARowOneItemThatIsNotListedStartsANewPage) {
  Songs(6);
  // The name differs from the listed "Item 1", so the report replaces the whole page instead of
  // updating row 0, and the five rows below are emptied.
  FromMcu({Item(1, 1, false, u"Next page")});
  EXPECT_TRUE(Icon(0, 1));
  for (int row = 1; row < 6; ++row) EXPECT_TRUE(RowEmpty(row)) << row;
  TapRow(3);
  EXPECT_EQ(Mcu(), Bytes{});
}

TEST_F(MediaBrowser, RowsOutsideThePageAndUnterminatedNamesStayWithinTheList) {
  // Valid rows run from 1 to 6, so these two lie just past either end; row 0 would become index
  // -1.
  FromMcu({Item(7, 1, false, u"seventh"), Item(0, 1, false, u"none")});
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(RowEmpty(row)) << row;
  MediaItemRecord item{};
  item.wFileIndex = 2;
  item.bType = kPicture;
  // Fills the whole array and leaves no terminator, so the drawing has to stop at the array's
  // size. The record is sent straight to the window because a frame's name always carries a count.
  std::fill(std::begin(item.szName), std::end(item.szName), u'X');
  Send(WM_MCU_MEDIA, 17, reinterpret_cast<LPARAM>(&item));
  m_ui.Idle();
  EXPECT_TRUE(Icon(1, 8));
  EXPECT_TRUE(Shows(NameArea(kUsbRows[1]), kWhite));
  // Index 9 and then a null record must both leave the list as it was; the tap below shows that
  // row 1 still holds its item.
  item.wFileIndex = 9;
  Send(WM_MCU_MEDIA, 17, reinterpret_cast<LPARAM>(&item));
  Send(WM_MCU_MEDIA, 17, 0);
  TapRow(1);
  EXPECT_EQ(Mcu(), Join({RowKey(1), KeyBeep()}));
}

// A name's count byte that disagrees with its frame (more than the frame carries, odd, short, none)
// shows what the frame holds within the count, and nothing beyond it.
TEST_F(MediaBrowser, NameCountsThatDisagreeWithTheFrameShowOnlyWhatItHolds) {
  // Builds the same payload as Item(), but with a count byte chosen apart from the text that
  // follows it.
  const auto row = [](BYTE count, const Bytes& text) {
    Bytes data{4, 2, 0, 1, 0, 0, kSong, 0, count};
    data.insert(data.end(), text.begin(), text.end());
    return Media(data);
  };
  Bytes sunrise = Utf16(u"Sunrise");
  sunrise.erase(sunrise.begin());  // its count
  FromMcu({row(14, sunrise)});
  // The full name's white pixels are the measure for the cases below. Equal counts mean the same
  // text was drawn; a count of 6 keeps three of the seven letters, "Sun", and so must show fewer.
  const int whole = CountPixels(NameArea(kUsbRows[0]), kWhite);
  ASSERT_GT(whole, 0);
  Bytes oddTail = sunrise;
  oddTail.push_back('A');
  const struct {
    const char* what;
    Bytes frame;
    int low, high;  // the name's white pixels lie in [low, high]
  } cases[] = {
      {"a count past the frame's end", row(250, sunrise), whole, whole},
      {"an odd count: its last byte is no character", row(15, oddTail), whole, whole},
      {"a short count: the name is cut there", row(6, sunrise), 1, whole - 1},
      {"no count: no name", row(0, sunrise), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reports row 1 again over the last one, so the old name has to be erased first:
    // the case without a count expects no white pixel at all.
    FromMcu({c.frame});
    EXPECT_TRUE(Icon(0, 1));
    const int shown = CountPixels(NameArea(kUsbRows[0]), kWhite);
    EXPECT_GE(shown, c.low);
    EXPECT_LE(shown, c.high);
  }
}

TEST_F(MediaBrowser, APressedRowActsOnlyWhenReleasedOverItself) {
  Songs(4);
  Press(Middle(kUsbRows[1]).x, Middle(kUsbRows[1]).y);
  EXPECT_EQ(At(kUsbRows[1].left + 60, kUsbRows[1].top + 2), Pixel(kHighlight));
  // Letting go over a neighbour cancels the press for both rows: neither a key nor a beep goes
  // out.
  Release(Middle(kUsbRows[2]).x, Middle(kUsbRows[2]).y);
  EXPECT_NE(At(kUsbRows[1].left + 60, kUsbRows[1].top + 2), Pixel(kHighlight));
  EXPECT_EQ(Mcu(), Bytes{});
}

TEST_F(MediaBrowser, TheTabShownIsNotPressedAndAnotherSendsItsKey) {
  // Category 1 selects the music tab and category 0 the file tab, so the category is not the tab's
  // index.
  FromMcu({Category(1)});
  EXPECT_EQ(At(UsbButton(kMusicTab).x, UsbButton(kMusicTab).y), Pixel(ButtonSelected(0)));
  TapButton(kMusicTab);
  EXPECT_EQ(Mcu(), Bytes{}) << "no beep, no key";
  TapButton(kPhotoTab);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), MediaKey({'3'})}));
  // The tap clears the old selection without making a new one; the tab is drawn selected when the
  // module's category report arrives.
  for (int tab = 0; tab < 4; ++tab)
    EXPECT_EQ(At(UsbButton(tab).x, UsbButton(tab).y), Pixel(ButtonUp(tab))) << "until the module reports the new one";
  FromMcu({Category(0)});
  EXPECT_EQ(At(UsbButton(kFileTab).x, UsbButton(kFileTab).y), Pixel(ButtonSelected(3)));
}

TEST_F(MediaBrowser, PageDownAsksOnlyWhileAFurtherPageFollows) {
  TapButton(kUsbPageDown);
  EXPECT_EQ(Mcu(), KeyBeep()) << "no list status yet";
  // Status 1 means more pages follow and 2 that this is the last. The button beeps either way, but
  // the '1' key goes out only after status 1, while page up still sends '0' after status 2.
  FromMcu({ListStatus(1)});
  TapButton(kUsbPageDown);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), MediaKey({'1'})}));
  FromMcu({ListStatus(2)});
  TapButton(kUsbPageDown);
  TapButton(kUsbPageUp);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), KeyBeep(), MediaKey({'0'})}));
}

TEST_F(MediaBrowser, ACategoryWithoutFilesSaysSoForTwoSeconds) {
  FromMcu({ListStatus(3)});
  EXPECT_FALSE(Blank(kMessageArea)) << "no music files";
  Advance(1999);
  EXPECT_FALSE(Blank(kMessageArea));
  Advance(1);
  EXPECT_TRUE(Blank(kMessageArea));
  FromMcu({ListStatus(5)});
  EXPECT_FALSE(Blank(kMessageArea)) << "no video files";
  // No time passes after the second message, so its two seconds are still running when the volume
  // has to replace it.
  g_nVolume = 7;
  Send(WM_USER_VOLUME, 0, 7);
  m_ui.Idle();
  EXPECT_EQ(At(230, 30), Pixel(skin_test::kVolumeIcon)) << "the volume takes its place in the strip";
}

TEST_F(MediaBrowser, ATappedSongBringsUpThePageWhichComesBackWithTheSourceIcon) {
  Songs(3);
  TapRow(0);
  EXPECT_EQ(Mcu(), Join({RowKey(0), KeyBeep(), MediaKey({0x40})})) << "the new page asks for what plays";
  CDvdPlayDlg* page = Probe().PlayDlg();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Visible(page));
  Tap(740, 30);  // the page closes
  ASSERT_FALSE(Visible(page));
  // Reading the sent bytes also empties them, so the closing tap does not show up in the
  // comparison at the end. That comparison has no 0x40: a page shown again does not repeat its
  // request.
  Mcu();
  m_ui.Run([&] { m_usb->SetSourceMode(MODE_SD); });
  TapRow(1);
  EXPECT_EQ(Probe().PlayDlg(), page) << "the same page";
  EXPECT_TRUE(Visible(page));
  EXPECT_EQ(At(3, 30), Pixel(kSourceSd)) << "with the source now shown";
  EXPECT_EQ(At(60, 30), Pixel(skin_test::kBackUp)) << "beside the title bar's back button";
  EXPECT_EQ(Mcu(), Join({RowKey(1), KeyBeep()}));
}

// The title strip's play time belongs to the source that played: entering another source's
// browser clears it, the list of the same source keeps it.
TEST_F(MediaBrowser, AnotherSourceClearsThePlayTimeAndTheSameSourceKeepsIt) {
  constexpr RECT kPlayTime{300, 0, 520, 70};
  // The strip needs a time to lose: the elapsed report puts one there before the source is set
  // again.
  FromMcu({TrackInfo(1, 1, 0, 12, 0, 3, 19), Elapsed(0, 0, 38)});
  ASSERT_TRUE(Shows(kPlayTime, kWhite));
  m_ui.Run([&] { m_usb->SetSourceMode(MODE_USB); });
  m_ui.Idle();
  EXPECT_TRUE(Shows(kPlayTime, kWhite)) << "the same source keeps its time";
  m_ui.Run([&] { m_usb->SetSourceMode(MODE_SD); });
  m_ui.Idle();
  EXPECT_TRUE(Blank(kPlayTime)) << "another source starts without the time";
  FromMcu({Elapsed(0, 0, 5)});
  EXPECT_TRUE(Shows(kPlayTime, kWhite)) << "the new source's time shows";
}

TEST_F(MediaBrowser, IdleReturnsThePlayingPageOnlyOnceACategoryIsReported) {
  FromMcu({PlayState(2)});
  m_ui.Run([&] { m_usb->SetPlayState(2); });
  Tap(400, 30);  // a touch starts the wait
  Advance(10000);
  EXPECT_EQ(Probe().PlayDlg(), nullptr) << "no category yet";
  FromMcu({Category(1)});
  // The first wait ran out without bringing the page, so a new touch is needed to start another
  // ten seconds.
  Tap(400, 30);
  Mcu();
  Advance(10000);
  ASSERT_NE(Probe().PlayDlg(), nullptr);
  EXPECT_TRUE(Visible(Probe().PlayDlg()));
  const Bytes sent = Mcu();
  const Bytes playPage = McuFrame(COM_CPU_TO_MCU_PLAYPAGE);
  // Only the tail is compared, because the page is new here and may send its own request before
  // the play-page command.
  EXPECT_EQ(Bytes(sent.end() - static_cast<long>(playPage.size()), sent.end()), playPage);
}

TEST_F(MediaBrowser, TheRemotesDigitsReachItsPage) {
  Songs(1);
  TapRow(0);
  // The key is posted to the browser, not to the page, so digits in the page's area prove that the
  // browser passed it on.
  m_usb->PostMessage(WM_USER_TELECONTROLKEY, 4);
  m_ui.Idle();
  EXPECT_FALSE(Blank(kDigitsArea));
}

// The browser lives as long as the shell: each wallpaper change must free the wallpaper it
// replaces.
TEST_F(MediaBrowser, AWallpaperChangeFreesTheWallpaperItReplaces) {
  Songs(2);
  FromMcu({Category(1)});
  HBITMAP before = nullptr;
  // Keeps the raw handle so that it can be tested after the changes: GetObjectType returns 0 for a
  // handle that no longer names an object.
  m_ui.Run([&] { before = skin_test::ScreenProbe(*m_usb).Wallpaper(); });
  ASSERT_NE(before, nullptr);
  for (int change = 0; change < 3; ++change) {
    Send(WM_USER_SKINCHANGE);
    m_ui.Idle();
  }
  EXPECT_EQ(GetObjectType(before), 0u) << "the first wallpaper is gone";
  HBITMAP now = nullptr;
  m_ui.Run([&] { now = skin_test::ScreenProbe(*m_usb).Wallpaper(); });
  EXPECT_EQ(GetObjectType(now), static_cast<DWORD>(OBJ_BITMAP));
  // A new wallpaper wipes what was drawn over it, so the rows, the selected tab and the source
  // badge must all be painted again from the state the browser keeps.
  EXPECT_TRUE(Icon(1, 1)) << "the items are drawn again";
  EXPECT_EQ(At(UsbButton(kMusicTab).x, UsbButton(kMusicTab).y), Pixel(ButtonSelected(0))) << "and the tab";
  EXPECT_EQ(At(3, 30), Pixel(kSourceUsb)) << "and the source";
}

TEST_F(MediaBrowser, TheLeaveMessageHidesItAndDestroysItsPageAndPad) {
  Songs(1);
  TapRow(0);
  TapButton(kUsbNumber);
  ASSERT_NE(Probe().PlayDlg(), nullptr);
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  m_ui.Idle();
  EXPECT_FALSE(Visible(m_usb));
  // The page is destroyed here, not just hidden, so the probe must give null.
  EXPECT_EQ(Probe().PlayDlg(), nullptr);
  EXPECT_EQ(Probe().NumDlg(), nullptr);
}

}  // namespace
}  // namespace media_test
