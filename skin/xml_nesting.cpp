#include "xml_nesting.h"

#include <algorithm>

namespace {

using Pos = std::string_view::size_type;
constexpr Pos kRefused = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// What may start an element's name: a letter, '_' or any byte of a multi-byte character.
bool StartsName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte >= 0x80;
}

bool IsNameChar(char c) {
  return c != '\0' && !IsSpace(c) && !IsQuote(c) && c != '<' && c != '>' && c != '/' && c != '=';
}

// The parser steps over a multi-byte character by its first byte's count: a sequence cut short
// would make it step over markup that is read here.
bool HasWholeCharacters(std::string_view text) {
  for (Pos i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0 || (byte >= 0x80 && byte < 0xC0)) return false;
    if (byte < 0x80) continue;
    const Pos length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    for (Pos k = 1; k < length; ++k) {
      if (i + k >= text.size()) return false;
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next >= 0xC0) return false;
    }
    i += length - 1;
  }
  return true;
}

Pos SkipSpaces(std::string_view text, Pos p) {
  while (p < text.size() && IsSpace(text[p])) ++p;
  return p;
}

Pos SkipName(std::string_view text, Pos p) {
  while (p < text.size() && IsNameChar(text[p])) ++p;
  return p;
}

Pos SkipPast(std::string_view text, Pos from, std::string_view end) {
  const Pos at = text.find(end, from);
  return at == std::string_view::npos ? kRefused : at + end.size();
}

// name="value" or name='value', the value without '<'; the position after the closing quote.
Pos ReadAttribute(std::string_view text, Pos p) {
  const Pos nameEnd = SkipName(text, p);
  if (nameEnd == p) return kRefused;
  p = SkipSpaces(text, nameEnd);
  if (p >= text.size() || text[p] != '=') return kRefused;
  p = SkipSpaces(text, p + 1);
  if (p >= text.size() || !IsQuote(text[p])) return kRefused;
  const Pos close = text.find(text[p], p + 1);
  if (close == std::string_view::npos || text.substr(p + 1, close - p - 1).find('<') != std::string_view::npos) {
    return kRefused;
  }
  return close + 1;
}

// A start tag from its '<'; `empty` tells whether it closes itself.
Pos ReadStartTag(std::string_view text, Pos p, bool& empty) {
  p = SkipName(text, p + 1);
  for (;;) {
    const Pos next = SkipSpaces(text, p);
    if (next >= text.size()) return kRefused;
    if (text[next] == '>' || text.substr(next, 2) == "/>") {
      empty = text[next] == '/';
      return next + (empty ? 2 : 1);
    }
    if (next == p) return kRefused;  // attributes stand apart
    p = ReadAttribute(text, next);
    if (p == kRefused) return kRefused;
  }
}

Pos ReadEndTag(std::string_view text, Pos p) {
  const Pos nameEnd = SkipName(text, p + 2);
  if (nameEnd == p + 2) return kRefused;
  p = SkipSpaces(text, nameEnd);
  return p < text.size() && text[p] == '>' ? p + 1 : kRefused;
}

// A word of a declaration with a quote must be name="value" whole: the parser reads such values
// to their closing quote, and a quote anywhere else could make it read past the declaration.
bool IsDeclarationWord(std::string_view word) {
  const Pos quote = word.find_first_of("\"'");
  if (quote == std::string_view::npos) return true;
  return quote >= 2 && word[quote - 1] == '=' && word.find(word[quote], quote + 1) == word.size() - 1;
}

// "<?...?>": it ends at its first '>', as the parser ends it.
Pos ReadDeclaration(std::string_view text, Pos p) {
  const Pos close = text.find('>', p + 2);
  if (close == std::string_view::npos || close < p + 3 || text[close - 1] != '?') return kRefused;
  const std::string_view body = text.substr(p + 2, close - 1 - (p + 2));
  if (body.find('<') != std::string_view::npos) return kRefused;
  for (Pos start = SkipSpaces(body, 0); start < body.size();) {
    Pos end = start;
    while (end < body.size() && !IsSpace(body[end])) ++end;
    if (!IsDeclarationWord(body.substr(start, end - start))) return kRefused;
    start = SkipSpaces(body, end);
  }
  return close + 1;
}

}  // namespace

std::optional<int> XmlNestingDepth(std::string_view text) {
  if (!HasWholeCharacters(text)) return std::nullopt;
  int depth = 0;
  int deepest = 0;
  for (Pos p = text.find('<'); p != std::string_view::npos; p = text.find('<', p)) {
    const std::string_view rest = text.substr(p);
    Pos next;
    if (rest.starts_with("<!--")) {
      next = SkipPast(text, p + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      next = SkipPast(text, p + 9, "]]>");
    } else if (rest.starts_with("<!")) {
      next = SkipPast(text, p + 2, ">");
    } else if (rest.starts_with("<?")) {
      next = ReadDeclaration(text, p);
    } else if (rest.starts_with("</")) {
      if (depth == 0) return std::nullopt;
      next = ReadEndTag(text, p);
      --depth;
    } else if (rest.size() > 1 && StartsName(rest[1])) {
      bool empty = false;
      next = ReadStartTag(text, p, empty);
      deepest = std::max(deepest, depth + 1);
      if (!empty) ++depth;
    } else {
      return std::nullopt;
    }
    if (next == kRefused) return std::nullopt;
    p = next;
  }
  if (depth != 0) return std::nullopt;
  return deepest;
}
