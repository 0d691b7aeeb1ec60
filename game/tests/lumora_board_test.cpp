/*
 * Checks the board's link rule and its deal without a window. Link cases are drawn as text, copied
 * into a board cell by cell and tried in both directions. The deal tests seed the generator before
 * InitBoard, so the result repeats, then compare the time limit and the tiles per kind, or the
 * whole board spelled as a string.
 */
#include "game/LumoraBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

// A board drawn as 5 strings of 8 cells: '.' empty, a digit a tile kind.
class TestBoard : public CLumoraBoard {
public:
  // The strings are indexed row first but SetCell takes the column first, so rows[r][c] lands in
  // cell (c, r). Each row needs 8 characters.
  explicit TestBoard(const std::array<const char*, 5>& rows) {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 8; ++c) SetCell(c, r, rows[r][c] == '.' ? kEmpty : rows[r][c] - '0');
  }
  int Seconds() const { return m_nSeconds; }
};

struct LinkCase {
  const char* name;
  std::array<const char*, 5> rows;
  // x is a column from 0 to 7, y a row from 0 to 4.
  int x1, y1, x2, y2;
  int expected;
};

// The 9s are tiles too and act as walls. In "two corners both leaving right", (6,1) steps to the
// empty (7,1), runs down outside the board because (7,2) holds a tile, and comes back through
// (7,3).
const LinkCase kLinkCases[] = {
    {"neighbours in a column", {"99999999", "91999999", "91999999", "99999999", "99999999"}, 1, 1, 1, 2, 1},
    {"neighbours in a row", {"99999999", "91199999", "99999999", "99999999", "99999999"}, 1, 1, 2, 1, 1},
    {"straight with a gap", {"99999999", "91..1999", "99999999", "99999999", "99999999"}, 1, 1, 4, 1, 1},
    {"straight blocked", {"99999999", "91.21999", "99999999", "99999999", "99999999"}, 1, 1, 4, 1, 0},
    {"top row around the top edge", {"19999991", "99999999", "99999999", "99999999", "99999999"}, 0, 0, 7, 0, 1},
    {"bottom row around the bottom edge", {"99999999", "99999999", "99999999", "99999999", "91999919"}, 1, 4, 6, 4, 1},
    {"first column around the left edge", {"19999999", "99999999", "99999999", "99999999", "19999999"}, 0, 0, 0, 4, 1},
    {"last column around the right edge", {"99999991", "99999999", "99999999", "99999999", "99999991"}, 7, 0, 7, 4, 1},
    {"one corner through an empty corner", {"99999999", "91..9999", "999.9999", "9991.999", "99999999"}, 1, 1, 3, 3, 1},
    {"one corner through a tile corner", {"99999999", "91.29999", "999.9999", "9991.999", "99999999"}, 1, 1, 3, 3, 0},
    {"one corner below the upper point", {"99999999", "99999199", "99999.99", "9991..99", "99999999"}, 5, 1, 3, 3, 1},
    {"two corners through a free column", {"99999999", "91.99999", "99.99999", "99.19999", "99999999"}, 1, 1, 3, 3, 1},
    {"two corners both leaving right", {"99999999", "9999991.", "99999999", "9999991.", "99999999"}, 6, 1, 6, 3, 1},
    {"two corners both leaving top", {"9.9.9999", "91919999", "99999999", "99999999", "99999999"}, 1, 1, 3, 1, 1},
    {"three turns refused", {"99999999", "91.99999", "999..999", "999991.9", "99999999"}, 1, 1, 6, 3, 0},
    {"enclosed pair far apart", {"99999999", "91999999", "99999999", "99999199", "99999999"}, 1, 1, 5, 3, 0},
    {"left edge one side only", {"19999999", "99999999", "99999999", "99999999", "91999999"}, 0, 0, 1, 4, 0},
};

TEST(LumoraLink, TableOfPaths) {
  for (const auto& c : kLinkCases) {
    TestBoard board(c.rows);
    EXPECT_EQ(board.CanLink(c.x1, c.y1, c.x2, c.y2), c.expected) << c.name;
    // The answer must not depend on which tile is picked first.
    EXPECT_EQ(board.CanLink(c.x2, c.y2, c.x1, c.y1), c.expected) << c.name << " (reversed)";
  }
}

// A kind gets an entry only when it is met, so comparing whole maps also catches a kind that
// should not be there.
std::map<int, int> KindCounts(const CLumoraBoard& board) {
  std::map<int, int> counts;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) ++counts[board.Cell(c, r)];
  return counts;
}

// Each pool fills 40 cells with an even number of every kind, so the tiles can be paired off: 6 x
// 6 + 4, 4 x 6 + 4 x 4, and 10 x 4.
TEST(LumoraDeal, PoolsPerLevel) {
  struct {
    int level;
    int seconds;
    std::map<int, int> counts;
  } cases[] = {
      {1, 51, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 4}}},
      {2, 46, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
      {3, 41, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}}},
  };
  for (const auto& c : cases) {
    TestBoard board({"........", "........", "........", "........", "........"});
    board.SeedRandom(12345);
    board.InitBoard(c.level);
    EXPECT_EQ(board.Seconds(), c.seconds) << "level " << c.level;
    EXPECT_EQ(KindCounts(board), c.counts) << "level " << c.level;
  }
}

TEST(LumoraDeal, SameSeedSameBoardOtherSeedOtherBoard) {
  // Spells the cells row by row, kind 0 as 'a', so one comparison covers the board.
  auto deal = [](uint32_t seed) {
    TestBoard board({"........", "........", "........", "........", "........"});
    board.SeedRandom(seed);
    board.InitBoard(2);
    std::string cells;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 8; ++c) cells += static_cast<char>('a' + board.Cell(c, r));
    return cells;
  };
  EXPECT_EQ(deal(777), deal(777));
  EXPECT_NE(deal(777), deal(778));
  // The largest 15-bit draws keep the deal's index arithmetic in range.
  EXPECT_EQ(deal(0xFFFFFFFFu).size(), 40u);
}

}  // namespace
