// The Win32 serial-port calls, each on the port object behind the handle.
#include <memory>

#include "hu/handle_table.h"
#include "serial_port.h"
#include "win/comm.h"
#include "win/errors.h"

namespace {

std::shared_ptr<hu::SerialPort> PortOf(HANDLE handle) {
  auto port = hu::FindHandleAs<hu::SerialPort>(handle);
  if (!port) SetLastError(ERROR_INVALID_HANDLE);
  return port;
}

}  // namespace

BOOL GetCommState(HANDLE handle, LPDCB dcb) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  *dcb = port->State();
  return TRUE;
}

BOOL SetCommState(HANDLE handle, LPDCB dcb) {
  auto port = PortOf(handle);
  return port && port->SetState(*dcb) ? TRUE : FALSE;
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  *timeouts = port->Timeouts();
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  port->SetTimeouts(*timeouts);
  return TRUE;
}

BOOL GetCommMask(HANDLE handle, LPDWORD mask) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  *mask = port->Mask();
  return TRUE;
}

BOOL SetCommMask(HANDLE handle, DWORD mask) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  port->SetMask(mask);
  return TRUE;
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
