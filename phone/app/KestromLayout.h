// Where the main window draws: the dial pad's pictures and its changing texts (what every phone
// screen shares: phone/common/PhoneLayout.h).
#pragma once

#include <windows.h>
#include "phone/common/PhoneLayout.h"

namespace kestrom {

// The number line is as tall as its 40-pixel font, centred on the status line it replaces.
inline constexpr RECT kNumberRect{40, 102, 540, 148};
inline constexpr RECT kStatusRect{200, 110, 380, 140};
inline constexpr RECT kCallClockRect{310, 0, 490, 60};
inline constexpr POINT kDialBgAt{38, 75};
inline constexpr POINT kLabelAt{72, 89};

}  // namespace kestrom
