// Kernel I/O controls of the device's board support. Calls are recorded (hu/device_log.h).
#pragma once

#include <windows.h>

#define IOCTL_HAL_GET_XLDR_VERSION 0x0101206Cu
#define IOCTL_HAL_GET_EBOOT_VERSION 0x01012070u

// The two loader versions come back as two bytes, major then minor, as the device image's board
// settings give them (hu/device_log.h). Other codes, and a loader the settings do not give, fail
// with ERROR_NOT_SUPPORTED; an output buffer under two bytes with ERROR_INSUFFICIENT_BUFFER.
BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned);
