// Who sent the message a window is handling. A receiver that must take a message only from one
// program asks here: the window system knows the sender, while a window handle or any other
// argument of the message is whatever its sender chose to put there.
#pragma once

#include "win/types.h"

namespace hu {

// The process that sent the message this thread is handling now (the innermost one): for a
// message sent from another program, that program's process as the window server knows it; for
// one sent from within this process, this process. 0 while the thread handles a posted message
// or input, or nothing.
DWORD SentMessageProcess();

}  // namespace hu
