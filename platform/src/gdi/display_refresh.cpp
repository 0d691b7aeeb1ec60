// The display's refresh rate, shared by the window server's composition and a program's
// overlay flips when it runs on its own.
#include "hu/screen.h"

#include <cstdlib>

namespace hu::screen {
namespace {

uint64_t RefreshHz() {
  static const uint64_t hz = [] {
    const char* value = std::getenv("HU_REFRESH_HZ");
    const unsigned long parsed = value ? std::strtoul(value, nullptr, 10) : 0;
    return parsed >= 1 && parsed <= 1000 ? parsed : 60ul;
  }();
  return hz;
}

}  // namespace

// Refresh k falls at k * 1000 / hz milliseconds (rounded down), so that 60 Hz alternates
// 16 and 17 ms and keeps its pace over a second.
uint64_t NextRefreshMs(uint64_t nowMs) {
  const uint64_t hz = RefreshHz();
  uint64_t k = nowMs * hz / 1000 + 1;
  while (k * 1000 / hz <= nowMs) ++k;
  return k * 1000 / hz;
}

}  // namespace hu::screen
