/*
 * Passes a control request to the object behind a handle; a handle that is not found and one whose
 * object is no ControlObject fail with different errors, and the byte count is handed back even
 * when the driver fails.
 */
#include "hu/io_control.h"
#include "win/device_io.h"
#include "win/errors.h"

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPOVERLAPPED) {
  DWORD returned = 0;
  if (bytesReturned) *bytesReturned = 0;
  if (!hu::FindHandle(device)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto driver = hu::FindHandleAs<hu::ControlObject>(device);
  if (!driver) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  const bool done = driver->Control(code, in, inSize, out, outSize, &returned);
  if (bytesReturned) *bytesReturned = returned;
  return done ? TRUE : FALSE;
}
