// The device's clock offset (SetLocalTime) lives in the window server when there is one, so
// that every program of the device shows the same time.
#include <atomic>

#include "hu/clock.h"
#include "hu/desktop_link.h"

namespace hu::desk {
namespace {

std::atomic<int64_t> g_localOffset{0};

int64_t LoadOffset() {
  if (Linked()) {
    if (auto answer = Call(GetClockOffset{})) return answer->offsetMs;
  }
  return g_localOffset.load();
}

void SaveOffset(int64_t offset) {
  g_localOffset = offset;
  if (Linked()) Call(SetClockOffset{offset});
}

[[maybe_unused]] const bool g_installed = [] {
  clock::SetOffsetStore(LoadOffset, SaveOffset);
  return true;
}();

}  // namespace
}  // namespace hu::desk
