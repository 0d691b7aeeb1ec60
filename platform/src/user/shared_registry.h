// The registry of a program linked to the window server: the server holds the truth and this
// object asks it, but for the order of the windows: this process's own it keeps as its own
// changes and the server's answers leave it (so that a message for them alone asks nobody), and
// every window's as the server tells each change of it (so that a broadcast asks nobody either).
// Nothing here is called with the user lock held while it waits for an answer
// (additions, updates and removals go without one), so the thread reading the links may take the
// user lock to deliver messages.
#pragma once

#include "hu/window_registry.h"

namespace hu::user {

WindowRegistry& SharedRegistry();

// Before a message leaves for another program: the server has confirmed every window change of
// this process, and its news of them goes ahead of the message (hu/desktop_protocol.h), so the
// other program's window order shows them. Never with the user lock held.
void SettleWindowChanges();

}  // namespace hu::user
