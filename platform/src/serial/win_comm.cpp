// The Win32 serial-port calls, each on the port object behind the handle.
#include "hu/handle_table.h"
#include "serial_port.h"
#include "win/comm.h"
#include "win/errors.h"

#include <memory>

namespace {

std::shared_ptr<hu::SerialPort> PortOf(HANDLE handle) {
  auto port = hu::FindHandleAs<hu::SerialPort>(handle);
  if (!port) SetLastError(ERROR_INVALID_HANDLE);
  return port;
}

// A call on the port that cannot fail; FALSE only without a port.
template <class Call>
BOOL WithPort(HANDLE handle, Call call) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  call(*port);
  return TRUE;
}

}  // namespace

BOOL GetCommState(HANDLE handle, LPDCB dcb) {
  return WithPort(handle, [&](hu::SerialPort& port) { *dcb = port.State(); });
}

BOOL SetCommState(HANDLE handle, LPDCB dcb) {
  auto port = PortOf(handle);
  return port && port->SetState(*dcb) ? TRUE : FALSE;
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  return WithPort(handle, [&](hu::SerialPort& port) { *timeouts = port.Timeouts(); });
}

BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  return WithPort(handle, [&](hu::SerialPort& port) { port.SetTimeouts(*timeouts); });
}

BOOL GetCommMask(HANDLE handle, LPDWORD mask) {
  return WithPort(handle, [&](hu::SerialPort& port) { *mask = port.Mask(); });
}

BOOL SetCommMask(HANDLE handle, DWORD mask) {
  return WithPort(handle, [&](hu::SerialPort& port) { port.SetMask(mask); });
}

BOOL WaitCommEvent(HANDLE handle, LPDWORD events, LPVOID overlapped) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  if (overlapped || !events) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return port->WaitEvent(events) ? TRUE : FALSE;
}

BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT stat) {
  auto port = PortOf(handle);
  return port && port->ClearError(errors, stat) ? TRUE : FALSE;
}

BOOL SetupComm(HANDLE handle, DWORD, DWORD) {
  // The host tty keeps its own queues; the sizes asked for are advice, as on most drivers.
  return PortOf(handle) ? TRUE : FALSE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags) {
  auto port = PortOf(handle);
  return port && port->Purge(flags) ? TRUE : FALSE;
}
