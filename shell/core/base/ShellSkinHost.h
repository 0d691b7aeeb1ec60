// The shell's side of the skinned screens: their beeps, keys and touches go to the MCU, and the
// MCU's settings say whether keys beep and title bars show the clock.
#pragma once

// Installs the shell's host for every skinned screen of the program; the start-up calls it first.
void InstallShellSkinHost();
