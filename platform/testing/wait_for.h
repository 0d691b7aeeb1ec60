#pragma once
// What another process makes true is polled for: it runs on real time, not the manual clock. The
// limit is one only a failing test ever reaches.
#include <chrono>
#include <functional>
#include <thread>

namespace hu::testing {

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20),
                    std::chrono::milliseconds every = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace hu::testing
