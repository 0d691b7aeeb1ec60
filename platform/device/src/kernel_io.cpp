#include <cstring>

#include "hex.h"
#include "hu/device_log.h"
#include "pkfuncs.h"

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned) {
  hu::device::RecordDriverCall("KernelIoControl(" + hu::device::Hex(code) + ", " + std::to_string(inSize) + ", " +
                               std::to_string(outSize) + ")");
  if (bytesReturned) *bytesReturned = 0;
  const unsigned char* version = code == IOCTL_HAL_GET_XLDR_VERSION    ? hu::device::kXldrVersion
                                 : code == IOCTL_HAL_GET_EBOOT_VERSION ? hu::device::kEbootVersion
                                                                       : nullptr;
  if (!version) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!out || outSize < 2) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(out, version, 2);
  if (bytesReturned) *bytesReturned = 2;
  return TRUE;
}
