#pragma once
#include "win/types.h"

namespace hu {

// Called as a thread ends: every mutex it still owns becomes abandoned and free.
void AbandonMutexesOf(DWORD threadId);

}  // namespace hu
