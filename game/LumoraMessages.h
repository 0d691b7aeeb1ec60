// The two registered messages through which the game talks to the shell, both sent to every
// top-level window with wParam and lParam 0: a key beep for every accepted press, and the
// player leaving the game.
#pragma once

#include <windows.h>

extern UINT g_uMsgTiloEnd;  // "TILO_END"
extern UINT g_uMsgBeep;     // "MSG_BEEP"

// Called once at program start, before the window exists.
void RegisterLumoraMessages();
