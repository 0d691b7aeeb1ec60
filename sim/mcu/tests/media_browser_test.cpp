// USB and SD files on the media list: the list in pages of six, folders and categories, songs on
// the now-playing page, video and pictures on the video screen, taking the medium out.
#include "McuTestSupport.h"

#include <gtest/gtest.h>

namespace mcusim::test {
namespace {

// The root holds two folders, a video, a text file and three songs, so d3.mp3 alone falls on the
// second page of six. Over the whole stick there are six songs, which is exactly one page, and
// B.mp3 is short enough to end within a test.
const char* const kStick = R"(# a stick with a folder tree and seven entries at its root
Music/
  Pop/
    A.mp3 | 3:00 | artist=Ann | album=First
    B.mp3 | 0:02
  C.ogg | 1:00
Photos/
  p1.jpg
  p2.png
clip.avi | 0:05
notes.txt
d1.mp3 | 0:10
d2.mp3
d3.mp3
)";

// An item line gives the row on the page from 1, the entry's number in the list after "#", its
// type after "t" and its name. File 65535 stands while nothing is chosen, "first" counts the
// entries before this page, and status 1 goes with a page that has another after it.
const Lines kRootPage0 = {"media category 0",
                          "media folder \\",
                          "media item 1 #1 t16 Music",
                          "media item 2 #2 t16 Photos",
                          "media item 3 #3 t20 clip.avi",
                          "media item 4 #4 t18 notes.txt",
                          "media item 5 #5 t1 d1.mp3",
                          "media item 6 #6 t1 d2.mp3",
                          "media position track 0 file 65535 first 0 total 7 length ?",
                          "media status 1"};

// Each test starts with the stick loaded, USB mode on and the first page of the root on show.
class UsbList : public ::testing::Test {
protected:
  void SetUp() override {
    EXPECT_EQ(mcu.Ctl("usb load " + stick.Path()), Lines{"media in 1"});
    EXPECT_EQ(mcu.Key({1, 26}), Lines{"mode 26"});
    // The shell reports the USB mode, the MCU asks for the media list, the shell asks for its content.
    EXPECT_EQ(mcu.Report(26), Lines{"media menu 0"});
    // Opening the list sends the page and then the play, video, repeat and random states. A turn
    // of the page sends the page alone, which is why kRootPage0 leaves them out.
    Lines shown = kRootPage0;
    shown.insert(shown.end(), {"media play 0", "media video 0", "media repeat 2 random 2"});
    EXPECT_EQ(mcu.Shell(0x0B), shown);
  }
  // Rows count from 0 on the visible page. Inside a folder row 0 is the ".." entry, so Row(1) is
  // the folder's first own entry; at the root Row(0) is already Music.
  Lines Row(int row) { return mcu.Key({6, '9', static_cast<uint8_t>(row)}); }

  // Declared before the MCU, so the file exists when SetUp loads it and outlives the MCU on
  // teardown.
  ScenarioFile stick{kStick};
  Mcu mcu;
};

TEST_F(UsbList, PagesInSixesWithTheStatusThatAllowsPageDown) {
  // The seventh entry keeps its list number 7 but is drawn in row 1. Status 2 marks the last page,
  // and a further page down answers nothing.
  EXPECT_EQ(mcu.Key({6, '1'}), (Lines{"media category 0", "media folder \\", "media item 1 #7 t1 d3.mp3",
                                      "media position track 0 file 65535 first 6 total 7 length ?", "media status 2"}));
  EXPECT_EQ(mcu.Key({6, '1'}), Lines{});
  EXPECT_EQ(mcu.Key({6, '0'}), kRootPage0);
  EXPECT_EQ(mcu.Key({6, '0'}), Lines{});
  EXPECT_EQ(Row(6), Lines{});  // no seventh row
}

TEST_F(UsbList, FoldersOpenWithAWayUpThatLeadsBackToThePageOfTheFolder) {
  // The way up has number 0 and is left out of the total: Pop and C.ogg make 2, though three rows
  // are shown.
  EXPECT_EQ(Row(0), (Lines{"media category 0", "media folder \\Music", "media item 1 #0 t16  ..",
                           "media item 2 #1 t16 Pop", "media item 3 #2 t7 C.ogg",
                           "media position track 0 file 65535 first 0 total 2 length ?", "media status 2"}));
  EXPECT_EQ(Row(1)[1], "media folder \\Music\\Pop");
  Row(0);
  // The first step up leaves Pop for Music, the second leaves Music for the root.
  EXPECT_EQ(Row(0), kRootPage0);
}

TEST_F(UsbList, ASongPlaysWithItsTextsAndTheFolderPlaysOn) {
  Row(0);
  Row(1);
  // A.mp3 is row 1 of Pop, below "..". Its item line is sent again with "playing" added, and the
  // length 3:00 comes back as hours, minutes and seconds, 0:3:0.
  EXPECT_EQ(Row(1), (Lines{"media item 2 #1 t1 A.mp3 playing", "media text 255 ", "media text 2 Ann",
                           "media text 3 First", "media play 2", "media video 2",
                           "media position track 0 file 1 first 0 total 2 length 0:3:0", "media elapsed 0:0:0"}));
  // B.mp3 carries no tags, so no artist or album line follows the empty text 255.
  EXPECT_EQ(mcu.Key({6, 13}),
            (Lines{"media item 3 #2 t1 B.mp3 playing", "media text 255 ", "media play 2", "media video 2",
                   "media position track 0 file 2 first 0 total 2 length 0:0:2", "media elapsed 0:0:0"}));
  // The last song of the folder ends and nothing repeats.
  EXPECT_EQ(mcu.Run(2000), (Lines{"media elapsed 0:0:1", "media play 0", "media video 0"}));

  mcu.Key({6, 16});  // repeat one
  mcu.Key({6, 16});  // repeat the folder
  EXPECT_EQ(mcu.Key({6, 11})[0], "media item 3 #2 t1 B.mp3 playing");
  EXPECT_EQ(mcu.Run(2000).at(1), "media item 2 #1 t1 A.mp3 playing");
}

TEST_F(UsbList, TheListFollowsASongOntoTheNextPage) {
  // The number counts every entry of the list, folders and other files included, so 6 is d2.mp3
  // and not a sixth song.
  EXPECT_EQ(mcu.Key({6, '6', 0, 6}).at(0), "media item 6 #6 t1 d2.mp3 playing");  // the number pad
  const Lines next = mcu.Key({6, 13});
  ASSERT_GE(next.size(), 3u);
  // The next song lies on the other page, so the whole page is sent first: category and folder
  // lines, then the item at index 2, the position, and the status at index 4.
  EXPECT_EQ(next[2], "media item 1 #7 t1 d3.mp3 playing");
  EXPECT_EQ(next[4], "media status 2");
}

TEST_F(UsbList, PlayWithNothingChosenPlaysTheListsFirstSong) {
  // The two folders, the video and the text file are passed over, which makes entry 5 the first
  // song.
  EXPECT_EQ(mcu.Key({6, 11}).at(0), "media item 5 #5 t1 d1.mp3 playing");
  // The same key while a song plays reports state 8 and does not start the song again.
  EXPECT_EQ(mcu.Key({6, 11}), (Lines{"media play 8", "media video 8"}));
}

TEST_F(UsbList, CategoriesListTheFilesOfTheirKindFromTheWholeStick) {
  // The pictures are found inside Photos although the folder shown is the root. They are numbered
  // from 1 within the category, and there is no ".." row.
  EXPECT_EQ(mcu.Key({6, '3'}),
            (Lines{"media category 2", "media folder \\", "media item 1 #1 t9 p1.jpg", "media item 2 #2 t9 p2.png",
                   "media position track 0 file 65535 first 0 total 2 length ?", "media status 2"}));
  const Lines music = mcu.Key({6, '2'});
  // Category, folder, six items, position and status make ten lines.
  ASSERT_EQ(music.size(), 10u);
  EXPECT_EQ(music[2], "media item 1 #1 t1 A.mp3");
  // Songs inside folders come before those at the root: A.mp3 is first and d3.mp3 sixth.
  EXPECT_EQ(music[7], "media item 6 #6 t1 d3.mp3");
  EXPECT_EQ(music[9], "media status 2");  // six songs fill one page
  EXPECT_EQ(mcu.Key({6, '4'}).at(2), "media item 1 #1 t20 clip.avi");
  EXPECT_EQ(mcu.Key({6, '5'}), kRootPage0);
}

TEST_F(UsbList, VideoPlaysOnTheVideoScreenUntilItEndsOrIsTouched) {
  EXPECT_EQ(Row(2), (Lines{"media play 2", "media video 17",
                           "media position track 0 file 3 first 0 total 7 length 0:0:5", "media elapsed 0:0:0"}));
  // The touch carries x and y as two bytes each, high byte first, then 1 for a press or 0 for a
  // release: 1, 144 is x = 256 + 144 = 400.
  EXPECT_EQ(mcu.Shell(0x0E, {1, 144, 0, 240, 1}), Lines{});  // the press does nothing
  // The release stops the video and asks the shell to open the list again.
  EXPECT_EQ(mcu.Shell(0x0E, {1, 144, 0, 240, 0}), (Lines{"media play 0", "media video 0", "media menu 0"}));
  EXPECT_EQ(mcu.Shell(0x0B).at(0), "media category 0");  // the list again

  Row(2);
  const Lines played = mcu.Run(5000);
  // Four elapsed lines, for seconds 1 to 4, then play 0, video 0 and the request for the list; the
  // fifth second ends the clip.
  ASSERT_EQ(played.size(), 7u);
  EXPECT_EQ(played[3], "media elapsed 0:0:4");
  EXPECT_EQ(played[6], "media menu 0");
}

TEST_F(UsbList, PicturesShowOnTheVideoScreenAndTouchesTurnThePage) {
  Row(1);
  EXPECT_EQ(Row(1),
            (Lines{"media play 0", "media video 18", "media position track 0 file 1 first 0 total 2 length ?"}));
  // A release at x = 3 * 256 = 768, near the right edge, goes on to the next picture; x = 10 goes
  // back, and x = 400 in the middle closes the pictures.
  EXPECT_EQ(mcu.Shell(0x0E, {3, 0, 0, 100, 0}).at(2), "media position track 0 file 2 first 0 total 2 length ?");
  EXPECT_EQ(mcu.Shell(0x0E, {0, 10, 0, 100, 0}).at(2), "media position track 0 file 1 first 0 total 2 length ?");
  EXPECT_EQ(mcu.Shell(0x0E, {1, 144, 0, 100, 0}), (Lines{"media play 0", "media video 0", "media menu 0"}));
}

TEST_F(UsbList, TakingTheStickOutStopsItAndLeavesTheList) {
  Row(4);
  EXPECT_EQ(mcu.Ctl("usb remove"), (Lines{"media out 1", "mode 1"}));
  // The song that was playing must leave no timer behind: a whole minute brings no elapsed line.
  EXPECT_EQ(mcu.Run(60'000), Lines{});
  std::string reply;
  mcu.Ctl("usb remove", &reply);
  EXPECT_EQ(reply, "error: usb is not in");
}

TEST(FileMedia, SdIsAMediumOfItsOwnAndAnEmptyCategorySaysSo) {
  Mcu mcu;
  ScenarioFile card{"song.mp3\n"};
  EXPECT_EQ(mcu.Ctl("sd load " + card.Path()), Lines{"media in 2"});
  EXPECT_EQ(mcu.Key({1, 27}), Lines{"mode 27"});
  EXPECT_EQ(mcu.Report(27), Lines{"media menu 0"});
  // With nothing of the kind on the card the page still gets a ".." row, a total of 0 and status
  // 4.
  EXPECT_EQ(mcu.Key({6, '3'}), (Lines{"media category 2", "media folder \\", "media item 1 #0 t16  ..",
                                      "media position track 0 file 65535 first 0 total 0 length ?", "media status 4"}));
  // Without a stick the USB mode shows nothing; a stick put in empty lists nothing.
  EXPECT_EQ(mcu.Report(26), Lines{});
  EXPECT_EQ(mcu.Ctl("usb insert"), Lines{"media in 1"});
  EXPECT_EQ(mcu.Report(26), Lines{"media menu 0"});
  EXPECT_EQ(mcu.Shell(0x0B).at(3), "media position track 0 file 65535 first 0 total 0 length ?");
}

TEST(FileMedia, ABadScenarioFileIsRefusedWithWhereItIsWrong) {
  Mcu mcu;
  ScenarioFile bad{"Music/\n  A.mp3 | 3:00\n   B.mp3\n"};
  std::string reply;
  // A refused load sends no frame and leaves the medium out, as the state reply below confirms
  // with "present 0".
  EXPECT_EQ(mcu.Ctl("usb load " + bad.Path(), &reply), Lines{});
  EXPECT_EQ(reply, "error: " + bad.Path() + ":3: indented by 3 blanks: indent two blanks a level");
  mcu.Ctl("usb load /nonexistent/usb.txt", &reply);
  EXPECT_EQ(reply, "error: /nonexistent/usb.txt: cannot be read");
  mcu.Ctl("usb state", &reply);
  EXPECT_EQ(reply.rfind("ok present 0 ", 0), 0u) << reply;
}

}  // namespace
}  // namespace mcusim::test
