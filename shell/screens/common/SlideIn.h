// The slide-in of the radio, audio, settings and wheel screens: on the first paint after they
// are shown, the band of the screen that changes comes in from the right edge over the bare
// wallpaper, in widths growing by 60 pixels (by 20 once 720 is reached), a few milliseconds apart.
#pragma once

#include "skin/CeBasicDlg.h"

struct SlideInBand {
  RECT band;      // the part of the memory image that slides; the rest shows at once
  DWORD stepMs;   // the pause after each width
  int lastWidth;  // the last width drawn before the band is put in place whole
};

// The radio's band and pace; the other screens give theirs with their own code.
inline constexpr SlideInBand kRadioSlideIn{{0, 80, 800, 380}, 5, 780};

// Slides the band in through the paint DC and leaves the memory image as it was. Each width is
// drawn straight to the window, so on a display that shows the window at its own refresh some
// widths may never be seen: the slide still takes its time and ends on the whole picture.
void SlideIn(CCeBasicDlg& screen, CDC& paint, const SlideInBand& slide);
