/*
 * Cuts a frame's text to what the frame holds and the buffer takes, then terminates it.
 */
#include "McuData.h"

#include <algorithm>

void McuData::Text(int offset, int bytes, WCHAR* out, int room) const {
  const int available = std::max(0, nCount - offset);
  const int chars = std::min({std::min(bytes, available) / 2, room - 1});
  for (int k = 0; k < chars; ++k) out[k] = static_cast<WCHAR>(Word(offset + 2 * k));
  out[std::max(chars, 0)] = 0;
}
