// A call to the window server waiting for its answer (Link::Exchange, program_links.h): the
// reading thread hands the answer in, or tells the caller that the read turn is free to take.
#pragma once

#include "hu/desktop_link.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace hu::desk {

class Slot final : public AnswerSink, public TurnWanter {
public:
  void Answered(Op op, const uint8_t* body, size_t size) override;
  void TurnFree() override;
  bool Finished();
  // Until the answer comes or the turn is let go.
  void Wait();
  detail::AnswerFrame Take();

private:
  // Everything below it; taken alone (the lock order is in program_links.h).
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_finished = false;
  bool m_turnFree = false;
  detail::AnswerFrame m_answer;
};

}  // namespace hu::desk
