// The text check: what a driver would call a broken text on a picture or window, judged from the
// marks a TextReplay follows. A text is cut when its letters leave the box it was given without
// an ellipsis asked for; it is drawn over another text or a picture's label when their letters'
// cells meet; it is covered when something drawn after it took part of it.
#pragma once

#include <string>
#include <vector>

#include "text_replay.h"

namespace hu::testing {

struct TextFault {
  std::string kind;  // "cut", "over", "covered"
  std::string text;
  std::string other;  // the text or label it is drawn over
  RECT where{};
};

inline std::string Describe(const TextFault& f) {
  std::string s = f.kind + " \"" + f.text + "\"";
  if (!f.other.empty()) s += " over \"" + f.other + "\"";
  return s + " at " + std::to_string(f.where.left) + "," + std::to_string(f.where.top) + "-" +
         std::to_string(f.where.right) + "," + std::to_string(f.where.bottom);
}

// Letters' cells carry the font's leading: cells of stacked lines may share this much and
// still keep their letters apart.
constexpr int kLeading = 2;

inline bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

inline std::vector<TextFault> CheckTexts(const std::vector<TextMark>& marks) {
  std::vector<TextFault> faults;
  for (size_t i = 0; i < marks.size(); ++i) {
    const TextMark& m = marks[i];
    if (Blank(m.text)) continue;
    const RECT seen{m.shown.left, m.shown.top + kLeading, m.shown.right, m.shown.bottom - kLeading};
    for (const RECT& c : m.covered) {
      if (!Overlaps(c, seen)) continue;  // only the cell's leading: no letter there
      faults.push_back({"covered", m.text, {}, c});
      break;
    }
    if (m.label) continue;  // a label's size and place are the generator's, which fits them
    const RECT letters{m.cells.left, m.cells.top + kLeading, m.cells.right, m.cells.bottom - kLeading};
    if (m.box && !m.ellipsis && !Inside(letters, *m.box)) faults.push_back({"cut", m.text, {}, m.cells});
    for (size_t j = 0; j < marks.size(); ++j) {
      const TextMark& o = marks[j];
      if (j == i || (!o.label && j > i) || Blank(o.text)) continue;  // the later text is the one drawn over
      if (Overlaps(seen, o.shown)) faults.push_back({"over", m.text, o.text, Common(m.shown, o.shown)});
    }
  }
  return faults;
}

}  // namespace hu::testing
