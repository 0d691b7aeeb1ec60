// The GPS serial-port library: opens the GPS receiver's port (COM16) and hands every chunk it
// reads to one window as ON_GPS_RS_RECEIVE, sent synchronously: wParam points at the bytes (valid
// only during the send), lParam is their count, 1 to 512. Called from the user's one thread.
#pragma once

#include <windows.h>

#define UBREL_API __attribute__((visibility("default")))

#define ON_GPS_RS_RECEIVE 0x784

extern "C" {
// Opens and configures the port and starts the reader; TRUE also when the port already was open.
UBREL_API bool OpenUbrelm(void);
// Stops the reader and closes the port.
UBREL_API void CloseUbrelm(void);
// The window that receives the data; NULL: data are read and dropped.
UBREL_API void SetGpsWnd(HWND hWnd);
// Starts the reader again after DeactivateGps; nothing while one runs.
UBREL_API void ActivateGps(void);
// Stops the reader and keeps the port open.
UBREL_API void DeactivateGps(void);
}
