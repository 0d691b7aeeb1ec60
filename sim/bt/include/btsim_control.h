// The stand-in stack's own controls, for tests that link it: the simulated phone driven in the
// process, without the control socket, with the same verbs as `btsim ctl` (sim/bt/README.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace btsim {

// One control line ("ring 5551234"): "ok", "ok\n<text>" or "error: <why>". A line that fails
// changes nothing. Needs a running stack (BM_Init).
std::string Control(std::string_view line);

// Every line of the log since the process started or the last ClearLog.
std::vector<std::string> LogLines();
void ClearLog();

// Returns once every event posted so far has been delivered: its callback has returned. Never from
// inside a callback.
void Drain();

// Stops the stack: its thread and control socket end, undelivered events are dropped, and the
// next BM_Init starts afresh from the settings. Never from inside a callback.
void Shutdown();

}  // namespace btsim
