// The unit's own copy of the image (docs/unit.md): made from the image as built when it is missing
// and kept across runs as a device keeps its flash; --fresh throws it away first. It is made
// beside its place and moved there whole, so that no device is ever half there, whenever a run
// ends; what a run that was killed left beside it is removed by the next.
#pragma once

#include "children.h"
#include "unit_places.h"

#include <optional>

namespace supervisor {

// Puts the device in place, saying how; nullopt once it is there, else the supervisor's exit
// status (the copy failed, or a signal stopped the run while it copied).
std::optional<int> PutOwnDevice(Children& children, const UnitPlaces& places, bool fresh);

}  // namespace supervisor
