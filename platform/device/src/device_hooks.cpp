// The drawing library's hooks into the device's key-beep and camera drivers: nothing to drive
// here, so they only leave a record.
#include <common.h>
#include "hu/device_log.h"

#include <string>

int SetKeyBeep(UINT on) {
  hu::device::RecordDriverCall("SetKeyBeep(" + std::to_string(on) + ")");
  return 1;
}

int ExitPlayCam() {
  hu::device::RecordDriverCall("ExitPlayCam()");
  return 1;
}
