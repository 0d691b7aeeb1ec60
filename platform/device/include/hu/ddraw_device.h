// The display hardware behind the DirectDraw stand-in, as tests set it up.
#pragma once

#include <functional>

namespace hu::ddraw {

// With flipping hardware (the default) the overlay works; without it the display driver refuses
// every surface with DDERR_NOFLIPHW, as a display without an overlay plane does.
void SetFlipHardware(bool present);
// DirectDraw objects and surfaces alive in this process.
int LiveObjects();
// Called on the flipping thread at every flip of the overlay: before the back buffer goes on the
// screen (flipped false), and once it is there (flipped true). Set while no flip can run; an empty
// one watches nothing.
void WatchFlips(std::function<void(bool flipped)> watcher);

}  // namespace hu::ddraw
