#include "ShellState.h"

McuSettings g_McuSettings{};
BOOL g_bBtTestMode = FALSE;
