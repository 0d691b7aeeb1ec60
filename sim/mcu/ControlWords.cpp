/*
 * Turns the words of a command into numbers, switches and text. A missing word reads as empty and
 * so fails to parse, which spares the handlers a bounds check.
 */
#include "ControlWords.h"

#include <charconv>

namespace mcusim {

const std::string& Control::operator[](size_t i) const {
  // Static, because a reference to it is returned.
  static const std::string kNone;
  return i < m_words.size() ? m_words[i] : kNone;
}

std::optional<int> ParseInt(const std::string& word, int lo, int hi) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end check refuses trailing text such as "12x"; from_chars itself takes no leading blank or
  // plus sign.
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

std::optional<int> Control::Int(size_t i, int lo, int hi) const { return ParseInt((*this)[i], lo, hi); }

std::optional<bool> Control::Flag(size_t i) const {
  const std::string& word = (*this)[i];
  if (word == "1" || word == "on") return true;
  if (word == "0" || word == "off") return false;
  return std::nullopt;
}

std::string Control::From(size_t i) const {
  std::string text;
  for (; i < m_words.size(); ++i) text += (text.empty() ? "" : " ") + m_words[i];
  return text;
}

}  // namespace mcusim
