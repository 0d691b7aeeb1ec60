// A kernel object that DeviceIoControl reaches through its handle (the device's drivers).
#pragma once

#include "handle_table.h"
#include "win/types.h"

namespace hu {

class ControlObject : public KernelObject {
public:
  // Answers one request; false with the last error set when the driver refuses it.
  // *returned (never null) receives the output bytes.
  virtual bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
};

}  // namespace hu
