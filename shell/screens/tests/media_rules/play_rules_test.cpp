// The now-playing page's rules: the total times that count, the progress bar, the play-state
// tips and the remote-control digits.
#include "shell/screens/media_rules/PlayRules.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayRulesTest, TotalTimeKnownOrNot) {
  struct {
    BYTE h, m, s;
    bool known;
  } const cases[] = {
      {0, 53, 59, true},      {0, 54, 54, false}, {0, 59, 59, false}, {0, 54, 53, true}, {0xA5, 3, 0, false},
      {0, 0xA5, 0xA5, false}, {0, 0, 0, false},   {0, 0, 1, true},    {1, 0, 0, true},   {2, 54, 54, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTotalTimeKnown(c.h, c.m, c.s), c.known) << int(c.h) << ":" << int(c.m) << ":" << int(c.s);
}

// Without a total there is nothing to divide by: the bar stays empty. Past the total it is full,
// never longer than the bar.
TEST(PlayRulesTest, ProgressFillStaysOnTheBar) {
  struct {
    int t, total, width;
  } const cases[] = {
      {0, 0, 0},       {90, 0, 0},      {90, -4, 0},  {0, 200, 0},  {100, 200, 355},
      {200, 200, 710}, {250, 200, 710}, {-3, 200, 0}, {1, 3600, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressFillWidth(c.t, c.total), c.width) << c.t << "/" << c.total;
}

TEST(PlayRulesTest, SeekPositionAlongTheBar) {
  EXPECT_EQ(SeekPositionAt(50, 600), 0);
  EXPECT_EQ(SeekPositionAt(760, 0), 0);
  int last = 0;
  for (int x = 50; x <= 760; ++x) {
    const int position = SeekPositionAt(x, 600);
    EXPECT_GE(position, last);
    EXPECT_LE(position, 600);
    last = position;
  }
  EXPECT_GE(last, 599);
}

TEST(PlayRulesTest, PlayStateTips) {
  struct {
    int state;
    PlayText text;
    int speed;
  } const cases[] = {
      {0, PLAY_TEXT_STOP, 0},    {2, PLAY_TEXT_PLAY, 0},     {8, PLAY_TEXT_PAUSE, 0},    {11, PLAY_TEXT_REWIND, 2},
      {13, PLAY_TEXT_REWIND, 8}, {15, PLAY_TEXT_REWIND, 32}, {16, PLAY_TEXT_FORWARD, 2}, {20, PLAY_TEXT_FORWARD, 32},
      {1, PLAY_TEXT_NONE, 0},    {21, PLAY_TEXT_NONE, 0},    {255, PLAY_TEXT_NONE, 0},
  };
  for (const auto& c : cases) {
    const PlayStateTip tip = TipOfPlayState(c.state);
    EXPECT_EQ(tip.text, c.text) << c.state;
    EXPECT_EQ(tip.nSpeed, c.speed) << c.state;
  }
}

TEST(RemoteDigitsTest, TypedDigitsAndWhenTheTrackReportClearsThem) {
  CRemoteDigits digits;
  EXPECT_FALSE(digits.Append(0));  // a leading 0 shows nothing
  EXPECT_TRUE(digits.Empty());
  EXPECT_TRUE(digits.Append(1));
  EXPECT_TRUE(digits.Append(2));
  EXPECT_EQ(digits.Value(), 12);
  EXPECT_FALSE(digits.Append(10));  // not a digit
  EXPECT_EQ(digits.Value(), 12);

  // Track 5 of 20 playing and shown: 12 stays.
  EXPECT_TRUE(digits.KeepFor(5, 20, 5));
  EXPECT_FALSE(digits.KeepFor(12, 20, 12));  // the typed track plays
  EXPECT_FALSE(digits.KeepFor(5, 11, 5));    // beyond the disc
  EXPECT_FALSE(digits.KeepFor(6, 20, 5));    // another track than the one shown

  for (UINT d : {3u, 4u, 5u, 6u, 7u}) digits.Append(d);
  EXPECT_EQ(digits.Value(), 1234567);
  EXPECT_FALSE(digits.Append(8));  // seven digits at most
  EXPECT_EQ(digits.Value(), 1234567);
}

}  // namespace
