// The registry of a program linked to the window server: the server holds the truth and this
// object asks it, but for the order of this process's own windows, which it keeps as its own
// changes and the server's answers leave it (so that a message for them alone asks nobody).
// Nothing here is called with the user lock held while it waits for an answer
// (additions, updates and removals go without one), so the thread reading the links may take the
// user lock to deliver messages.
#pragma once

#include "hu/window_registry.h"

namespace hu::user {

WindowRegistry& SharedRegistry();

}  // namespace hu::user
