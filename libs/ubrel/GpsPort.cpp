#include "GpsPort.h"

#include <cstring>

#include "Ubrel.h"

namespace {

const DWORD kReaderEvents = EV_RXCHAR | EV_CTS | EV_DSR;
const DWORD kChunkBytes = 512;
const DWORD kPauseMs = 500;  // between two reads: the receiver gets at most one chunk per pause

// The reader may be inside a synchronous send to this thread's window: keep handling sent
// messages while waiting for it, or the two would wait for each other.
void WaitForReader(HANDLE thread) {
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
  }
}

}  // namespace

void GpsPort::ClosePort() {
  CloseHandle(hPort);
  hPort = INVALID_HANDLE_VALUE;
}

BOOL GpsPort::Open(int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits) {
  if (hPort != INVALID_HANDLE_VALUE) return TRUE;
  WCHAR name[32];
  wsprintfW(name, u"\\$device\\COM%d", port);
  hPort = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (hPort == INVALID_HANDLE_VALUE) return FALSE;

  DCB dcb;
  if (!GetCommState(hPort, &dcb)) {
    ClosePort();
    return FALSE;
  }
  dcb.BaudRate = baud;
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
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = stopBits;
  if (!SetCommState(hPort, &dcb) || !ConfigurePort()) {
    // A port left open after a failed configuration would make the next open report success with no reader.
    ClosePort();
    return FALSE;
  }
  hStopEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
  bOpened = TRUE;
  StartReader();
  return TRUE;
}

BOOL GpsPort::ConfigurePort() {
  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(hPort, &timeouts)) return FALSE;
  timeouts = COMMTIMEOUTS{100, 1, 100, 0, 0};
  if (!SetCommTimeouts(hPort, &timeouts)) return FALSE;
  SetCommMask(hPort, EV_RXCHAR);
  return SetupComm(hPort, 1024, 1024) && PurgeComm(hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void GpsPort::StartReader() {
  if (hPort == INVALID_HANDLE_VALUE || bReading) return;
  // Purged and armed here, before the reader runs, so nothing that arrives after this is thrown away.
  PurgeComm(hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
  SetCommMask(hPort, kReaderEvents);
  ResetEvent(hStopEvent);
  hThread = CreateThread(NULL, 0, GpsReadThread, this, 0, &dwThreadId);
  bReading = hThread != NULL;
}

DWORD WINAPI GpsPort::GpsReadThread(LPVOID param) {
  GpsPort* port = static_cast<GpsPort*>(param);
  BYTE buffer[kChunkBytes];
  for (;;) {
    DWORD events = 0;
    if (WaitCommEvent(port->hPort, &events, NULL)) {
      SetCommMask(port->hPort, kReaderEvents);
      DWORD errors = 0;
      COMSTAT stat{};
      if ((events & EV_RXCHAR) && ClearCommError(port->hPort, &errors, &stat)) {
        std::memset(buffer, 0, sizeof buffer);
        DWORD got = 0;
        HWND target = port->hWnd;
        if (ReadFile(port->hPort, buffer, sizeof buffer, &got, NULL) && got > 0 && target)
          SendMessageW(target, ON_GPS_RS_RECEIVE, reinterpret_cast<WPARAM>(buffer), static_cast<LPARAM>(got));
      }
    }
    if (WaitForSingleObject(port->hStopEvent, kPauseMs) == WAIT_OBJECT_0) return 0;
  }
}

void GpsPort::StopReader() {
  if (!hThread) return;
  SetEvent(hStopEvent);
  SetCommMask(hPort, 0);  // ends a pending WaitCommEvent
  PurgeComm(hPort, PURGE_RXABORT | PURGE_RXCLEAR);  // and a pending read
  // Joined, never terminated: the reader may be inside its send, and it must be gone before the port closes.
  WaitForReader(hThread);
  CloseHandle(hThread);
  hThread = NULL;
  dwThreadId = 0;
  bReading = FALSE;
}

void GpsPort::Close() {
  if (hPort == INVALID_HANDLE_VALUE) return;
  StopReader();
  ClosePort();
  if (hStopEvent) CloseHandle(hStopEvent);
  hStopEvent = NULL;
  bOpened = FALSE;
}

void GpsPort::CloseIfOpened() {
  if (bOpened) Close();
}
