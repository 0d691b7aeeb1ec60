#pragma once
// What another process makes true is polled for: it runs on real time, not the manual clock. The
// limit is one only a failing test ever reaches.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace hu::testing {

// Every program runs several times slower under emulation (an ARM build under qemu-user): the
// run sets HU_TIME_FACTOR once (make test-armhf does) and every limit stretches by it alike.
// Unset, or not a whole number from 1 to 100, it is 1.
inline int TimeFactor() {
  static const int factor = [] {
    const char* text = std::getenv("HU_TIME_FACTOR");
    char* end = nullptr;
    const long value = text ? std::strtol(text, &end, 10) : 1;
    return text && *text && *end == '\0' && value >= 1 && value <= 100 ? static_cast<int>(value) : 1;
  }();
  return factor;
}

// A limit of real time as this run allows it.
inline std::chrono::milliseconds Patience(std::chrono::milliseconds limit) { return limit * TimeFactor(); }

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20),
                    std::chrono::milliseconds every = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + Patience(limit);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace hu::testing
