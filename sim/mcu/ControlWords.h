// One control command of `mcusim ctl`, its words and its answer.
#pragma once

#include "McuFrames.h"

#include <optional>
#include <string>
#include <vector>

namespace mcusim {

// A decimal number within lo..hi, nothing else.
std::optional<int> ParseInt(const std::string& word, int lo, int hi);

class Control {
public:
  explicit Control(std::vector<std::string> words) : m_words(std::move(words)) {}

  size_t Count() const { return m_words.size(); }
  // Word i, empty past the end.
  const std::string& operator[](size_t i) const;
  bool Is(size_t i, const char* word) const { return (*this)[i] == word; }
  // Word i as a decimal number within lo..hi.
  std::optional<int> Int(size_t i, int lo, int hi) const;
  // Word i as 1/on or 0/off.
  std::optional<bool> Flag(size_t i) const;
  // The words from i on, joined by single blanks.
  std::string From(size_t i) const;

  // The answer becomes an error. Returns true, the command's being handled, so that a handler
  // can end with `return c.Fail(...)`.
  bool Fail(const std::string& why) {
    reply = "error: " + why;
    return true;
  }

  std::string reply = "ok";
  Frames out;

private:
  std::vector<std::string> m_words;
};

}  // namespace mcusim
