// The disc loader: loading, the switch to the CD screen or the media list, each media key of the
// CD and now-playing screens, play on the MCU's clock, eject.
#include "McuTestSupport.h"

#include <gtest/gtest.h>

namespace mcusim::test {
namespace {

// Track k of an audio CD lasts 180 + 37k mod 120 seconds: 3:37, 4:14, 4:51.
const char* const kTrack1 = "media position track 1 file 1 first 0 total 3 length 0:3:37";
const char* const kTrack2 = "media position track 2 file 2 first 0 total 3 length 0:4:14";
const char* const kTrack3 = "media position track 3 file 3 first 0 total 3 length 0:4:51";

// A CD of three tracks, loaded and shown on the CD screen, playing track 1.
void ShowCd(Mcu& mcu) {
  // The order matters: the load needs its 2000 ms to finish, then the shell reports mode 6, and
  // 0x0B is the CD screen asking for the disc. The answers are dropped, and the clock stands 2000
  // ms later with track 1 at 0:00.
  mcu.Ctl("disc load 3");
  mcu.Run(2000);
  mcu.Report(6);
  mcu.Shell(0x0B);
}

TEST(Disc, LoadingTakesTwoSecondsThenTheCdScreenShowsTheDiscPlaying) {
  Mcu mcu;
  EXPECT_EQ(mcu.Ctl("disc load 3"), Lines{"media loading 1 1"});
  // One millisecond short of the two seconds nothing may come; the next step lands exactly on the
  // limit.
  EXPECT_EQ(mcu.Run(1999), Lines{});
  EXPECT_EQ(mcu.Run(1), (Lines{"media loading 0 0", "media in 0", "mode 6"}));
  // The shell reports the disc mode; an audio CD goes to the CD screen, which asks for the disc.
  EXPECT_EQ(mcu.Report(6), Lines{"media menu 1"});
  EXPECT_EQ(mcu.Shell(0x0B),
            (Lines{"media text 255 ", kTrack1, "media play 2", "media repeat 2 random 2", "media elapsed 0:0:0"}));
  // One long step gives a line for each second passed, not just the last one.
  EXPECT_EQ(mcu.Run(2000), (Lines{"media elapsed 0:0:1", "media elapsed 0:0:2"}));
}

class CdKeys : public ::testing::TestWithParam<KeyCase> {};

// Each row gets a new Mcu, so rows do not affect one another and can run in any order.
TEST_P(CdKeys, AnswerAsTheCdScreenAndNowPlayingPageExpect) {
  Mcu mcu;
  ShowCd(mcu);
  EXPECT_EQ(Answer(mcu, GetParam()), GetParam().answer);
}

// Rows give name, control commands, earlier keys, the key and its answer. Key 0x36 takes a track
// number in its last two bytes and 0x3B takes hours, minutes and seconds. Track 1 lasts 3:37, so a
// seek to 1:00:00 ends at 3:36. Repeat goes from 2 to 4, 3 and back to 2, one press at a time. The
// row name becomes part of the test name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, CdKeys,
    ::testing::Values(
        KeyCase{"RowPlaysItsTrack", {}, {}, {6, 0x36, 0, 3}, {kTrack3, "media play 2", "media elapsed 0:0:0"}},
        KeyCase{"TrackBeyondTheDiscIsIgnored", {}, {}, {6, 0x36, 0, 4}, {}},
        KeyCase{"Next", {}, {}, {6, 13}, {kTrack2, "media play 2", "media elapsed 0:0:0"}},
        KeyCase{"PreviousFromTheFirstTrackWrapsToTheLast",
                {},
                {},
                {6, 12},
                {kTrack3, "media play 2", "media elapsed 0:0:0"}},
        KeyCase{"PlayPausePauses", {}, {}, {6, 11}, {"media play 8"}},
        KeyCase{"PlayPauseAgainPlays", {}, {{6, 11}}, {6, 11}, {"media play 2"}},
        KeyCase{"Stop", {}, {}, {6, 10}, {"media play 0"}},
        KeyCase{"PlayAfterStopStartsTheTrackAgain",
                {},
                {{6, 10}},
                {6, 11},
                {kTrack1, "media play 2", "media elapsed 0:0:0"}},
        KeyCase{"ForwardWindsAt2x", {}, {}, {6, 15}, {"media play 16"}},
        KeyCase{"ForwardAgainWindsFaster", {}, {{6, 15}}, {6, 15}, {"media play 17"}},
        KeyCase{"RewindWindsBack", {}, {}, {6, 14}, {"media play 11"}},
        KeyCase{"RepeatOne", {}, {}, {6, 16}, {"media repeat 4 random 2"}},
        KeyCase{"RepeatAllAfterOneOnADisc", {}, {{6, 16}}, {6, 16}, {"media repeat 3 random 2"}},
        KeyCase{"RepeatOffAfterAll", {}, {{6, 16}, {6, 16}}, {6, 16}, {"media repeat 2 random 2"}},
        KeyCase{"Random", {}, {}, {6, 17}, {"media repeat 2 random 15"}},
        KeyCase{"SeekByTime", {}, {}, {6, 0x3B, 0, 1, 30}, {"media elapsed 0:1:30"}},
        KeyCase{"SeekPastTheEndStopsAtTheLastSecond", {}, {}, {6, 0x3B, 1, 0, 0}, {"media elapsed 0:3:36"}},
        KeyCase{"InfoRequest",
                {},
                {},
                {6, 0x40},
                {"media text 255 ", kTrack1, "media play 2", "media repeat 2 random 2", "media elapsed 0:0:0"}},
        KeyCase{"ClosingTheNowPlayingPageNeedsNoAnswer", {}, {}, {6, 0x38}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Disc, PlaysThroughTheTracksAndStopsAfterTheLast) {
  Mcu mcu;
  ShowCd(mcu);
  mcu.Key({6, 0x36, 0, 3});
  mcu.Key({6, 0x3B, 0, 4, 49});  // 4:49 of 4:51
  // The first second reaches 4:50. The next reaches the end at 4:51, and with repeat off after the
  // last track the answer is a stop in place of a time.
  EXPECT_EQ(mcu.Run(2000), (Lines{"media elapsed 0:4:50", "media play 0"}));

  // Repeat is set while stopped and still holds once a track is picked. Track 2 lasts 4:14, so one
  // second after 4:13 it starts again instead of going on to track 3.
  mcu.Key({6, 16});  // repeat one
  mcu.Key({6, 0x36, 0, 2});
  mcu.Key({6, 0x3B, 0, 4, 13});
  EXPECT_EQ(mcu.Run(1000), (Lines{kTrack2, "media play 2", "media elapsed 0:0:0"}));
}

TEST(Disc, WindingBackToTheStartPlaysAgain) {
  Mcu mcu;
  ShowCd(mcu);
  mcu.Key({6, 0x3B, 0, 0, 5});
  mcu.Key({6, 14});  // 2x back
  // Each second takes off two: 5 becomes 3, then 1. The third would pass the start, so play
  // resumes at 0:00.
  EXPECT_EQ(mcu.Run(3000),
            (Lines{"media elapsed 0:0:3", "media elapsed 0:0:1", "media play 2", "media elapsed 0:0:0"}));
}

TEST(Disc, PlaysOnlyWhileItIsTheSource) {
  Mcu mcu;
  ShowCd(mcu);
  mcu.Key({1, 2});  // the radio
  mcu.Report(2);
  // No lines come while the radio is the source, and the time stands still as well: after the
  // return the first second reads 0:0:1, not 0:0:6.
  EXPECT_EQ(mcu.Run(5000), Lines{});
  mcu.Key({1, 3});
  mcu.Report(6);
  EXPECT_EQ(mcu.Run(1000), Lines{"media elapsed 0:0:1"});
}

TEST(Disc, DvdGoesToTheMediaListAndPlaysOnTheVideoScreen) {
  Mcu mcu;
  mcu.Ctl("disc load dvd 4");
  mcu.Run(2000);
  // An audio CD answers "media menu 1" here; a DVD gets 0 and goes to the list.
  EXPECT_EQ(mcu.Report(6), Lines{"media menu 0"});
  // Chapter k lasts 300 + 53k mod 300 seconds: 5:53.
  EXPECT_EQ(mcu.Shell(0x0B), (Lines{"media video 19", "media position track 1 file 1 first 0 total 4 length 0:5:53",
                                    "media play 2", "media repeat 2 random 2", "media elapsed 0:0:0"}));
  // Touches on the picture: the middle pauses, the right third goes a chapter on.
  EXPECT_EQ(mcu.Shell(0x0E, {1, 144, 0, 240, 1}), Lines{});
  // Coordinates come high byte first: 1, 144 is 400 and 2, 188 is 700. The touch ending in 1 gave
  // no answer; the one ending in 0 acts. The chapter change below also ends the pause, hence its
  // "media play 2", and chapter 2 lasts 300 + 106 seconds, 6:46.
  EXPECT_EQ(mcu.Shell(0x0E, {1, 144, 0, 240, 0}), Lines{"media play 8"});
  EXPECT_EQ(mcu.Shell(0x0E, {2, 188, 0, 240, 0}), (Lines{"media position track 2 file 2 first 0 total 4 length 0:6:46",
                                                         "media play 2", "media elapsed 0:0:0"}));
}

TEST(Disc, EjectTellsTheShellAndLeavesTheDiscScreen) {
  Mcu mcu;
  ShowCd(mcu);
  std::string reply;
  // Commands meant to fail use the form with a reply, since the other one expects "ok".
  mcu.Ctl("disc load 5", &reply);
  EXPECT_EQ(reply, "error: a disc is in: disc eject first");
  // The shell is in the disc mode, so it is also sent to mode 1. The later eject out of mode 11
  // gives only the first line.
  EXPECT_EQ(mcu.Ctl("disc eject"), (Lines{"media out 0", "mode 1"}));
  EXPECT_EQ(mcu.Run(10'000), Lines{});
  mcu.Ctl("disc eject", &reply);
  EXPECT_EQ(reply, "error: there is no disc");

  // Out of another mode the shell stays where it is.
  mcu.Ctl("disc load 2");
  // Lets the load finish, so that the eject below meets a disc that is in.
  mcu.Run(2000);
  mcu.Ctl("mode 11");
  EXPECT_EQ(mcu.Ctl("disc eject"), Lines{"media out 0"});
}

TEST(Disc, ControlTracksTextsAndState) {
  Mcu mcu;
  ShowCd(mcu);
  EXPECT_EQ(mcu.Ctl("disc track 2"), (Lines{kTrack2, "media play 2", "media elapsed 0:0:0"}));
  EXPECT_EQ(mcu.Ctl("disc text artist Ana Reyes"), Lines{"media text 2 Ana Reyes"});
  // The artist text is kept and comes again when the screen asks for the disc.
  EXPECT_EQ(mcu.Shell(0x0B)[1], "media text 2 Ana Reyes");
  std::string reply;
  mcu.Ctl("disc state", &reply);
  // 254 is the length of track 2 in seconds, the 4:14 of its position line.
  EXPECT_EQ(reply, "ok disc cd tracks 3 track 2 state 2 elapsed 0/254");
  for (const char* bad : {"disc track 4", "disc load 100", "disc spin"}) {
    mcu.Ctl(bad, &reply);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(reply.rfind("error: ", 0), 0u) << bad;
  }
}

}  // namespace
}  // namespace mcusim::test
