// Where the settings screen draws, and the names that set its buttons apart.
#pragma once

#include <windows.h>

namespace btsetting {

inline constexpr POINT kLabel1At{38, 75};
inline constexpr POINT kLabel2At{110, 120};
inline constexpr RECT kDeviceNameRect{130, 135, 410, 170};
inline constexpr RECT kCountRect{420, 135, 460, 170};
// The status reaches towards the screen's edge: "Not connected" is wider than 140 pixels in its font.
inline constexpr RECT kStatusRect{485, 135, 720, 170};
inline constexpr RECT kAutoAnswerRect{300, 245, 480, 280};
inline constexpr RECT kLocalAddressRect{220, 170, 530, 230};

// The auto-answer check box; a button of the other name is left out altogether.
inline constexpr char kCheckButton[] = "check";
inline constexpr char kLeftOutButton[] = "num";
// The screen's own entry of the shared menu bar.
inline constexpr char kMenuEntry[] = "setting";

inline constexpr UINT_PTR kTimerCount = 1;
inline constexpr UINT_PTR kTimerDropLinks = 2;

}  // namespace btsetting
