// What the server's handler of a call gives back: the answer hu/desktop_protocol.h declares for
// the call, and no other, with the descriptor that travels along; or word that the handler
// answers later itself, or that the call was malformed.
#pragma once

#include "hu/desktop_protocol.h"

#include <optional>
#include <utility>

namespace winserver {

template <hu::desk::ServerCall R>
class Reply {
public:
  using Answer = hu::desk::AnswerOf<R>;

  // Answered now; passFd (when >= 0) goes along and is closed once sent.
  Reply(Answer answer, int passFd = -1) : m_answer(std::move(answer)), m_passFd(passFd) {}
  // The handler keeps the call's id and answers it itself (at the display's refresh, or in place).
  static Reply Later() { return Reply(false); }
  // The program broke the protocol and is dropped.
  static Reply Malformed() { return Reply(true); }

  const std::optional<Answer>& answer() const { return m_answer; }
  int passFd() const { return m_passFd; }
  bool malformed() const { return m_malformed; }

private:
  explicit Reply(bool malformed) : m_malformed(malformed) {}

  std::optional<Answer> m_answer;
  int m_passFd = -1;
  bool m_malformed = false;
};

}  // namespace winserver
