/*
 * Deals the tiles and decides whether two cells can be linked. InitBoard draws kinds at random
 * from a pool into a flat array stored row by row. CanLink tries the simple shapes first: a
 * straight line, one corner, then two corners. All of them rest on a few helpers that ask whether
 * a span of a row or column is empty. The link tests neither compare kinds nor change the board;
 * the caller does both.
 */
#include "LumoraBoard.h"

#include <windows.h>

#include <vector>

namespace {

// The copies of a level must add up to the 40 cells, since the deal takes one from the pool for
// each cell: 6x6+4, 4x6+4x4 and 10x4. Each kind has an even number of copies, so that every tile
// has a partner. A run whose last kind is below its first, such as 0 to -1, adds nothing.
struct LevelRule {
  int nSeconds;
  // Kinds in pool order: count copies of each kind from first to last.
  struct Run {
    int nFirstKind, nLastKind, nCopies;
  } runs[2];
};

// Level 1's last run holds (rows x columns) mod 6 = 4 copies of kind 6.
constexpr LevelRule kLevels[CLumoraBoard::kMaxLevel] = {
    {51, {{0, 5, 6}, {6, 6, 4}}},
    {46, {{0, 3, 6}, {4, 7, 4}}},
    {41, {{0, 9, 4}, {0, -1, 0}}},
};

// Keeps the table index in range: level 0 is dealt as 1, and level 7 as 3.
int Clamp(int nLevel) { return nLevel < 1 ? 1 : nLevel > CLumoraBoard::kMaxLevel ? CLumoraBoard::kMaxLevel : nLevel; }

}  // namespace

// The 40 is rows times columns, 5 x 8. It is written out because m_pBoard is declared before both
// counts and so is initialised before them.
CLumoraBoard::CLumoraBoard() : m_pBoard(new int32_t[40]) {
  for (int i = 0; i < 40; ++i) m_pBoard[i] = kEmpty;
}

CLumoraBoard::~CLumoraBoard() { delete[] m_pBoard; }

void CLumoraBoard::InitBoard(int nLevel) {
  const LevelRule& rule = kLevels[Clamp(nLevel) - 1];
  m_nSeconds = rule.nSeconds;
  if (!m_fgSeeded) m_random.Seed(GetTickCount());
  // A fixed seed serves one deal; the next one takes the tick count again unless SeedRandom is
  // called before it.
  m_fgSeeded = false;

  std::vector<int> pool;
  pool.reserve(static_cast<size_t>(m_nRows * m_nCols));
  for (const auto& run : rule.runs)
    for (int kind = run.nFirstKind; kind <= run.nLastKind; ++kind)
      for (int n = 0; n < run.nCopies; ++n) pool.push_back(kind);

  for (int k = 0; k < m_nRows * m_nCols; ++k) {
    int r1 = m_random.Next();
    int r2 = m_random.Next();
    int r3 = m_random.Next();
    // Draws of 120, 350 and 7 give 3.5 + 12 + 7 = 22.5, hence index 22 of a full pool. The order
    // of the three draws matters for repeating a seeded deal.
    int idx = static_cast<int>(r2 * 0.01 + r1 * 0.1 + r3) % static_cast<int>(pool.size());
    m_pBoard[k] = pool[static_cast<size_t>(idx)];
    // Removing the drawn entry keeps the number of copies exact.
    pool.erase(pool.begin() + idx);
  }
}

// Both end rows are included and may come in either order. Callers must leave out cells that hold
// the tiles being linked.
bool CLumoraBoard::IsColumnClear(int nCol, int nRowA, int nRowB) const {
  if (nCol < 0 || nCol >= m_nCols) return true;
  int lo = nRowA < nRowB ? nRowA : nRowB;
  int hi = nRowA < nRowB ? nRowB : nRowA;
  for (int r = lo; r <= hi; ++r)
    if (r >= 0 && r < m_nRows && !IsEmpty(nCol, r)) return false;
  return true;
}

bool CLumoraBoard::IsRowClear(int nColA, int nColB, int nRow) const {
  if (nRow < 0 || nRow >= m_nRows) return true;
  int lo = nColA < nColB ? nColA : nColB;
  int hi = nColA < nColB ? nColB : nColA;
  for (int c = lo; c <= hi; ++c)
    if (c >= 0 && c < m_nCols && !IsEmpty(c, nRow)) return false;
  return true;
}

bool CLumoraBoard::IsRowClearToEdge(int nCol, int nRow, bool fgToRight) const {
  if (fgToRight ? nCol >= m_nCols : nCol < 0) return true;
  return fgToRight ? IsRowClear(nCol, m_nCols - 1, nRow) : IsRowClear(0, nCol, nRow);
}

bool CLumoraBoard::IsColumnClearToEdge(int nCol, int nRow, bool fgDown) const {
  if (fgDown ? nRow >= m_nRows : nRow < 0) return true;
  return fgDown ? IsColumnClear(nCol, nRow, m_nRows - 1) : IsColumnClear(nCol, 0, nRow);
}

// Cells past the edge are the empty ring around the board: spans skip them, and a span to
// an edge that starts beyond it is clear.

bool CLumoraBoard::LinkSameColumn(int nCol, int nRowA, int nRowB) const {
  int lo = nRowA < nRowB ? nRowA : nRowB;
  int hi = nRowA < nRowB ? nRowB : nRowA;
  if (hi - lo <= 1 || IsColumnClear(nCol, lo + 1, hi - 1)) return true;
  // Both rows must be open to the left edge, where the outer ring joins them. From column 0 the
  // span starts at -1 and is clear at once.
  if (IsRowClearToEdge(nCol - 1, lo, false) && IsRowClearToEdge(nCol - 1, hi, false)) return true;
  return IsRowClearToEdge(nCol + 1, lo, true) && IsRowClearToEdge(nCol + 1, hi, true);
}

bool CLumoraBoard::LinkSameRow(int nColA, int nColB, int nRow) const {
  int lo = nColA < nColB ? nColA : nColB;
  int hi = nColA < nColB ? nColB : nColA;
  if (hi - lo <= 1 || IsRowClear(lo + 1, hi - 1, nRow)) return true;
  if (IsColumnClearToEdge(lo, nRow - 1, false) && IsColumnClearToEdge(hi, nRow - 1, false)) return true;
  return IsColumnClearToEdge(lo, nRow + 1, true) && IsColumnClearToEdge(hi, nRow + 1, true);
}

bool CLumoraBoard::LinkOneCorner(int x1, int y1, int x2, int y2) const {
  // Ordering the ends by column leaves two cases: the right end is higher, or it is not. From
  // (1,1) to (4,3) the first path takes row 1 over columns 2-4, then column 4 over rows 1-2; the
  // second takes row 3 over columns 1-3, then column 1 over rows 2-3.
  bool firstIsLeft = x1 <= x2;
  int xL = firstIsLeft ? x1 : x2, yL = firstIsLeft ? y1 : y2;
  int xR = firstIsLeft ? x2 : x1, yR = firstIsLeft ? y2 : y1;
  if (yR < yL) {
    if (IsRowClear(xL + 1, xR, yL) && IsColumnClear(xR, yL, yR + 1)) return true;
    return IsRowClear(xL, xR - 1, yR) && IsColumnClear(xL, yR, yL - 1);
  }
  if (IsRowClear(xL + 1, xR, yL) && IsColumnClear(xR, yL, yR - 1)) return true;
  return IsRowClear(xL, xR - 1, yR) && IsColumnClear(xL, yR, yL + 1);
}

bool CLumoraBoard::LinkTwoCorners(int x1, int y1, int x2, int y2) const {
  bool firstIsLeft = x2 >= x1;
  int xL = firstIsLeft ? x1 : x2, yL = firstIsLeft ? y1 : y2;
  int xR = firstIsLeft ? x2 : x1, yR = firstIsLeft ? y2 : y1;
  if (IsRowClearToEdge(xL + 1, yL, true) && IsRowClearToEdge(xR + 1, yR, true)) return true;
  if (IsRowClearToEdge(xL - 1, yL, false) && IsRowClearToEdge(xR - 1, yR, false)) return true;
  if (IsColumnClearToEdge(xL, yL - 1, false) && IsColumnClearToEdge(xR, yR - 1, false)) return true;
  if (IsColumnClearToEdge(xL, yL + 1, true) && IsColumnClearToEdge(xR, yR + 1, true)) return true;
  // For paths inside the board, the left end walks outward in each direction until a tile stops
  // it. Every empty cell on the way is tried as the first corner, with one more corner to follow.
  for (int c = xL + 1; c < m_nCols && IsEmpty(c, yL); ++c)
    if (LinkOneCorner(c, yL, xR, yR)) return true;
  for (int c = xL - 1; c >= 0 && IsEmpty(c, yL); --c)
    if (LinkOneCorner(c, yL, xR, yR)) return true;
  for (int r = yL - 1; r >= 0 && IsEmpty(xL, r); --r)
    if (LinkOneCorner(xL, r, xR, yR)) return true;
  for (int r = yL + 1; r < m_nRows && IsEmpty(xL, r); ++r)
    if (LinkOneCorner(xL, r, xR, yR)) return true;
  return false;
}

// A cell links with itself here, because a distance of 0 or 1 passes as adjacent, so the caller
// must rule that out. A pair in one column or row that fails the straight tests still goes on to
// the later ones.
int CLumoraBoard::CanLink(int x1, int y1, int x2, int y2) const {
  if (x1 == x2 && LinkSameColumn(x1, y1, y2)) return 1;
  if (y1 == y2 && LinkSameRow(x1, x2, y1)) return 1;
  if (LinkOneCorner(x1, y1, x2, y2)) return 1;
  return LinkTwoCorners(x1, y1, x2, y2) ? 1 : 0;
}
