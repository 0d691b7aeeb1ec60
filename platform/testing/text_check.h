// The text check: what a driver would call a broken or hard-to-read text on a picture or window,
// judged from the marks a TextReplay follows. A text is cut when its letters leave the box it was
// given without an ellipsis asked for; it is drawn over another text or a picture's label when
// their letters' cells meet; it is covered when something drawn after it took part of it. It is
// small when its capitals are too short to read at a glance, faint when it stands out too little
// from what lies behind it, and a picture's label is at the edge when its letters come too close
// to the sides of the key it is drawn on. A picture's label is in the wrong language when it is,
// or holds a word, of the other language where the unit's own has a word for it; and a value's
// digits are smaller than the separators between them ("2026 / 12") when their capitals are
// shorter.
#pragma once

#include "text_replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace hu::testing {

struct TextFault {
  std::string kind;  // "cut", "over", "covered", "small", "faint", "edge", "language", "smaller"
  std::string text;
  std::string other;  // the text or label it is drawn over
  RECT where{};
  // what it falls short by: "capitals 7 px", "contrast 2.1:1, #707880 on #404850", "margin 2 px",
  // "the unit's own: 上一页", "capitals 13 px, the separator's 17 px"
  std::string measure;
};

inline std::string Describe(const TextFault& f) {
  std::string s = f.kind + " \"" + f.text + "\"";
  if (!f.other.empty()) s += (f.kind == "smaller" ? " than \"" : " over \"") + f.other + "\"";
  if (!f.measure.empty()) s += " (" + f.measure + ")";
  return s + " at " + std::to_string(f.where.left) + "," + std::to_string(f.where.top) + "-" +
         std::to_string(f.where.right) + "," + std::to_string(f.where.bottom);
}

// Letters' cells carry the font's leading: cells of stacked lines may share this much and
// still keep their letters apart.
constexpr int kLeading = 2;

// Read at a glance on the unit's 7-inch panel: capitals of 12 pixels (about 2.3 mm), a contrast of
// 3:1 with the backdrop, and a label this far from its key's sides.
constexpr int kSmallestCapital = 12;
constexpr double kLeastContrast = 3.0;
constexpr int kLabelMargin = 6;

inline double Luminance(uint32_t rgb) {
  auto linear = [](uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}
inline double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How readable the text is: its size, its contrast, and for a label its room inside its key.
inline void CheckLegibility(const TextMark& m, std::vector<TextFault>& faults) {
  if (m.capital > 0 && m.capital < kSmallestCapital)
    faults.push_back({"small", m.text, {}, m.cells, "capitals " + std::to_string(m.capital) + " px"});
  const double contrast = Contrast(m.ink, m.backdrop);
  if (contrast < kLeastContrast) {
    // Named with its colours, so that a screen whose design fixes them can say so exactly.
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "contrast %.1f:1, #%06X on #%06X", contrast, m.ink & 0xFFFFFFu,
                  m.backdrop & 0xFFFFFFu);
    faults.push_back({"faint", m.text, {}, m.cells, ratio});
  }
  if (!m.label || !m.box) return;
  // A key's label is centred on it; a caption set from its box's side is not on a key.
  const int left = m.cells.left - m.box->left, right = m.box->right - m.cells.right;
  if (std::abs(left - right) > 1) return;
  // A key of a single narrow glyph keeps a margin in proportion.
  const int margin = std::min(kLabelMargin, static_cast<int>(m.box->right - m.box->left) / 8);
  const int room = std::min(left, right);
  if (room < margin) faults.push_back({"edge", m.text, {}, m.cells, "margin " + std::to_string(room) + " px"});
}

inline bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The labels of the other language for which the unit's language has its own, each with it
// ("Prev" -> "上一页" on a Chinese unit): the table the unit's image was drawn from, read the
// other way round for an English unit.
using ForeignLabels = std::map<std::string, std::string>;

// A picture's label that is, or holds a word (between blanks) that is, one of the other
// language's, in place of the unit's own.
inline void CheckLanguage(const TextMark& m, const ForeignLabels& foreign, std::vector<TextFault>& faults) {
  if (!m.label || foreign.empty()) return;
  std::vector<std::string> words;
  std::istringstream in(m.text);
  std::string whole;
  for (std::string word; in >> word; words.push_back(word)) whole += (whole.empty() ? "" : " ") + word;
  if (const auto it = foreign.find(whole); it != foreign.end()) {
    faults.push_back({"language", m.text, {}, m.cells, "the unit's own: " + it->second});
    return;
  }
  for (const std::string& word : words) {
    if (const auto it = foreign.find(word); it != foreign.end()) {
      faults.push_back({"language", m.text, {}, m.cells, "\"" + word + "\", the unit's own: " + it->second});
      return;
    }
  }
}

inline bool MadeOf(const std::string& text, const char* characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

// A value's digits beside a separator on their line ("2026 / 12", "13 : 47") whose capitals are
// shorter than the separator's: the value the screen shows reads smaller than what divides it.
inline void CheckValueDigits(const std::vector<TextMark>& marks, std::vector<TextFault>& faults) {
  for (const TextMark& separator : marks) {
    if (!MadeOf(separator.text, "/:.-") || separator.capital <= 0) continue;
    const int height = separator.cells.bottom - separator.cells.top;
    const int middle = (separator.cells.top + separator.cells.bottom) / 2;
    // The nearest digits on either side, within twice the separator's height.
    for (const bool left : {true, false}) {
      const TextMark* nearest = nullptr;
      int nearestGap = 2 * height + 1;
      for (const TextMark& digits : marks) {
        if (!MadeOf(digits.text, "0123456789") || digits.cells.top > middle || digits.cells.bottom < middle) continue;
        const int gap = left ? separator.cells.left - digits.cells.right : digits.cells.left - separator.cells.right;
        if (gap >= 0 && gap < nearestGap) nearest = &digits, nearestGap = gap;
      }
      if (nearest && nearest->capital > 0 && nearest->capital < separator.capital)
        faults.push_back({"smaller", nearest->text, separator.text, nearest->cells,
                          "capitals " + std::to_string(nearest->capital) + " px, the separator's " +
                              std::to_string(separator.capital) + " px"});
    }
  }
}

// foreign: the labels of the other language (none: the language is not checked).
inline std::vector<TextFault> CheckTexts(const std::vector<TextMark>& marks, const ForeignLabels& foreign = {}) {
  std::vector<TextFault> faults;
  CheckValueDigits(marks, faults);
  for (size_t i = 0; i < marks.size(); ++i) {
    const TextMark& m = marks[i];
    if (Blank(m.text)) continue;
    const RECT seen{m.shown.left, m.shown.top + kLeading, m.shown.right, m.shown.bottom - kLeading};
    for (const RECT& c : m.covered) {
      if (!Overlaps(c, seen)) continue;  // only the cell's leading: no letter there
      faults.push_back({"covered", m.text, {}, c});
      break;
    }
    CheckLegibility(m, faults);
    CheckLanguage(m, foreign, faults);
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
