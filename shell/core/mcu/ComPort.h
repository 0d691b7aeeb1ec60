// The shell's serial port to the vehicle MCU: opens and configures the line, runs the reader
// thread that hands every received frame to the frame callback, and writes outgoing frames. When
// the MCU's end hangs up (it restarted), the reader opens the line again at its device path as
// soon as it is back there.
#pragma once

#include <windows.h>
#include "McuReassembler.h"
#include "libs/serial/SerialLine.h"

#include <atomic>
#include <mutex>

// A line that is not there, or keeps failing, is looked for again at this pace, never in a spin.
inline constexpr DWORD kFailedPortPauseMs = 100;

class CComPort {
public:
  // The callback gets every frame the reader accepts, on the reader thread.
  explicit CComPort(McuFrameProc pfnFrame);
  ~CComPort();
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  // TRUE once the line is open and its reader runs; TRUE at once when it was open already.
  BOOL Open(void* owner, int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits);
  // Ends the reader and closes the line; nothing when it is closed. The one way the port closes.
  void Close();
  BOOL IsOpen() const { return m_bOpen; }
  // How often the line was opened again since Open, each time after the MCU's end hung up: a
  // restarted MCU has lost what it was told before.
  unsigned Reopenings() const { return m_nReopenings; }
  BOOL Write(const BYTE* data, DWORD length);

  static DWORD WINAPI ReadThreadProc(LPVOID param);

  CSerialLine m_line;
  HANDLE m_hThread = NULL;
  DWORD m_dwThreadId = 0;
  HANDLE m_hCloseEvent = NULL;
  void* m_pOwner = NULL;
  const McuFrameProc m_pfnFrame;

private:
  void StopReader();
  // The reader's line, opened again after a hang-up; the line stays closed while its path is not back.
  HANDLE ReopenLine();
  // Set before the event mask is cleared: the reader looks at it around every wait.
  std::atomic<bool> m_bStopping{false};
  std::atomic<bool> m_bOpen{false};
  std::atomic<unsigned> m_nReopenings{0};
  std::mutex m_lineLock;  // the line's handle, which the reader replaces while writers use it
};

// The shell's one port to the MCU, built with the frame dispatcher as its callback: the main
// window opens it as it initialises and closes it as it is destroyed, and the senders of
// McuFrame.h write to it while it is open.
CComPort& McuPort();
