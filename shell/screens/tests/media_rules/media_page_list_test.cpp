// The media browser's list: one item per row whatever the media module repeats, and what a
// tapped item's type does.
#include "shell/screens/media_rules/MediaLabels.h"
#include "shell/screens/media_rules/MediaPageList.h"

#include <gtest/gtest.h>

namespace {

// The row goes into wFileIndex, and the default type 1 is one that plays. lstrcpynW cuts a name to
// MCU_TEXT_CHARS - 1 characters plus the terminator, so this helper cannot make an unterminated
// one.
MediaItemRecord Item(int row, const char16_t* name, BYTE type = 1) {
  MediaItemRecord item{};
  item.bKind = 2;
  item.wFileIndex = static_cast<WORD>(row);
  item.bType = type;
  lstrcpynW(item.szName, name, MCU_TEXT_CHARS);
  return item;
}

TEST(MediaPageListTest, AtMostOneItemPerRow) {
  CMediaPageList list;
  EXPECT_TRUE(list.Empty());
  // The same page reported three times over, and rows out of range.
  for (int pass = 0; pass < 3; ++pass)
    for (int row = 0; row <= 8; ++row) list.Put(Item(row, pass == 2 ? u"last" : u"first"));
  int items = 0;
  for (int row = 1; row <= MEDIA_PAGE_ROWS; ++row) {
    ASSERT_NE(list.AtRow(row), nullptr) << row;
    // Passes 0 and 1 put "first" and pass 2 puts "last", so a later item must replace the one held
    // for its row.
    EXPECT_EQ(std::u16string(list.AtRow(row)->szName), u"last");
    ++items;
  }
  // The loop stops at MEDIA_PAGE_ROWS, so this also pins that constant to 6.
  EXPECT_EQ(items, 6);
  // Rows 0 and 7 were put in each pass too, and the list must have refused them.
  EXPECT_EQ(list.AtRow(0), nullptr);
  EXPECT_EQ(list.AtRow(7), nullptr);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(MediaPageListTest, FindsByNameAndKeepsNamesTerminated) {
  CMediaPageList list;
  list.Put(Item(3, u"Sunrise.mp3"));
  list.Put(Item(5, u"Blue.mp3"));
  // Rows 1 and 2 are empty here, so First has to pass over them.
  EXPECT_EQ(list.First(), list.AtRow(3));
  EXPECT_EQ(list.FindByName(u"Blue.mp3"), list.AtRow(5));
  EXPECT_EQ(list.FindByName(u"Blue"), nullptr);

  MediaItemRecord unterminated = Item(2, u"");
  // Filling the whole array leaves no terminator, which Item cannot do. Put has to end its own
  // copy, at the cost of the last character, or lstrlenW below would read past the array.
  std::fill(std::begin(unterminated.szName), std::end(unterminated.szName), u'z');
  const MediaItemRecord* kept = list.Put(unterminated);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(lstrlenW(kept->szName), MCU_TEXT_CHARS - 1);
}

TEST(MediaItemTypeTest, ActionsAndIcons) {
  struct {
    BYTE type;
    MediaItemAction action;
    int icon;
  } const cases[] = {
      {16, MEDIA_ITEM_KEY, 0},  {1, MEDIA_ITEM_PLAYS, 1},    {5, MEDIA_ITEM_KEY, 2},      {8, MEDIA_ITEM_KEY, 3},
      {7, MEDIA_ITEM_PLAYS, 5}, {11, MEDIA_ITEM_IGNORED, 6}, {22, MEDIA_ITEM_PLAYS, 7},   {9, MEDIA_ITEM_KEY, 8},
      {20, MEDIA_ITEM_KEY, 9},  {21, MEDIA_ITEM_KEY, 9},     {2, MEDIA_ITEM_PLAYS, 10},   {3, MEDIA_ITEM_KEY, 11},
      {10, MEDIA_ITEM_KEY, 12}, {15, MEDIA_ITEM_PLAYS, 13},  {18, MEDIA_ITEM_KEY, 14},    {25, MEDIA_ITEM_KEY, 15},
      {31, MEDIA_ITEM_KEY, 15}, {0, MEDIA_ITEM_IGNORED, 16}, {4, MEDIA_ITEM_IGNORED, 16}, {255, MEDIA_ITEM_IGNORED, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ActionOfItemType(c.type), c.action) << int(c.type);
    EXPECT_EQ(IconOfItemType(c.type), c.icon) << int(c.type);
  }
  EXPECT_TRUE(IsWayUpItem(Item(1, u" ..", 16)));
  EXPECT_FALSE(IsWayUpItem(Item(1, u" ..", 1)));
  // Both parts count: type 16 and the name with its leading space.
  EXPECT_FALSE(IsWayUpItem(Item(1, u"..", 16)));
}

}  // namespace
