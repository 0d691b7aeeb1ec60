// DrawText: text placed in a rectangle, on one line or broken into lines, aligned, ended with an
// ellipsis when it does not fit, clipped to the rectangle unless asked not to.
#include "text_log.h"
#include "text_render.h"

#include <algorithm>
#include <climits>
#include <string>

namespace hu::gdi {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }
// Chinese and other wide scripts may break between any two characters.
bool IsWide(char16_t c) {
  return (c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0);
}

// The underlined index counts glyphs within this line's run, not text units; -1 means none.
struct Line {
  TextRun run;
  int underlined = -1;
};

// "&x" draws x underlined, "&&" draws "&"; the index of the underlined unit is returned.
int StripPrefixes(std::u16string& text) {
  std::u16string out;
  int underlined = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    // An "&" at the very end has nothing to mark and stays as text. With several marks the last
    // wins: "&a&b" becomes "ab" with index 1.
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') underlined = static_cast<int>(out.size());
    }
    out += text[i];
  }
  text = std::move(out);
  return underlined;
}

// Copies glyphs first up to, but not including, last and sums their width afresh. The starts still
// index the whole text, so a slice can be matched against it.
TextRun Slice(const TextRun& run, size_t first, size_t last) {
  TextRun part;
  part.glyphs.assign(run.glyphs.begin() + static_cast<ptrdiff_t>(first),
                     run.glyphs.begin() + static_cast<ptrdiff_t>(last));
  part.advances.assign(run.advances.begin() + static_cast<ptrdiff_t>(first),
                       run.advances.begin() + static_cast<ptrdiff_t>(last));
  part.starts.assign(run.starts.begin() + static_cast<ptrdiff_t>(first),
                     run.starts.begin() + static_cast<ptrdiff_t>(last));
  for (int a : part.advances) part.width += a;
  return part;
}

// Gives -1 when no glyph in the run starts at the unit, as when it fell on another line.
int UnderlinedGlyph(const TextRun& run, int unit) {
  for (size_t i = 0; i < run.starts.size(); ++i) {
    if (static_cast<int>(run.starts[i]) == unit) return static_cast<int>(i);
  }
  return -1;
}

// A paragraph broken greedily at spaces and around wide characters; a word wider than the
// rectangle keeps a line of its own.
void BreakParagraph(const std::u16string& text, const TextRun& run, int maxWidth, int underlinedUnit,
                    std::vector<Line>& lines) {
  size_t n = run.glyphs.size(), start = 0;
  auto breakBefore = [&](size_t g) {
    char16_t before = text[run.starts[g - 1]], here = text[run.starts[g]];
    return IsSpace(before) || IsWide(before) || IsWide(here);
  };
  while (start < n) {
    while (start < n && IsSpace(text[run.starts[start]])) ++start;  // a wrapped line starts at its word
    if (start == n) break;
    // A lastBreak of 0 never exceeds start, so it stands for no break found yet.
    size_t end = start + 1, lastBreak = 0;
    int width = run.advances[start];
    // With glyphs 10 wide and a limit of 50, "abc defg" notes a break before "d" and still fits it
    // at 50. The "e" would make 60, so end goes back to 4; the line shows "abc" and the next
    // starts at "d".
    for (; end < n; ++end) {
      if (breakBefore(end)) lastBreak = end;
      if (width + run.advances[end] > maxWidth && lastBreak > start) {
        end = lastBreak;
        break;
      }
      width += run.advances[end];
    }
    // Spaces at the end are cut from the line, but the next line still starts from end, so they
    // are used up.
    size_t visibleEnd = end;
    while (visibleEnd > start && IsSpace(text[run.starts[visibleEnd - 1]])) --visibleEnd;
    Line line{Slice(run, start, visibleEnd)};
    line.underlined = UnderlinedGlyph(line.run, underlinedUnit);
    lines.push_back(std::move(line));
    start = end;
  }
}

// Keeps the longest beginning that fits together with the dots: at a limit of 50, with glyphs 10
// wide and dots 12 wide in all, three glyphs stay (42). The dots are added even if they alone are
// too wide.
void AddEllipsis(RealizedFont& font, TextRun& run, int maxWidth) {
  static const WCHAR kDots[] = u"...";
  TextRun dots = Layout(font, kDots, 3);
  size_t keep = 0;
  int width = 0;
  while (keep < run.glyphs.size() && width + run.advances[keep] + dots.width <= maxWidth) width += run.advances[keep++];
  run = Slice(run, 0, keep);
  run.glyphs.insert(run.glyphs.end(), dots.glyphs.begin(), dots.glyphs.end());
  run.advances.insert(run.advances.end(), dots.advances.begin(), dots.advances.end());
  // These starts count from the dots and not from the text, so the run can no longer be searched
  // for a text unit.
  run.starts.insert(run.starts.end(), dots.starts.begin(), dots.starts.end());
  run.width += dots.width;
}

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  auto dc = FindDC(hdc);
  if (!dc || rect == nullptr || text == nullptr) return 0;
  std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
  // Positions from here on refer to the text with its prefixes removed.
  int underlinedUnit = (format & DT_NOPREFIX) ? -1 : StripPrefixes(s);
  int rectWidth = rect->right - rect->left;

  // Held until the call returns, because the font reference taken under it is used until the last
  // line is painted.
  std::lock_guard<std::mutex> guard(TextLock());
  RealizedFont& font = FontOf(*dc);
  std::vector<Line> lines;
  if (format & DT_SINGLELINE) {
    Line line{Layout(font, s.data(), s.size())};
    line.underlined = UnderlinedGlyph(line.run, underlinedUnit);
    lines.push_back(std::move(line));
  } else {
    size_t begin = 0;
    // The comparison includes the end so that empty text, or text ending in a break, yields a last
    // empty line: "a\n" makes two lines.
    while (begin <= s.size()) {
      size_t end = s.find_first_of(u"\r\n", begin);
      if (end == std::u16string::npos) end = s.size();
      std::u16string paragraph = s.substr(begin, end - begin);
      // The index is made relative to the paragraph, whose run is laid out on its own.
      int underlined = underlinedUnit >= static_cast<int>(begin) && underlinedUnit < static_cast<int>(end)
                           ? underlinedUnit - static_cast<int>(begin)
                           : -1;
      TextRun run = Layout(font, paragraph.data(), paragraph.size());
      if ((format & DT_WORDBREAK) && !paragraph.empty()) {
        BreakParagraph(paragraph, run, rectWidth, underlined, lines);
      } else {
        Line line{std::move(run)};
        line.underlined = UnderlinedGlyph(line.run, underlined);
        lines.push_back(std::move(line));
      }
      if (end == s.size()) break;
      begin = end + (s.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
  }
  // Taken before any ellipsis shortens a line: the text record gets the full width, while
  // alignment uses the shortened one.
  int measured = 0;
  for (const auto& line : lines) measured = std::max(measured, line.run.width);
  if (format & DT_END_ELLIPSIS) {
    for (auto& line : lines) {
      if (line.run.width > rectWidth) {
        AddEllipsis(font, line.run, rectWidth);
        line.underlined = -1;
      }
    }
  }

  int lineHeight = font.Height();
  int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.run.width);
  if (format & DT_CALCRECT) {
    // When breaking words the rectangle keeps its width and grows only for a line that is wider;
    // otherwise it is fitted to the widest line.
    bool keepWidth = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    rect->right = rect->left + (keepWidth ? std::max(rectWidth, widest) : widest);
    rect->bottom = rect->top + height;
    return height;
  }
  // Created only after the measuring branch has returned, since measuring draws nothing. Declared
  // after the lock, it is destroyed before the lock is released.
  const Drawing drawing(*dc);

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    // For a rectangle 40 high and a line of 16, centring puts the top 12 below the rectangle's
    // top.
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  RECT clip = dc->ClipInTarget();
  if (!(format & DT_NOCLIP)) clip = Intersect(clip, dc->ToTarget(*rect));
  int y = top;
  // Left and right start inverted so that the first line sets both.
  RECT cells{INT_MAX, top, INT_MIN, top + height};
  std::vector<int> starts;
  starts.reserve(lines.size());
  for (const auto& line : lines) {
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rectWidth - line.run.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - line.run.width;
    starts.push_back(x);
    cells.left = std::min<LONG>(cells.left, x);
    cells.right = std::max<LONG>(cells.right, x + line.run.width);
  }
  // Word breaking gives no line for text of spaces alone, which would leave the bounds inverted.
  if (lines.empty()) cells.left = cells.right = rect->left;
  const bool recorded = text_log::On();
  const text_log::Look look = recorded ? text_log::LookOf(*dc, font, dc->ToTarget(cells)) : text_log::Look{};
  for (size_t i = 0; i < lines.size(); ++i, y += lineHeight)
    PaintRun(*dc, font, lines[i].run, starts[i], y, clip, lines[i].underlined);
  if (recorded) {
    const RECT box = dc->ToTarget(*rect);
    text_log::Text(*dc, &box, dc->ToTarget(cells), {measured, height}, (format & DT_END_ELLIPSIS) != 0,
                   !(format & DT_NOCLIP), look, s);
  }
  // Here the result is the distance from the rectangle's top to the line's bottom: 12 + 16 = 28 in
  // the centred case above.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top + lineHeight - rect->top;
  return height;
}
