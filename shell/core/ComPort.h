// The shell's serial port to the vehicle MCU: opens and configures the line, runs the reader
// thread that hands every received frame to the frame callback, and writes outgoing frames.
#pragma once

#include <atomic>

#include "windows.h"

typedef void (*McuFrameProc)(void* owner, BYTE* frame, int length, BYTE* raw);

class CComPort {
public:
  CComPort();
  ~CComPort();
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  BOOL Open(void* owner, int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits);
  BOOL Configure();
  void StopReader();
  void Close();
  void CloseIfOpen();
  BOOL Write(const BYTE* data, DWORD length);

  static DWORD WINAPI ReadThreadProc(LPVOID param);

  HANDLE m_hPort;
  HANDLE m_hThread;
  DWORD m_dwThreadId;
  HANDLE m_hCloseEvent;
  BOOL m_bOpened;
  void* m_pOwner;
  McuFrameProc m_pfnFrame;

private:
  void ClosePortHandle();
  // Set before the event mask is cleared: the reader looks at it around every wait.
  std::atomic<bool> m_bStopping{false};
};

extern CComPort* g_pComPort;
