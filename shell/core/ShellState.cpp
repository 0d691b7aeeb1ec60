/*
 * Defines the shell's shared settings, information bytes and test-mode flag, zero at start.
 */
#include "ShellState.h"

McuSettings g_McuSettings{};
BYTE g_McuInfo[14] = {};
BOOL g_bBtTestMode = FALSE;
