// Requests to a driver through a device handle that CreateFileW gave for a device name ("DSK9:").
#pragma once
#include "files.h"
#include "types.h"

#define FILE_DEVICE_DISK 0x00000007
#define METHOD_BUFFERED 0
#define FILE_ANY_ACCESS 0
#define CTL_CODE(type, function, method, access) (((type) << 16) | ((access) << 14) | ((function) << 2) | (method))

// The driver answers the code with the input and output buffers; bytesReturned (may be NULL)
// receives the output bytes. FALSE with the last error set when the driver refuses the request;
// ERROR_INVALID_FUNCTION when the handle is not a driver's.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPOVERLAPPED overlapped);
