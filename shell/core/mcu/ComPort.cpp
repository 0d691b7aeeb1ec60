#include "ComPort.h"

#include "McuPostedData.h"
#include "McuReassembler.h"

#include <algorithm>

namespace {

const DWORD kReaderEvents = EV_RXCHAR | EV_CTS | EV_DSR;
const DWORD kQueueBytes = 4096;

}  // namespace

CComPort::CComPort(McuFrameProc pfnFrame) : m_pfnFrame(pfnFrame) {}

CComPort::~CComPort() { Close(); }

BOOL CComPort::Open(void* owner, int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits) {
  m_pOwner = owner;
  if (IsOpen()) return TRUE;
  // Reads wait until the bytes asked for have arrived; the reader asks only for what is queued.
  const SerialLineSettings settings{port, baud, parity, byteSize, stopBits, COMMTIMEOUTS{0, 0, 0, 0, 0}, kQueueBytes};
  if (!m_line.Open(settings)) return FALSE;

  WCHAR eventName[40];
  wsprintfW(eventName, u"Com_ReadCloseEvent%d", port);
  m_hCloseEvent = CreateEventW(NULL, TRUE, FALSE, eventName);
  ResetEvent(m_hCloseEvent);  // a named event left set by an earlier close would stop the new reader
  m_bStopping = false;
  m_nReopenings = 0;
  // Armed here, before the reader starts: a reader that purged on its own first run would throw
  // away whatever the MCU sent between this return and its being scheduled, such as the answer
  // to the start poll that follows the opening.
  m_line.ArmReader(kReaderEvents);
  AttachMcuPostedData();
  m_bOpen = true;
  m_hThread = CreateThread(NULL, 0, ReadThreadProc, this, 0, &m_dwThreadId);
  SetThreadPriority(m_hThread, THREAD_PRIORITY_HIGHEST);
  return TRUE;
}

// The reader only reads what the port reports queued, so a read never blocks and the reader
// always comes back to WaitCommEvent, which StopReader ends by clearing the event mask.
DWORD WINAPI CComPort::ReadThreadProc(LPVOID param) {
  CComPort* port = static_cast<CComPort*>(param);
  HANDLE line = port->m_line.Handle();
  CMcuReassembler reassembler(port->m_pfnFrame, port->m_pOwner);
  BYTE buffer[512];

  while (!port->m_bStopping) {
    DWORD events = 0;
    if (!WaitCommEvent(line, &events, NULL)) {
      // A hung-up line: the MCU's end is gone (it restarted). Its path is tried at this pace
      // until the line is there again, so that a new MCU is reached within moments.
      const bool away = GetLastError() == ERROR_BROKEN_PIPE || line == INVALID_HANDLE_VALUE;
      if (WaitForSingleObject(port->m_hCloseEvent, kFailedPortPauseMs) == WAIT_OBJECT_0) break;
      if (away) line = port->ReopenLine();
      continue;
    }
    if (port->m_bStopping) break;
    COMSTAT stat{};
    DWORD errors = 0;
    if (!(events & EV_RXCHAR) || !ClearCommError(line, &errors, &stat) || stat.cbInQue == 0) continue;

    DWORD got = 0;
    const DWORD wanted = std::min<DWORD>(stat.cbInQue, sizeof buffer);
    if (!ReadFile(line, buffer, wanted, &got, NULL)) {
      if (WaitForSingleObject(port->m_hCloseEvent, kFailedPortPauseMs) == WAIT_OBJECT_0) break;
      continue;
    }
    // A frame split over two bursts stays in the reassembler until its last byte arrives.
    reassembler.Feed(buffer, got);
  }
  return 0;
}

HANDLE CComPort::ReopenLine() {
  std::lock_guard<std::mutex> guard(m_lineLock);
  if (!m_bStopping && m_line.Reopen()) {
    m_line.ArmReader(kReaderEvents);
    ++m_nReopenings;
  }
  return m_line.Handle();
}

void CComPort::StopReader() {
  if (!m_hThread) return;
  m_bStopping = true;
  SetEvent(m_hCloseEvent);
  {
    std::lock_guard<std::mutex> guard(m_lineLock);
    m_line.InterruptReader();
  }
  WaitForReaderThread(m_hThread);
  CloseHandle(m_hThread);
  m_hThread = NULL;
  m_dwThreadId = 0;
}

void CComPort::Close() {
  if (!IsOpen()) return;
  StopReader();
  m_bOpen = false;
  m_line.Close();
  if (m_hCloseEvent) CloseHandle(m_hCloseEvent);
  m_hCloseEvent = NULL;
  DetachMcuPostedData();
}

BOOL CComPort::Write(const BYTE* data, DWORD length) {
  std::lock_guard<std::mutex> guard(m_lineLock);
  const HANDLE line = m_line.Handle();
  if (line == INVALID_HANDLE_VALUE) return FALSE;  // the MCU is away and not back yet
  DWORD errors = 0;
  COMSTAT stat{};
  if (ClearCommError(line, &errors, &stat) && errors) PurgeComm(line, PURGE_TXABORT | PURGE_TXCLEAR);

  DWORD total = 0;
  for (int attempt = 1;; ++attempt) {
    DWORD written = 0;
    if (!WriteFile(line, data + total, length - total, &written, NULL)) return FALSE;
    total += written;
    if (total == length) return TRUE;
    if (attempt == 3) return FALSE;
    Sleep(10);
  }
}
