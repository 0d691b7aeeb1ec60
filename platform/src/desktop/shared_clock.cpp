// The device's clock offset (SetLocalTime) lives in the window server when there is one, so
// that every program of the device shows the same time. Each program keeps it as the server last
// told it: reading the time asks the server only the first time.
#include "hu/clock.h"
#include "hu/desktop_link.h"

#include <atomic>
#include <mutex>

namespace hu::desk {
namespace {

std::atomic<int64_t> g_localOffset{0};

// The offset as the server told it; unknown until the first answer or notice.
struct ToldOffset {
  std::mutex lock;
  bool known = false;
  int64_t value = 0;
};

ToldOffset& Told() {
  static auto* told = new ToldOffset;  // read by threads that outlive static destructors
  return *told;
}

int64_t LoadOffset() {
  if (!Linked()) return g_localOffset.load();
  ToldOffset& told = Told();
  {
    std::lock_guard<std::mutex> g(told.lock);
    if (told.known) return told.value;
  }
  const std::optional<ClockAnswer> answer = Call(GetClockOffset{});
  std::lock_guard<std::mutex> g(told.lock);
  // A notice taken meanwhile came after the answer: it is the newer word.
  if (!told.known && answer) {
    told.value = answer->offsetMs;
    told.known = true;
  }
  return told.known ? told.value : g_localOffset.load();
}

// The server's notice of the new offset reaches this process ahead of the answer.
void SaveOffset(int64_t offset) {
  g_localOffset = offset;
  if (Linked()) Call(SetClockOffset{offset});
}

bool TakeNotice(const Incoming& in) {
  ClockNotice notice;
  if (!Decode(in.body, in.size, notice)) return false;
  ToldOffset& told = Told();
  {
    std::lock_guard<std::mutex> g(told.lock);
    told.value = notice.offsetMs;
    told.known = true;
  }
  TookNews(notice.news);
  return true;
}

[[maybe_unused]] const bool g_installed = [] {
  clock::SetOffsetStore(LoadOffset, SaveOffset);
  OnNotice(Op::ClockNotice, TakeNotice);
  return true;
}();

}  // namespace
}  // namespace hu::desk
