/*
 * Runs one thread that hands queued events to the program's callbacks and runs delayed actions
 * between them. Post and After only queue work and wake the thread; Run takes events first and
 * looks at the timers when no event waits. The mutex is the caller's: it is released around
 * Deliver but stays held while a timer's action runs. Stop ends the loop at its next check.
 */
#include "EventPump.h"

#include "LogText.h"
#include "StackLog.h"

#include <algorithm>
#include <cstring>

namespace btsim {

EventPump::EventPump(std::mutex& lock, BT_EVENT_CALLBACK confirm, BT_EVENT_CALLBACK indicate)
    : m_lock(lock), m_confirm(confirm), m_indicate(indicate) {
  std::memset(m_delivered, kPoison, sizeof m_delivered);
  // Started last, when the members Run uses are already set up.
  m_thread = std::thread([this] { Run(); });
}

EventPump::~EventPump() { Stop(); }

void EventPump::Post(uint32_t code, uint32_t param, const void* data, size_t size) {
  Event& event = m_events.emplace_back();
  event.code = code;
  event.param = param;
  event.hasData = data != nullptr;
  event.size = std::min(size, event.data.size());
  if (data) std::memcpy(event.data.data(), data, event.size);
  m_wake.notify_one();
}

void EventPump::After(uint32_t delayMs, std::function<void()> action) {
  m_timers.push_back(
      {std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), m_nextOrder++, std::move(action)});
  m_wake.notify_one();
}

void EventPump::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void EventPump::Run() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stop) {
    if (!m_events.empty()) {
      // A copy, not a reference: the element is popped before the lock is released for the
      // callback.
      const Event event = m_events.front();
      m_events.pop_front();
      lock.unlock();
      Deliver(event);
      lock.lock();
      continue;
    }
    if (m_timers.empty()) {
      m_wake.wait(lock);
      continue;
    }
    auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
      // Timers due at the same instant run in the order they were added.
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (const auto due = next->due; due > std::chrono::steady_clock::now()) {
      m_wake.wait_until(lock, due);  // by value: the timers may change while it waits
      continue;
    }
    // The action is moved out and its timer erased first, because the action may itself call After
    // and reallocate the vector.
    auto action = std::move(next->action);
    m_timers.erase(next);
    action();
  }
}

void EventPump::Deliver(const Event& event) {
  void* data = nullptr;
  if (event.hasData) {
    std::memcpy(m_delivered, event.data.data(), event.size);
    data = m_delivered;
  }
  Log().Write(EventLine(event.code, event.param, data));
  if (BT_EVENT_CALLBACK callback = BT_EVENT_IS_CONFIRMATION(event.code) ? m_confirm : m_indicate)
    callback(0, event.code, event.param, data);
  std::memset(m_delivered, kPoison, sizeof m_delivered);
}

}  // namespace btsim
