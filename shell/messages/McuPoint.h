// The MCU's touch point (its touch command, 0x0E): the shell sends it, and the phone program hands
// it to the shell in a BT_TO_HOME_TYPE_MCUPOINT record to send. Both pack it here.
#pragma once

#include "win/types.h"

#include <array>

using McuPoint = std::array<BYTE, 5>;

// x high, x low, y high, y low, then 1 for a press or 0 for a release.
constexpr McuPoint PackMcuPoint(BOOL bUp, int x, int y) {
  return {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x & 0xFF), static_cast<BYTE>(y >> 8),
          static_cast<BYTE>(y & 0xFF), static_cast<BYTE>(bUp ? 0 : 1)};
}
