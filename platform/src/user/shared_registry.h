// The registry of a program linked to the window server: the server holds the truth and this
// object asks it. Nothing here is called with the user lock held while it waits for an answer
// (additions, updates and removals go without one), so the link's receiver thread may take the
// user lock to deliver messages.
#pragma once

#include "hu/window_registry.h"

namespace hu::user {

WindowRegistry& SharedRegistry();

}  // namespace hu::user
