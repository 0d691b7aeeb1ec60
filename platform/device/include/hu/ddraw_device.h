// The display hardware behind the DirectDraw stand-in, as tests set it up.
#pragma once

namespace hu::ddraw {

// With flipping hardware (the default) the overlay works; without it the display driver refuses
// every surface with DDERR_NOFLIPHW, as a display without an overlay plane does.
void SetFlipHardware(bool present);
// DirectDraw objects and surfaces alive in this process.
int LiveObjects();

}  // namespace hu::ddraw
