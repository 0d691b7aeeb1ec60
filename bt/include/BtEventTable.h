// How a stack event becomes a posted message: the rows of the translation tables.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>

enum class BtPost : uint8_t {
  kAsGiven,    // param / data as the stack gave them
  kBlock,      // param / a heap copy of the data (lParam 0 without data)
  kNothing,    // 0 / 0
  kValue,      // param / the u32 the data points to; nothing without data
  kCleanOnly,  // 0 / 0, and only when param and data are both 0
};

struct BtEventRow {
  uint32_t u4Event;
  UINT message;
  BtPost post;
  size_t blockSize;
};

// Posts the event by its row in the table; false when the table has no row for it or the row
// posts nothing for it (or the post failed).
template <size_t N>
bool PostByTable(const BtEventRow (&table)[N], uint32_t u4Event, uint32_t u4Param, void* pData);

bool PostByRow(const BtEventRow& row, uint32_t u4Param, void* pData);

template <size_t N>
bool PostByTable(const BtEventRow (&table)[N], uint32_t u4Event, uint32_t u4Param, void* pData) {
  for (const BtEventRow& row : table)
    if (row.u4Event == u4Event) return PostByRow(row, u4Param, pData);
  return false;
}
