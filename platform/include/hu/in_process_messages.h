// Messages whose parameters point into their sender's memory: they never reach another process.
// The programs mark theirs as they start; a copy that would cross is dropped.
#pragma once

#include "win/types.h"

namespace hu {

void MarkInProcessOnly(UINT message);
// The message crosses, but with both parameters cleared: receivers act on its arrival alone.
void MarkCrossesWithoutParameters(UINT message);

}  // namespace hu
