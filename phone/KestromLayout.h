// Where the main window draws: the dial pad's pictures and its changing texts.
#pragma once

#include "windows.h"

namespace kestrom {

inline constexpr RECT kNumberRect{40, 110, 540, 140};
inline constexpr RECT kStatusRect{200, 110, 380, 140};
inline constexpr RECT kCallClockRect{310, 0, 490, 60};
inline constexpr POINT kDialBgAt{38, 75};
inline constexpr POINT kLabelAt{72, 89};
inline constexpr POINT kMenubarAt{0, 399};
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace kestrom
