/*
 * Cuts the running executable's path after its last backslash; a path that fills the buffer gives
 * 0.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

int32_t GGetModulePath(char16_t* buffer, uint32_t size) {
  const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
  if (length == 0 || length >= size) return 0;
  char16_t* slash = GStrrChrW(buffer, u'\\');
  if (!slash) return 0;
  slash[1] = 0;
  return 1;
}
