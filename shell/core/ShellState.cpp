#include "ShellState.h"

McuSettings g_McuSettings{};
