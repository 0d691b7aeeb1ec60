// The unit's run, once its device is locked: the device put in place, the log of the programs'
// standard error, the window server, the MCU simulator and the shell (which starts the rest),
// each leading a process group; the run watched until the shell or the window server ends or a
// signal stops it, each program's end told in one line; then every group ended.
#pragma once

#include "unit_places.h"

namespace supervisor {

// The supervisor's exit status: the status of the program whose end ended the unit (0 for the
// window closed), or 128 and the signal that stopped it.
int RunUnit(const UnitPlaces& places, bool fresh);

}  // namespace supervisor
