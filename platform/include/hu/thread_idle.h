// For tests: wait, without the wall clock, until a thread has handled everything that is due.
#pragma once

#include "win/types.h"

namespace hu {

// Blocks until the thread (once it has a message queue) waits in GetMessage or WaitMessage with
// nothing to deliver: no sent or posted message, no paint and no due timer. Clock advances and
// new messages make it busy again until it has handled them.
void WaitThreadIdle(DWORD threadId);

}  // namespace hu
