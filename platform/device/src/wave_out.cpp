#include <mmsystem.h>
#include "hex.h"
#include "hu/device_log.h"

using hu::device::Hex;

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  hu::device::RecordDriverCall("waveOutSetVolume(" + Hex(reinterpret_cast<uintptr_t>(device)) + ", " + Hex(volume) +
                               ")");
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR param1, DWORD_PTR param2) {
  // param1 is logged in decimal and param2 in hex; tests compare this exact text.
  hu::device::RecordDriverCall("waveOutMessage(" + Hex(reinterpret_cast<uintptr_t>(device)) + ", " + Hex(message) +
                               ", " + std::to_string(param1) + ", " + Hex(param2) + ")");
  return MMSYSERR_NOERROR;
}
