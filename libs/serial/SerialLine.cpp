/*
 * Opens a COM port, applies its settings and hands the handle to a reader that is armed,
 * interrupted and waited for with the functions below. The handle alone says whether the line is
 * open: INVALID_HANDLE_VALUE means closed. For a stop, InterruptReader ends the reader's pending
 * calls and WaitForReaderThread then sees it out.
 */
#include "SerialLine.h"

BOOL CSerialLine::Open(const SerialLineSettings& settings) {
  // An open line keeps the settings it has; the new ones are neither applied nor remembered.
  if (IsOpen()) return TRUE;
  // Stored before the port is tried, so Reopen can retry after a failed Open.
  m_settings = settings;
  WCHAR name[32];
  wsprintfW(name, u"\\$device\\COM%d", settings.nPort);
  m_hPort = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!IsOpen()) return FALSE;
  if (SetUp(settings)) return TRUE;
  Close();
  return FALSE;
}

BOOL CSerialLine::SetUp(const SerialLineSettings& settings) {
  DCB dcb;
  // Reads the current state first, because fields not set below go back unchanged.
  if (!GetCommState(m_hPort, &dcb)) return FALSE;
  dcb.BaudRate = settings.dwBaud;
  // The low 15 flag bits become 0x1093; the bits above them stay as the port had them.
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = 0;
  dcb.ByteSize = settings.byByteSize;
  dcb.Parity = settings.byParity;
  dcb.StopBits = settings.byStopBits;
  if (!SetCommState(m_hPort, &dcb)) return FALSE;

  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(m_hPort, &timeouts)) return FALSE;
  timeouts = settings.timeouts;
  if (!SetCommTimeouts(m_hPort, &timeouts)) return FALSE;
  SetCommMask(m_hPort, EV_RXCHAR);
  return SetupComm(m_hPort, settings.dwQueueBytes, settings.dwQueueBytes) &&
         PurgeComm(m_hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
}

BOOL CSerialLine::Reopen() {
  Close();
  return Open(m_settings);
}

void CSerialLine::Close() {
  if (!IsOpen()) return;
  CloseHandle(m_hPort);
  m_hPort = INVALID_HANDLE_VALUE;
}

void CSerialLine::ArmReader(DWORD events) {
  PurgeComm(m_hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
  SetCommMask(m_hPort, events);
}

void CSerialLine::InterruptReader() {
  SetCommMask(m_hPort, 0);
  PurgeComm(m_hPort, PURGE_RXABORT | PURGE_RXCLEAR);
}

// WAIT_OBJECT_0 + 1 means that a sent message came in, so the wait goes on; the thread's end, or a
// failed wait, leaves the loop.
void WaitForReaderThread(HANDLE thread) {
  // Sent messages are handled inside the wait itself; anything else that wakes it is left queued.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {}
}
