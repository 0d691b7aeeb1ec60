#include "GpsPort.h"

#include "libs/ubrel/include/Ubrel.h"

#include <cstring>

namespace {

const DWORD kReaderEvents = EV_RXCHAR | EV_CTS | EV_DSR;
const DWORD kChunkBytes = 512;
const DWORD kPauseMs = 500;  // between two reads: the receiver gets at most one chunk per pause
const DWORD kQueueBytes = 1024;

}  // namespace

BOOL GpsPort::Open(int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits) {
  if (line.IsOpen()) return TRUE;
  const SerialLineSettings settings{port,       baud, parity, byteSize, stopBits, COMMTIMEOUTS{100, 1, 100, 0, 0},
                                    kQueueBytes};
  if (!line.Open(settings)) return FALSE;
  hStopEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
  bOpened = TRUE;
  StartReader();
  return TRUE;
}

void GpsPort::StartReader() {
  if (!line.IsOpen() || bReading) return;
  // Purged and armed here, before the reader runs, so nothing that arrives after this is thrown away.
  line.ArmReader(kReaderEvents);
  ResetEvent(hStopEvent);
  hThread = CreateThread(NULL, 0, GpsReadThread, this, 0, &dwThreadId);
  bReading = hThread != NULL;
}

DWORD WINAPI GpsPort::GpsReadThread(LPVOID param) {
  GpsPort* port = static_cast<GpsPort*>(param);
  const HANDLE serial = port->line.Handle();
  BYTE buffer[kChunkBytes];
  for (;;) {
    DWORD events = 0;
    if (WaitCommEvent(serial, &events, NULL)) {
      SetCommMask(serial, kReaderEvents);
      DWORD errors = 0;
      COMSTAT stat{};
      if ((events & EV_RXCHAR) && ClearCommError(serial, &errors, &stat)) {
        std::memset(buffer, 0, sizeof buffer);
        DWORD got = 0;
        HWND target = port->hWnd;
        if (ReadFile(serial, buffer, sizeof buffer, &got, NULL) && got > 0 && target)
          SendMessageW(target, ON_GPS_RS_RECEIVE, reinterpret_cast<WPARAM>(buffer), static_cast<LPARAM>(got));
      }
    }
    if (WaitForSingleObject(port->hStopEvent, kPauseMs) == WAIT_OBJECT_0) return 0;
  }
}

void GpsPort::StopReader() {
  if (!hThread) return;
  SetEvent(hStopEvent);
  line.InterruptReader();
  // Joined, never terminated: the reader may be inside its send, and it must be gone before the port closes.
  WaitForReaderThread(hThread);
  CloseHandle(hThread);
  hThread = NULL;
  dwThreadId = 0;
  bReading = FALSE;
}

void GpsPort::Close() {
  if (!line.IsOpen()) return;
  StopReader();
  line.Close();
  if (hStopEvent) CloseHandle(hStopEvent);
  hStopEvent = NULL;
  bOpened = FALSE;
}

void GpsPort::CloseIfOpened() {
  if (bOpened) Close();
}
