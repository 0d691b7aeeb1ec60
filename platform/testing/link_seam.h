// What this program's link keeps about a peer for the hung rule, for the tests of that rule: no
// program acts on it, so the link's public face (hu/desktop_link.h) leaves it out. The link itself
// answers (desktop_link.cpp).
#pragma once

#include "hu/desktop_link.h"

#include <cstdint>

namespace hu::desk::testing {

// How many answers the peer owes this program (sends waited for, or given up and not answered yet).
uint32_t AnswersOwed(const Peer& peer);
// Whether a probe of the peer awaits its answer.
bool Probing(const Peer& peer);

}  // namespace hu::desk::testing
