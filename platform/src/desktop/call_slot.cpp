/*
 * Another thread fills the slot under its lock and wakes the caller. Wait does not tell which
 * event ended it, so Finished has to be asked before Take.
 */
#include "call_slot.h"

#include <utility>

namespace hu::desk {

void Slot::Answered(Op op, const uint8_t* body, size_t size) {
  std::lock_guard<std::mutex> g(m_lock);
  m_answer.op = op;
  m_answer.body.assign(body, body + size);
  m_finished = true;
  m_changed.notify_all();
}

void Slot::TurnFree() {
  std::lock_guard<std::mutex> g(m_lock);
  m_turnFree = true;
  m_changed.notify_all();
}

bool Slot::Finished() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_finished;
}

void Slot::Wait() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [&] { return m_finished || m_turnFree; });
  // Used up here, so the next Wait sleeps until a new offer; m_finished stays set.
  m_turnFree = false;
}

detail::AnswerFrame Slot::Take() {
  std::lock_guard<std::mutex> g(m_lock);
  return std::move(m_answer);
}

}  // namespace hu::desk
