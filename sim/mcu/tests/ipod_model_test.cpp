// The iPod: its pages, the play keys and what they answer, the browse lists, play on the clock.
#include "McuTestSupport.h"

#include <gtest/gtest.h>

namespace mcusim::test {
namespace {

// The tests rely on these details: One lasts 3 seconds so that its end comes quickly, Favs appears
// as a playlist holding One and Two, Ann has two tracks that are not neighbours, and there is no
// composer.
const char* const kLibrary = R"(Favs/
  One.mp3 | 0:03 | artist=Ann | album=First | genre=Pop
  Two.mp3 | 3:00 | artist=Bob | album=Second | genre=Rock
Three.mp3 | 2:00 | artist=Ann | album=First | genre=Pop
)";

// The whole answer to a track start, in the order sent. Random, repeat and elapsed time are fixed
// at 0, so it fits only when both modes are off and the track is at its beginning. State "0" is
// playing and "4" stopped.
Lines Playing(int number, int of, const std::string& title, const std::string& artist, const std::string& album,
              int lengthMs, const std::string& state = "0") {
  return {"ipod state " + state, "ipod counter " + std::to_string(number) + "/" + std::to_string(of),
          "ipod title " + title, "ipod artist " + artist,
          "ipod album " + album, "ipod random 0",
          "ipod repeat 0",       "ipod time 0/" + std::to_string(lengthMs)};
}

// Takes first by value, so the caller's list stays as it was.
Lines Then(Lines first, const Lines& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

class Ipod : public ::testing::Test {
protected:
  // Loads the library, connects, switches to mode 7 and has the shell report it. Nothing plays
  // yet, so the page shows state 4, a counter of 0/0 and empty texts.
  void SetUp() override {
    mcu.Ctl("ipod load " + library.Path());
    EXPECT_EQ(mcu.Ctl("ipod connect"), Lines{"media in 3"});
    EXPECT_EQ(mcu.Key({1, 7}), Lines{"mode 7"});
    EXPECT_EQ(mcu.Report(7), Then({"ipod play page"}, Playing(0, 0, "", "", "", 0, "4")));
  }
  Lines Key(uint8_t key) { return mcu.Key({7, key}); }

  // Declared before mcu, so it is built first and destroyed last: the file is there for the whole
  // life of the model.
  ScenarioFile library{kLibrary};
  Mcu mcu;
};

TEST_F(Ipod, PlayStartsTheLibraryAndPlaysOnTrackAfterTrack) {
  EXPECT_EQ(Key(4), Playing(1, 3, "One", "Ann", "First", 3000));
  EXPECT_EQ(mcu.Run(1000), Lines{"ipod time 1000/3000"});
  // The third second completes One's 3000 ms, so the start of Two is sent in place of a time of
  // 3000.
  EXPECT_EQ(mcu.Run(2000), Then({"ipod time 2000/3000"}, Playing(2, 3, "Two", "Bob", "Second", 180000)));
}

// Ipod already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IpodKeys : public Ipod, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(IpodKeys, AnswerWhilePlaying) {
  // Starts track 1 for every row. The clock does not move afterwards, so times in the answers are
  // 0.
  Key(4);
  EXPECT_EQ(Answer(mcu, GetParam()), GetParam().answer);
}

// Here repeat goes from 0 to 1, 2 and back to 0. Key 0x20 carries a track number in its last two
// bytes: 3 plays the last track and also returns to the play page, 4 is beyond the list and gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, IpodKeys,
    ::testing::Values(KeyCase{"PlayPausePauses", {}, {}, {7, 4}, {"ipod state 1"}},
                      KeyCase{"StopStops", {}, {}, {7, 3}, {"ipod state 4", "ipod time 0/3000"}},
                      KeyCase{"Next", {}, {}, {7, 2}, Playing(2, 3, "Two", "Bob", "Second", 180000)},
                      KeyCase{
                          "PreviousFromTheFirstWraps", {}, {}, {7, 1}, Playing(3, 3, "Three", "Ann", "First", 120000)},
                      KeyCase{"HeldNextWindsForward", {}, {}, {7, 28}, {"ipod state 2"}},
                      KeyCase{"HeldPreviousWindsBack", {}, {}, {7, 29}, {"ipod state 3"}},
                      KeyCase{"RepeatOne", {}, {}, {7, 6}, {"ipod repeat 1"}},
                      KeyCase{"RepeatAll", {}, {{7, 6}}, {7, 6}, {"ipod repeat 2"}},
                      KeyCase{"RepeatOff", {}, {{7, 6}, {7, 6}}, {7, 6}, {"ipod repeat 0"}},
                      KeyCase{"Random", {}, {}, {7, 7}, {"ipod random 1"}},
                      KeyCase{"NumberPadOpensWithoutAnswer", {}, {}, {7, 27}, {}},
                      KeyCase{"PadDigitsWithoutAnswer", {}, {{7, 27}}, {7, 19}, {}},
                      KeyCase{"NumberPlaysThatTrack",
                              {},
                              {},
                              {7, 0x20, 0, 3},
                              Then({"ipod play page"}, Playing(3, 3, "Three", "Ann", "First", 120000))},
                      KeyCase{"NumberBeyondTheListIsIgnored", {}, {}, {7, 0x20, 0, 4}, {}},
                      KeyCase{"PageKeysOnThePlayPageDoNothing", {}, {}, {7, 15}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Ipod, ListPageBrowsesCategoriesValuesAndTracks) {
  // Key 26 opens the list page and 8 + n picks row n. Row 255 stands for the list of categories,
  // row 254 for an empty list.
  EXPECT_EQ(Key(26), (Lines{"ipod list page", "ipod browsing 1", "ipod row 255", "ipod pages 1/1"}));
  EXPECT_EQ(Key(8 + 1), (Lines{"ipod row 0 Ann", "ipod row 1 Bob", "ipod pages 1/1"}));  // artists
  EXPECT_EQ(Key(8 + 0), (Lines{"ipod row 0 One", "ipod row 1 Three", "ipod pages 1/1"}));
  EXPECT_EQ(Key(8 + 2), Lines{});  // no third row
  // The list a track is picked from becomes the play list, so Three is number 2 of Ann's 2 tracks,
  // not 3 of 3.
  EXPECT_EQ(Key(8 + 1), Then({"ipod play page"}, Playing(2, 2, "Three", "Ann", "First", 120000)));

  // The list page opens where it was left; the list key goes back up a level at a time and from
  // the top to the play page.
  EXPECT_EQ(Key(26),
            (Lines{"ipod list page", "ipod browsing 1", "ipod row 0 One", "ipod row 1 Three", "ipod pages 1/1"}));
  EXPECT_EQ(Key(26), (Lines{"ipod row 0 Ann", "ipod row 1 Bob", "ipod pages 1/1"}));
  EXPECT_EQ(Key(26), (Lines{"ipod row 255", "ipod pages 1/1"}));
  // Only the first line is compared; at() throws on an empty answer, which fails the test.
  EXPECT_EQ(Key(26).at(0), "ipod play page");

  // The list had been left at the top, so this opens the categories again.
  Key(26);
  EXPECT_EQ(Key(8 + 0), (Lines{"ipod row 0 Favs", "ipod pages 1/1"}));  // playlists
  EXPECT_EQ(Key(8 + 0), (Lines{"ipod row 0 One", "ipod row 1 Two", "ipod pages 1/1"}));
  // Two steps up: from the tracks of Favs to the playlists, then to the categories.
  Key(26);
  Key(26);
  EXPECT_EQ(Key(8 + 5), (Lines{"ipod row 254", "ipod pages 1/1"}));  // no composers
  Key(26);
  EXPECT_EQ(Key(8 + 4), (Lines{"ipod row 0 One", "ipod row 1 Two", "ipod row 2 Three", "ipod pages 1/1"}));
  EXPECT_EQ(Key(15), Lines{});  // a single page
  // Mode 8 reports the list page at the level it is on, as mode 7 does the play page.
  EXPECT_EQ(mcu.Report(8), (Lines{"ipod list page", "ipod browsing 1", "ipod row 0 One", "ipod row 1 Two",
                                  "ipod row 2 Three", "ipod pages 1/1"}));
}

TEST_F(Ipod, DisconnectingLeavesTheIpodScreen) {
  Key(4);
  EXPECT_EQ(mcu.Ctl("ipod disconnect"), (Lines{"media out 3", "mode 1"}));
  // Ten seconds would have taken One past its end, so silence shows that play has stopped. The
  // play key and the mode 7 report get no answer either.
  EXPECT_EQ(mcu.Run(10'000), Lines{});
  EXPECT_EQ(Key(4), Lines{});
  EXPECT_EQ(mcu.Report(7), Lines{});
}

}  // namespace
}  // namespace mcusim::test
