// The board of the tile game and its linking rule: an 8 x 5 grid of tile kinds, and the test
// whether two cells can be joined by a path of at most three straight segments through empty
// cells or the ring just outside the board.
#pragma once

#include "LumoraRandom.h"

#include <cstdint>

class CLumoraBoard {
public:
  CLumoraBoard();
  ~CLumoraBoard();
  CLumoraBoard(const CLumoraBoard&) = delete;
  CLumoraBoard& operator=(const CLumoraBoard&) = delete;

  // Fills the board for level 1-3 and sets the countdown to the level's limit.
  void InitBoard(int nLevel);
  // 1 when the two cells (different, same kind) may be joined, else 0.
  int CanLink(int x1, int y1, int x2, int y2) const;

  int Cell(int nCol, int nRow) const { return m_pBoard[nRow * m_nCols + nCol]; }
  void SetCell(int nCol, int nRow, int nKind) { m_pBoard[nRow * m_nCols + nCol] = nKind; }
  // Fixes the seed of the next deal; without it a deal is seeded with the tick count, as on the device.
  void SeedRandom(uint32_t seed) {
    m_random.Seed(seed);
    m_fgSeeded = true;
  }

  static constexpr int kEmpty = -1;
  static constexpr int kMaxLevel = 3;

protected:
  bool IsEmpty(int nCol, int nRow) const { return Cell(nCol, nRow) == kEmpty; }
  bool IsColumnClear(int nCol, int nRowA, int nRowB) const;
  bool IsRowClear(int nColA, int nColB, int nRow) const;
  bool IsRowClearToEdge(int nCol, int nRow, bool fgToRight) const;
  bool IsColumnClearToEdge(int nCol, int nRow, bool fgDown) const;
  bool LinkSameColumn(int nCol, int nRowA, int nRowB) const;
  bool LinkSameRow(int nColA, int nColB, int nRow) const;
  bool LinkOneCorner(int x1, int y1, int x2, int y2) const;
  bool LinkTwoCorners(int x1, int y1, int x2, int y2) const;

  int32_t* m_pBoard;
  int m_nRows = 5;
  int m_nCols = 8;
  int m_nSeconds = -1;
  bool m_fgSeeded = false;
  CLumoraRandom m_random;
};
