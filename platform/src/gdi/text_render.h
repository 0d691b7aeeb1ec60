// Lines of text as glyphs: layout of UTF-16 text in a realised font, and painting it
// (anti-aliased, in the DC's text colour, over its background when the mode is opaque).
// Callers hold TextLock().
#pragma once

#include "device_context.h"
#include "fonts.h"

#include <cstddef>
#include <vector>

namespace hu::gdi {

struct TextRun {
  std::vector<const Glyph*> glyphs;  // null for control characters, which take no room
  std::vector<int> advances;
  std::vector<size_t> starts;  // the first UTF-16 unit of each glyph
  int width = 0;
};

// dx, when given, holds the advance of each UTF-16 unit (the first unit of a pair counts).
TextRun Layout(RealizedFont& font, const WCHAR* text, size_t count, const INT* dx = nullptr);

// The font selected into the DC, realised.
RealizedFont& FontOf(const DeviceContext& dc);

// Paints the run with its cell's top-left corner at (x, top), logical coordinates, clipped to
// clip (target coordinates). underlined: index of a glyph drawn with a line under it, or -1.
void PaintRun(const DeviceContext& dc, const RealizedFont& font, const TextRun& run, int x, int top, const RECT& clip,
              int underlined = -1);

}  // namespace hu::gdi
