// The phone program's record to the shell, BT_TO_HOME (BtToHome.h): every phone window reports
// its events, beeps, touches and home key with it.
#pragma once

#include <windows.h>

// Marks the record (53 bytes, zero past its payload) and sends it to every top-level window as
// WM_COPYDATA (wParam 0); returns when all have handled it. The shell learns from the window
// system which program sent it.
LRESULT SendToHome(BYTE* rec);
// A record of the type with the payload's bytes (none when size is 0), zero after them.
LRESULT SendHomeRecord(BYTE type, const BYTE* payload, int size);
// A record of type BT_TO_HOME_TYPE_BEEP.
void SendBeep();
// A BT_TO_HOME_TYPE_MCUPOINT record, the MCU's touch point its payload (shell/messages/McuPoint.h).
void SendMcuPointRecord(BOOL bUp, int x, int y);
// A touch for the MCU: a press beeps first, then its MCUPOINT record.
void SendMcuPoint(BOOL bUp, int x, int y);
