/*
 * Supplies ticks, sleeping and wall time, either from the host or from a manual clock that the
 * program moves itself. One State holds the mode, the manual time, the listeners and the device
 * offset under a single lock; a change of time is made under that lock, and waiters and listeners
 * are told after it is released. In manual mode the thread that called UseManual drives time: its
 * sleeps advance the clock, while other threads wait until the clock reaches their deadline.
 */
#include "hu/clock.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace hu::clock {
namespace {

constexpr int64_t kUnixEpochIn1601Ms = 11644473600000LL;
// 2026-01-01 08:00:00, so manual tests see a plausible date and a daytime clock.
constexpr int64_t kManualWallStartUnixMs = 1767254400000LL;

// driver is the thread that last called UseManual. offset is what DeviceOffsetMs returns as long
// as no loadOffset is set.
struct State {
  std::mutex lock;
  std::condition_variable changed;
  bool manual = false;
  uint64_t manualNow = 0;
  std::thread::id driver;
  std::map<int, Listener> listeners;
  int nextListener = 1;
  int waiters = 0;
  int64_t offset = 0;
  std::function<int64_t()> loadOffset;
  std::function<void(int64_t)> saveOffset;
};

State& S() {
  // Never deleted, so threads and static destructors that still run at exit find a valid lock.
  static State* s = new State;
  return *s;
}

// Ticks count from the host's start, as the device's count from its own: every program of the
// device reads the same count, and none starts near 0.
uint64_t RealNowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void RunListeners() {
  // Listeners run from a copy with the lock released, so they may call NowMs or add and remove
  // listeners without a deadlock. One removed during the round can still be called once more.
  std::map<int, Listener> copy;
  {
    std::lock_guard<std::mutex> g(S().lock);
    copy = S().listeners;
  }
  for (auto& [id, fn] : copy) fn();
}

}  // namespace

uint64_t NowMs() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.manual ? s.manualNow : RealNowMs();
}

bool IsManual() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().manual;
}

void UseManual(uint64_t startMs) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().manual = true;
    S().manualNow = startMs;
    S().driver = std::this_thread::get_id();
  }
  S().changed.notify_all();
  RunListeners();
}

void UseReal() {
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().manual = false;
  }
  // Waiters wake because their condition also accepts the end of manual mode; they return even if
  // their deadline was not reached.
  S().changed.notify_all();
  RunListeners();
}

void Advance(uint64_t ms) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    // With the real clock this does nothing, and the listeners are not called either.
    if (!S().manual) return;
    S().manualNow += ms;
  }
  S().changed.notify_all();
  RunListeners();
}

void SleepMs(uint32_t ms) {
  State& s = S();
  std::unique_lock<std::mutex> g(s.lock);
  // The lock is released before the real sleep, or every other clock call would block for as long.
  if (!s.manual) {
    g.unlock();
    if (ms == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // The driver moves the clock instead of waiting for itself: SleepMs(50) at 1000 sets it to 1050
  // at once. The lock must be released first, since Advance takes the same non-recursive mutex.
  if (s.driver == std::this_thread::get_id()) {
    g.unlock();
    Advance(ms);
    return;
  }
  // A sleep of 200 begun at 1000 ends at 1200, for example after two calls of Advance(100). With
  // ms 0 the deadline is already met and wait returns at once.
  uint64_t deadline = s.manualNow + ms;
  ++s.waiters;
  s.changed.wait(g, [&] { return !s.manual || s.manualNow >= deadline; });
  --s.waiters;
}

// Lets the driver see that other threads are already parked in SleepMs before it advances the
// clock.
int ManualWaiters() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().waiters;
}

int AddAdvanceListener(Listener listener) {
  std::lock_guard<std::mutex> g(S().lock);
  int id = S().nextListener++;
  S().listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveAdvanceListener(int id) {
  std::lock_guard<std::mutex> g(S().lock);
  S().listeners.erase(id);
}

int64_t DeviceOffsetMs() {
  std::function<int64_t()> load;
  {
    std::lock_guard<std::mutex> g(S().lock);
    // The loader is copied under the lock but called after its release, so it may use the clock
    // itself. SetDeviceOffsetMs treats the saver the same way.
    load = S().loadOffset;
    if (!load) return S().offset;
  }
  return load();
}

void SetDeviceOffsetMs(int64_t offset) {
  std::function<void(int64_t)> save;
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().offset = offset;
    save = S().saveOffset;
  }
  if (save) save(offset);
}

void SetOffsetStore(std::function<int64_t()> load, std::function<void(int64_t)> save) {
  std::lock_guard<std::mutex> g(S().lock);
  S().loadOffset = std::move(load);
  S().saveOffset = std::move(save);
}

int64_t LocalWallMs() {
  int64_t unixMs;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (S().manual) {
      // No time zone is applied: a manual time of 60000 reads as 08:01:00 on any host.
      unixMs = kManualWallStartUnixMs + static_cast<int64_t>(S().manualNow);
    } else {
      auto now = std::chrono::system_clock::now();
      unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
      time_t secs = static_cast<time_t>(unixMs / 1000);
      struct tm local;
      localtime_r(&secs, &local);
      // tm_gmtoff is in seconds east of UTC, so a host at UTC+8 adds 28800000 ms.
      unixMs += static_cast<int64_t>(local.tm_gmtoff) * 1000;
    }
  }
  // DeviceOffsetMs takes the lock itself, so it is called only after the block above has released
  // it.
  return unixMs + kUnixEpochIn1601Ms + DeviceOffsetMs();
}

}  // namespace hu::clock
