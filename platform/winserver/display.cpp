/*
 * Chooses the display by exact name; for "none" the base class itself serves, its defaults doing
 * nothing.
 */
#include "display.h"

#include <cstdio>

namespace winserver {

std::unique_ptr<Display> MakeSdlDisplay();

std::unique_ptr<Display> MakeDisplay(const std::string& name) {
  if (name == "none") return std::make_unique<Display>();
  if (name == "sdl") return MakeSdlDisplay();
  std::fprintf(stderr, "winserver: unknown display '%s' (none, sdl)\n", name.c_str());
  return nullptr;
}

}  // namespace winserver
