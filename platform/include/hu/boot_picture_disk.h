// "DSK9:", the block device that holds the boot picture, kept as the file dev/DSK9 of the
// device root so that every program of the device and the tests see the same picture.
//
// Its driver answers two requests (docs/devices.md):
//   0x71FAC  write the picture: the input is one SG_REQ (diskio.h) with exactly one buffer of
//            1..kBootPictureCapacity bytes, which replaces the stored picture whole;
//   0x71FB0  read the picture back into the output buffer (at most its size).
// A test makes the device fail with the file dev/DSK9.fault holding "write" (writes are
// refused), "read" (reads are refused) or "drop" (writes are acknowledged but not stored).
#pragma once

#include "io_control.h"
#include "win/types.h"

#include <memory>

namespace hu {

constexpr DWORD kBootPictureWrite = 0x71FAC;
constexpr DWORD kBootPictureRead = 0x71FB0;
constexpr DWORD kBootPictureCapacity = 1024 * 1024;

// Whether CreateFileW's name is the boot-picture device ("DSK9:", letter case ignored).
bool IsBootPictureDiskName(const WCHAR* name);

// The device, or null with the last error set when there is no device root.
std::shared_ptr<ControlObject> OpenBootPictureDisk();

}  // namespace hu
