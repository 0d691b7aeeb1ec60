// The now-playing page's fixed places and timers, shared by its two source files.
#pragma once

#include <windows.h>

namespace dvdplay {

inline constexpr RECT kDiscRect{50, 120, 335, 210};
inline constexpr RECT kTipRect{600, 210, 740, 240};
inline constexpr RECT kTrackRect{600, 274, 740, 304};
inline constexpr RECT kTitleRect{60, 210, 590, 240};
inline constexpr RECT kArtistRect{60, 242, 590, 272};
inline constexpr RECT kAlbumRect{60, 274, 590, 304};
inline constexpr RECT kElapsedRect{25, 345, 170, 380};
inline constexpr RECT kTotalRect{625, 345, 750, 380};
inline constexpr RECT kBarRect{50, 328, 760, 342};
inline constexpr RECT kProgressTouchRect{50, 318, 760, 352};
inline constexpr RECT kRepeatRect{590, 130, 680, 190};
inline constexpr RECT kRandomRect{680, 130, 770, 190};
inline constexpr RECT kModeRect{610, 242, 760, 272};
inline constexpr RECT kSourceRect{0, 0, 300, 70};
inline constexpr RECT kDigitsRect{400, 130, 500, 180};
inline constexpr RECT kLoudRect{470, 10, 560, 48};

inline constexpr UINT_PTR kTipTimer = 1, kAnimTimer = 2, kSeekTimer = 3, kModeTimer = 4;
inline constexpr UINT kTipMs = 3000, kAnimMs = 600, kSeekHoldMs = 1000;

// Which of the page's buttons the user pressed last of the two: the repeat and random changes
// the MCU reports then show their tips.
inline constexpr BYTE kToggleRandom = 1, kToggleRepeat = 2;

// The repeat states with their own pictures (3 all, 4 one track, 5 folder): the index of their
// up picture in the repeat set (the pressed one follows it); -1 for off and anything else.
inline int RepeatPictureOf(int repeat) {
  switch (repeat) {
    case 3: return 2;
    case 4: return 0;
    case 5: return 4;
    default: return -1;
  }
}

}  // namespace dvdplay
