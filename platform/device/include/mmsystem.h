// Wave-out volume and driver-private messages. Nothing plays: the calls are recorded
// (hu/device_log.h) and answered as the device's audio driver answers them.
#pragma once

#include <windows.h>

HU_DECLARE_HANDLE(HWAVEOUT);
typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0u

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
// Messages private to the device's audio driver: 0x412 (sound set-up), 0x456 (the navigation
// program's process), 0x457 (a call is present).
MMRESULT waveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR param1, DWORD_PTR param2);
