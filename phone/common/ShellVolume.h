// The volume and mute state the shell broadcasts (WM_USER_VOLUME), as every phone screen keeps it
// for its title bar.
#pragma once

#include <windows.h>

// Stores the mute flag and the volume; FALSE, storing nothing, for a volume the digit images
// cannot show: it comes from another program.
BOOL StoreShellVolume(WPARAM mute, LPARAM volume);
