// The key beep, the system source's keys and touch points, as every part of the shell sends them
// to the MCU: its main window, its screens (through the skin host) and the phone program's records.
#pragma once

#include <windows.h>

// Command 0x05 without data, only while the key-beep setting is on.
void SendKeyBeep();
// The key frame {1, key} of the system source.
void SendSystemKey(BYTE key);
// A key beep, then the volume key {1, 0x20}, which mutes or unmutes.
void SendMuteKey();
// Command 0x0E with the touch point (shell/messages/McuPoint.h).
void SendMcuTouch(BOOL bUp, int x, int y);
