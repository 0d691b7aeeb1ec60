// The CD screen's track list, built from the track report's count.
#include "shell/screens/media_rules/CdTrackList.h"

#include <gtest/gtest.h>

namespace {

TEST(CdTrackListTest, RecordsOfTheTracks) {
  CCdTrackList list;
  list.Build(14, 7);
  ASSERT_EQ(list.Count(), 14);
  EXPECT_EQ(list.At(0).wFileIndex, 1);
  EXPECT_EQ(std::u16string(list.At(0).szName), u"Track 01");
  EXPECT_EQ(std::u16string(list.At(13).szName), u"Track 14");
  EXPECT_EQ(list.At(13).bType, CD_TRACK_TYPE);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(list.At(i).bPlaying, i == 6) << i;
  list.MarkPlaying(2);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(list.At(i).bPlaying, i == 1) << i;
}

// The count is a 16-bit field of the MCU's report; a disc has at most 99 tracks.
TEST(CdTrackListTest, CountHeldToADisc) {
  CCdTrackList list;
  for (int count : {100, 65535}) {
    list.Build(count, 1);
    EXPECT_EQ(list.Count(), CD_MAX_TRACKS) << count;
    EXPECT_EQ(std::u16string(list.At(98).szName), u"Track 99");
  }
  list.Build(-2, 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(CCdTrackList::CapCount(65535), 99);
}

}  // namespace
