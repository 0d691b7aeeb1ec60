// The stack's own thread: it delivers events to the program's two callbacks one at a time, in the
// order they were posted, and runs the stack's delayed work (the far end answering after a while,
// the next batch of a phone-book download).
//
// Everything here runs under the stack's one lock, which the caller of Post and After holds; the
// callbacks run without it, so a program may call the stack from inside a callback. The data of
// an event lives in one delivery buffer that is overwritten the moment the callback returns: a
// program that keeps the pointer reads garbage, as it would from the real stack.
#pragma once

#include <blueman.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace btsim {

class EventPump {
public:
  static constexpr uint8_t kPoison = 0xA5;

  EventPump(std::mutex& lock, BT_EVENT_CALLBACK confirm, BT_EVENT_CALLBACK indicate);
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  // With the stack's lock held. data (size bytes, at most a CallList) is copied.
  void Post(uint32_t code, uint32_t param, const void* data = nullptr, size_t size = 0);
  // With the stack's lock held: action runs on the stack's thread with the lock held, once no
  // event is waiting and delayMs have passed.
  void After(uint32_t delayMs, std::function<void()> action);
  // Without the lock: ends the thread; events not yet delivered are dropped.
  void Stop();

private:
  struct Event {
    uint32_t code = 0;
    uint32_t param = 0;
    size_t size = 0;
    bool hasData = false;
    alignas(8) std::array<uint8_t, sizeof(CallList)> data{};
  };
  struct Timer {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> action;
  };

  void Run();
  void Deliver(const Event& event);

  std::mutex& m_lock;
  BT_EVENT_CALLBACK m_confirm;
  BT_EVENT_CALLBACK m_indicate;
  std::condition_variable m_wake;
  std::deque<Event> m_events;
  std::vector<Timer> m_timers;
  uint64_t m_nextOrder = 0;
  bool m_stop = false;
  alignas(8) uint8_t m_delivered[sizeof(CallList)];
  std::thread m_thread;
};

}  // namespace btsim
