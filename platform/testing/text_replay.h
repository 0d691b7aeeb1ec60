// Follows a text record (hu/text_record.h) the way the pixels went: which texts each picture and
// each window's surface holds now, where they lie, what box they were given, and which parts of
// them something drawn later has covered. Pictures read from files bring the labels that the
// image generator's own record says they carry.
#pragma once

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hu::testing {

struct TextMark {
  std::string text;
  RECT cells{};             // where its letters' cells lie
  RECT shown{};             // the part of them drawn: inside the box when clipped to it
  std::optional<RECT> box;  // where it was meant to stay
  int measured = 0;         // the width it measured, before any ellipsis
  bool ellipsis = false;    // an ellipsis was asked for
  bool label = false;       // part of a picture file
  int capital = 0;          // its capitals' height in pixels
  uint32_t ink = 0;         // its colour and what lay behind it, 0x00RRGGBB
  uint32_t backdrop = 0;
  std::vector<RECT> covered;  // parts painted over since

  bool SamePlace(const TextMark& o) const { return text == o.text && EqualRect(&cells, &o.cells); }
};

inline bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
inline RECT Moved(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline RECT Common(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
// The parts of r outside cut, as up to four rectangles.
inline std::vector<RECT> Outside(const RECT& r, const RECT& cut) {
  if (!Overlaps(r, cut)) return {r};
  std::vector<RECT> out;
  const RECT c = Common(r, cut);
  if (r.top < c.top) out.push_back({r.left, r.top, r.right, c.top});
  if (c.bottom < r.bottom) out.push_back({r.left, c.bottom, r.right, r.bottom});
  if (r.left < c.left) out.push_back({r.left, c.top, c.left, c.bottom});
  if (c.right < r.right) out.push_back({c.right, c.top, r.right, c.bottom});
  return out;
}

class TextReplay {
public:
  // A record from its start, or from `offset` bytes on; returns where it ended. A line still
  // being written (no end yet) is left for the next feed.
  std::streamoff Feed(const std::filesystem::path& file, std::streamoff offset = 0) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return offset;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= offset) return offset;
    std::string text(static_cast<size_t>(size - offset), '\0');
    in.seekg(offset);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      Apply(std::string_view(text).substr(start, end - start));
    return offset + static_cast<std::streamoff>(start);
  }
  // The labels of the image generator's pictures, from its record.
  void LearnPictures(const std::filesystem::path& generatorRecord) {
    TextReplay generator;
    generator.Feed(generatorRecord);
    LearnPictures(generator);
  }
  // The same from a generator's record already followed, for several replays that share it.
  void LearnPictures(const TextReplay& generator) {
    for (const auto& [name, marks] : generator.m_saved) m_pictures[name] = marks;
  }

  const std::vector<TextMark>& On(const std::string& target) const {
    static const std::vector<TextMark> none;
    auto it = m_marks.find(target);
    return it == m_marks.end() ? none : it->second;
  }
  size_t PicturesKnown() const { return m_pictures.size(); }

private:
  // The record is read in bulk (the image generator's runs to hundreds of thousands of lines):
  // its fields are taken apart in place.
  static int Number(std::string_view& s, int base = 10) {
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    if (!s.empty() && s.front() == ',') s.remove_prefix(1);
    return error == std::errc() ? value : 0;
  }
  static RECT ParseRect(std::string_view s) {
    RECT r{};
    r.left = Number(s);
    r.top = Number(s);
    r.right = Number(s);
    r.bottom = Number(s);
    return r;
  }
  static std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos || tab + 1 == line.size()) return out;  // no field after a last tab
      start = tab + 1;
    }
  }

  void Apply(std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (f.empty()) return;
    const char kind = f[0].empty() ? ' ' : f[0][0];
    if (kind == 'T' && f.size() >= 8) {
      TextMark m;
      m.box = f[2] == "-" ? std::nullopt : std::optional<RECT>(ParseRect(f[2]));
      m.cells = ParseRect(f[3]);
      std::string_view measured = f[4];
      m.measured = Number(measured);
      m.ellipsis = f[5].find('e') != std::string_view::npos;
      m.shown = m.box && f[5].find('c') != std::string_view::npos ? Common(m.cells, *m.box) : m.cells;
      std::string_view look = f[6];
      m.capital = Number(look);
      m.ink = static_cast<uint32_t>(Number(look, 16));
      m.backdrop = static_cast<uint32_t>(Number(look, 16));
      m.text = f[7];
      Add(std::string(f[1]), std::move(m), nullptr);
    } else if (kind == 'C' && f.size() >= 3) {
      Cover(std::string(f[1]), ParseRect(f[2]));
    } else if ((kind == 'B' || kind == 'K') && f.size() >= 5) {
      std::string_view offset = f[4];
      const int dx = Number(offset);
      const int dy = Number(offset);
      std::vector<RECT> solid;
      if (f.size() >= 6 && !f[5].empty())
        for (size_t start = 0; start <= f[5].size();) {
          const size_t end = std::min(f[5].find(';', start), f[5].size());
          solid.push_back(ParseRect(f[5].substr(start, end - start)));
          start = end + 1;
        }
      Copy(std::string(f[1]), std::string(f[2]), ParseRect(f[3]), dx, dy, kind == 'K', solid);
    } else if (kind == 'N' && f.size() >= 2) {
      m_marks.erase(std::string(f[1]));
    } else if (kind == 'L' && f.size() >= 3) {
      m_marks[std::string(f[1])] = PictureNamed(std::string(f[2]));
    } else if (kind == 'S' && f.size() >= 3) {
      std::vector<TextMark> labels = On(std::string(f[1]));
      for (TextMark& m : labels) m.label = true;
      m_saved[std::string(f[2])] = std::move(labels);
    }
  }

  // The generator names its files by host path, the programs by device path.
  std::vector<TextMark> PictureNamed(const std::string& devicePath) const {
    for (const auto& [name, marks] : m_pictures)
      if (name.size() > devicePath.size() &&
          name.compare(name.size() - devicePath.size(), devicePath.size(), devicePath) == 0 &&
          name[name.size() - devicePath.size() - 1] == '/')
        return marks;
    return {};
  }

  // A text drawn again where it was is the same text: what the new drawing restored is whole.
  void Add(const std::string& target, TextMark m, const RECT* restored) {
    std::vector<TextMark>& marks = m_marks[target];
    for (TextMark& old : marks) {
      if (!old.SamePlace(m)) continue;
      if (restored) {
        std::erase_if(old.covered, [&](const RECT& c) { return Inside(c, *restored); });
        for (const RECT& c : m.covered)
          if (Overlaps(c, *restored)) old.covered.push_back(Common(c, *restored));
        old.shown = {std::min(old.shown.left, m.shown.left), std::min(old.shown.top, m.shown.top),
                     std::max(old.shown.right, m.shown.right), std::max(old.shown.bottom, m.shown.bottom)};
      } else {
        old = std::move(m);
      }
      return;
    }
    marks.push_back(std::move(m));
  }

  // A keyed picture lets the text show between its own pixels (`solid`, where they lie; none
  // named: all of the area), so the text stays, garbled where the picture lies, unless those
  // pixels hide all of it; an opaque paint takes what it wholly covers away.
  void Cover(const std::string& target, const RECT& area, bool keyed = false, const std::vector<RECT>& solid = {}) {
    auto it = m_marks.find(target);
    if (it == m_marks.end()) return;
    if (!keyed) {
      std::erase_if(it->second, [&](const TextMark& m) { return Inside(m.shown, area); });
    } else if (!solid.empty()) {
      std::erase_if(it->second, [&](const TextMark& m) { return Left(m.shown, solid).empty(); });
    }
    const std::vector<RECT> parts = keyed && !solid.empty() ? solid : std::vector<RECT>{area};
    for (TextMark& m : it->second)
      for (const RECT& part : parts)
        if (Overlaps(m.shown, part)) m.covered.push_back(Common(m.shown, part));
  }
  // What of r the parts leave uncovered.
  static std::vector<RECT> Left(const RECT& r, const std::vector<RECT>& parts) {
    std::vector<RECT> left{r};
    for (const RECT& part : parts) {
      std::vector<RECT> next;
      for (const RECT& piece : left)
        for (const RECT& rest : Outside(piece, part)) next.push_back(rest);
      left = std::move(next);
    }
    return left;
  }

  void Copy(const std::string& from, const std::string& to, const RECT& area, int dx, int dy, bool keyed,
            std::vector<RECT> solid) {
    std::vector<TextMark> moving;
    for (const TextMark& m : On(from))
      if (Overlaps(m.shown, area)) moving.push_back(m);
    const RECT landing = Moved(area, dx, dy);
    for (RECT& part : solid) part = Moved(part, dx, dy);
    Cover(to, landing, keyed, solid);
    for (TextMark& m : moving) {
      for (const RECT& cut : Outside(m.shown, area)) m.covered.push_back(cut);  // left behind by the copy
      m.shown = Moved(Common(m.shown, area), dx, dy);
      m.cells = Moved(m.cells, dx, dy);
      if (m.box) m.box = Moved(*m.box, dx, dy);
      for (RECT& c : m.covered) c = Moved(c, dx, dy);
      Add(to, std::move(m), keyed ? nullptr : &landing);
    }
  }

  std::map<std::string, std::vector<TextMark>> m_marks;
  std::map<std::string, std::vector<TextMark>> m_saved;
  std::map<std::string, std::vector<TextMark>> m_pictures;
};

}  // namespace hu::testing
