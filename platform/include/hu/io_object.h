// A kernel object that ReadFile and WriteFile reach through its handle (files, serial ports).
// Each returns false with the last error set on failure; *done counts the bytes moved either way.
#pragma once

#include "handle_table.h"
#include "win/types.h"

namespace hu {

class IoObject : public KernelObject {
public:
  virtual bool Read(void* buffer, DWORD count, DWORD* done) = 0;
  virtual bool Write(const void* data, DWORD count, DWORD* done) = 0;
};

}  // namespace hu
