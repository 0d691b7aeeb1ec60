#include "ComPort.h"

#include <algorithm>

#include "McuPostedData.h"
#include "McuReassembler.h"
#include "McuReaderWait.h"

CComPort* g_pComPort = NULL;

namespace {

const DWORD kReaderEvents = EV_RXCHAR | EV_CTS | EV_DSR;
const DWORD kFailedPortPauseMs = 100;  // a port that keeps failing is retried at this pace, never in a spin

}  // namespace

CComPort::CComPort()
    : m_hPort(INVALID_HANDLE_VALUE), m_hThread(NULL), m_dwThreadId(0), m_hCloseEvent(NULL), m_bOpened(FALSE),
      m_pOwner(NULL), m_pfnFrame(NULL) {}

CComPort::~CComPort() { Close(); }

void CComPort::ClosePortHandle() {
  CloseHandle(m_hPort);
  m_hPort = INVALID_HANDLE_VALUE;
}

BOOL CComPort::Open(void* owner, int port, DWORD baud, BYTE parity, BYTE byteSize, BYTE stopBits) {
  m_pOwner = owner;
  if (m_hPort != INVALID_HANDLE_VALUE) return TRUE;

  WCHAR name[32];
  wsprintfW(name, u"\\$device\\COM%d", port);
  m_hPort = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (m_hPort == INVALID_HANDLE_VALUE) return FALSE;

  DCB dcb;
  if (!GetCommState(m_hPort, &dcb)) {
    ClosePortHandle();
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
  if (!SetCommState(m_hPort, &dcb)) {
    ClosePortHandle();
    return FALSE;
  }
  if (!Configure()) {
    // An open port without a reader would make every later Open report success with no traffic.
    if (m_hPort != INVALID_HANDLE_VALUE) ClosePortHandle();
    return FALSE;
  }

  WCHAR eventName[40];
  wsprintfW(eventName, u"Com_ReadCloseEvent%d", port);
  m_hCloseEvent = CreateEventW(NULL, TRUE, FALSE, eventName);
  ResetEvent(m_hCloseEvent);  // a named event left set by an earlier close would stop the new reader
  m_bStopping = false;
  // The reader's purge and event mask are set here, before it starts: a reader that purged on
  // its own first run would throw away whatever the MCU sent between this return and its being
  // scheduled, such as the answer to the start poll that follows the opening.
  PurgeComm(m_hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
  SetCommMask(m_hPort, kReaderEvents);
  AttachMcuPostedData();
  m_hThread = CreateThread(NULL, 0, ReadThreadProc, this, 0, &m_dwThreadId);
  SetThreadPriority(m_hThread, THREAD_PRIORITY_HIGHEST);
  m_bOpened = TRUE;
  return TRUE;
}

BOOL CComPort::Configure() {
  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(m_hPort, &timeouts)) return FALSE;
  timeouts = COMMTIMEOUTS{0, 0, 0, 0, 0};  // reads wait until the requested bytes have arrived
  if (!SetCommTimeouts(m_hPort, &timeouts)) {
    ClosePortHandle();
    return FALSE;
  }
  SetCommMask(m_hPort, EV_RXCHAR);
  const BOOL queues = SetupComm(m_hPort, 4096, 4096);
  const BOOL purged = PurgeComm(m_hPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
  return queues && purged;
}

// The reader only reads what the port reports queued, so a read never blocks and the reader
// always comes back to WaitCommEvent, which StopReader ends by clearing the event mask.
DWORD WINAPI CComPort::ReadThreadProc(LPVOID param) {
  CComPort* port = static_cast<CComPort*>(param);
  CMcuReassembler reassembler(port->m_pfnFrame, port->m_pOwner);
  BYTE buffer[512];

  while (!port->m_bStopping) {
    DWORD events = 0;
    if (!WaitCommEvent(port->m_hPort, &events, NULL)) {
      if (WaitForSingleObject(port->m_hCloseEvent, kFailedPortPauseMs) == WAIT_OBJECT_0) break;
      continue;
    }
    if (port->m_bStopping) break;
    COMSTAT stat{};
    DWORD errors = 0;
    if (!(events & EV_RXCHAR) || !ClearCommError(port->m_hPort, &errors, &stat) || stat.cbInQue == 0) continue;

    DWORD got = 0;
    const DWORD wanted = std::min<DWORD>(stat.cbInQue, sizeof buffer);
    if (!ReadFile(port->m_hPort, buffer, wanted, &got, NULL)) {
      if (WaitForSingleObject(port->m_hCloseEvent, kFailedPortPauseMs) == WAIT_OBJECT_0) break;
      continue;
    }
    // A frame split over two bursts stays in the reassembler until its last byte arrives.
    reassembler.Feed(buffer, got);
  }
  return 0;
}

void CComPort::StopReader() {
  if (!m_hThread) return;
  m_bStopping = true;
  SetEvent(m_hCloseEvent);
  SetCommMask(m_hPort, 0);  // ends a pending WaitCommEvent
  PurgeComm(m_hPort, PURGE_RXCLEAR);
  WaitForMcuReader(m_hThread);
  CloseHandle(m_hThread);
  m_hThread = NULL;
}

void CComPort::Close() {
  if (m_hPort == INVALID_HANDLE_VALUE) return;
  StopReader();
  ClosePortHandle();
  if (m_hCloseEvent) CloseHandle(m_hCloseEvent);
  m_hCloseEvent = NULL;
  m_bOpened = FALSE;
  DetachMcuPostedData();
}

void CComPort::CloseIfOpen() {
  if (m_bOpened) Close();
}

BOOL CComPort::Write(const BYTE* data, DWORD length) {
  DWORD errors = 0;
  COMSTAT stat{};
  if (ClearCommError(m_hPort, &errors, &stat) && errors) PurgeComm(m_hPort, PURGE_TXABORT | PURGE_TXCLEAR);

  DWORD total = 0;
  for (int attempt = 1;; ++attempt) {
    DWORD written = 0;
    if (!WriteFile(m_hPort, data + total, length - total, &written, NULL)) return FALSE;
    total += written;
    if (total == length) return TRUE;
    if (attempt == 3) return FALSE;
    Sleep(10);
  }
}
