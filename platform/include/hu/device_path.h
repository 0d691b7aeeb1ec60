// The device's file system on the host: every device path maps into the device root folder
// (environment HU_ROOT), component by component, ignoring letter case as the device does.
//
// "\ResidentFlash2\app\UI800480\uiconfig.xml" and the root-relative
// "ResidentFlash\config\config.ini" both resolve under the root; ".." never climbs above it.
#pragma once

#include "win/types.h"

#include <cstdio>
#include <string>

namespace hu {

// The device root; HU_ROOT unless a test set another.
std::string DeviceRoot();
void SetDeviceRoot(const std::string& hostFolder);

// Why the device root is not there, for a person ("HU_ROOT=/x: No such file or directory");
// empty when it is a folder. A program of the device then ends with kNoDeviceExitCode.
std::string WhyNoDevice();
constexpr int kNoDeviceExitCode = 66;

// The host path of a device path. Existing components are matched ignoring case; missing ones
// keep the spelling given (so a file can be created). Empty when the path cannot be mapped.
std::string HostPath(const std::u16string& devicePath);
std::string HostPath(const char* devicePath);  // 8-bit device path in the system code page

// stdio open through the same mapping (the INI library's and TinyXML's loads use it), of a
// regular file only (hu/regular_file.h).
FILE* OpenDeviceFile(const char* devicePath, const char* mode);
FILE* OpenDeviceFile(const WCHAR* devicePath, const char* mode);

}  // namespace hu
