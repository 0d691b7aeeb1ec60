#include "ShellState.h"

McuSettings g_McuSettings{};
// The screen is lit when the shell starts; the MCU reports only when it turns the light off or
// on again, and a screen that waited for that report would take no touch until then.
int g_BacklightStatus = 1;
BYTE g_McuInfo[14] = {};
BOOL g_bBtTestMode = FALSE;
