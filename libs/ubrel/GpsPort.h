// The library's one record: the GPS port and its reader thread.
#pragma once

#include <windows.h>
#include "libs/serial/SerialLine.h"

#include <atomic>

class GpsPort {
public:
  GpsPort() = default;
  ~GpsPort() { Close(); }
  GpsPort(const GpsPort&) = delete;
  GpsPort& operator=(const GpsPort&) = delete;

  BOOL Open(int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits);
  void Close();
  void CloseIfOpened();
  // Purges the port and starts the reader when the port is open and none runs.
  void StartReader();
  // Ends the reader and waits for it; the port stays open.
  void StopReader();

  std::atomic<HWND> hWnd{NULL};
  BOOL bReading = FALSE;  // a reader runs, whoever started it
  CSerialLine line;
  HANDLE hThread = NULL;
  DWORD dwThreadId = 0;
  HANDLE hStopEvent = NULL;
  BOOL bOpened = FALSE;

private:
  static DWORD WINAPI GpsReadThread(LPVOID param);
};
