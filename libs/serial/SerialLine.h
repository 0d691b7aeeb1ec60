// A serial line of the device, "\$device\COM<n>": opened for reading and writing without sharing
// (a second opener is refused while it is open), set up with its line settings, time-outs, queues
// and event mask, and purged, in that order. Both serial peers of the system, the MCU link and the
// GPS library, open their ports here.
#pragma once

#include <windows.h>

struct SerialLineSettings {
  int nPort;  // the COM number
  DWORD dwBaud;
  BYTE byParity;  // DCB Parity
  BYTE byByteSize;
  BYTE byStopBits;  // the DCB StopBits value as given: 1 is ONE5STOPBITS
  COMMTIMEOUTS timeouts;
  DWORD dwQueueBytes;  // each way
};

class CSerialLine {
public:
  CSerialLine() = default;
  ~CSerialLine() { Close(); }
  CSerialLine(const CSerialLine&) = delete;
  CSerialLine& operator=(const CSerialLine&) = delete;

  // TRUE when the line is open and set up, at once when it was open already. A line that fails
  // any step is closed again: an open port that no reader serves would only hide the failure.
  BOOL Open(const SerialLineSettings& settings);
  // Closes the line and opens it again at its device path with the settings of the last Open,
  // for a far end that hung up and may have come back there (a peer restarted on a new pty).
  // FALSE, with the line closed, while the path holds no line to open.
  BOOL Reopen();
  void Close();
  BOOL IsOpen() const { return m_hPort != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return m_hPort; }

  // Purges both directions and sets the reader's event mask. Called before the reader starts,
  // so that what arrives once it is on its way is never purged.
  void ArmReader(DWORD events);
  // Clears the event mask and purges the input, which ends a pending WaitCommEvent and a pending
  // read: the reader comes back to look at its stop signal.
  void InterruptReader();

private:
  BOOL SetUp(const SerialLineSettings& settings);

  HANDLE m_hPort = INVALID_HANDLE_VALUE;
  SerialLineSettings m_settings{};
};

// Waits until a reader thread has ended. A reader may be inside a synchronous send to the
// waiting thread's own windows, so the wait keeps handling the messages sent to this thread.
void WaitForReaderThread(HANDLE thread);
