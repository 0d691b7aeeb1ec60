// Calendar time as the layer's records hold it.
#pragma once

#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

namespace kal {

// Fields 1-7; the reserved field is left as it is.
void ToGTime(const SYSTEMTIME& st, GTime& out);

}  // namespace kal
