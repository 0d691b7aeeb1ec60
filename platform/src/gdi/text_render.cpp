/*
 * Turns UTF-16 text into a run of glyphs and blends that run into a device context's pixels.
 * Layout decodes the text and records a glyph, an advance and a starting unit per code point,
 * touching no pixels. PaintRun then walks those parallel vectors with a pen, shifting logical
 * coordinates by the DC's origin and cutting what it draws to the clip. It needs the font the run
 * was laid out in, since baseline and cell height come from there.
 */
#include "text_render.h"

#include <algorithm>

namespace hu::gdi {
namespace {

// Moves i past what it decodes, one unit or two. The pair D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600.
char32_t NextCodePoint(const WCHAR* text, size_t count, size_t& i) {
  char16_t u = text[i++];
  if (u >= 0xD800 && u < 0xDC00 && i < count && text[i] >= 0xDC00 && text[i] < 0xE000) {
    char16_t low = text[i++];
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
  }
  if (u >= 0xD800 && u < 0xE000) return 0xFFFD;  // a lone half of a pair
  return u;
}

// Adding 127 rounds to nearest: ink 0 over back 255 at alpha 128 gives 32512 / 255 = 127.
uint8_t Mix(uint32_t ink, uint32_t back, uint32_t alpha) {
  return static_cast<uint8_t>((ink * alpha + back * (255 - alpha) + 127) / 255);
}

}  // namespace

TextRun Layout(RealizedFont& font, const WCHAR* text, size_t count, const INT* dx) {
  TextRun run;
  run.glyphs.reserve(count);
  run.advances.reserve(count);
  run.starts.reserve(count);
  for (size_t i = 0; i < count;) {
    size_t start = i;
    char32_t c = NextCodePoint(text, count, i);
    const Glyph* g = c < 0x20 ? nullptr : &font.GlyphFor(c);
    // dx is indexed by UTF-16 unit, not by glyph, so a pair's second entry is not read; a control
    // character still advances by its dx entry.
    int advance = dx ? dx[start] : (g ? g->advance : 0);
    run.glyphs.push_back(g);
    run.advances.push_back(advance);
    run.starts.push_back(start);
    run.width += advance;
  }
  return run;
}

RealizedFont& FontOf(const DeviceContext& dc) {
  const auto& font = dc.state.font ? dc.state.font : StockFont();
  return Realize(font->log);
}

void PaintRun(const DeviceContext& dc, const RealizedFont& font, const TextRun& run, int x, int top, const RECT& clip,
              int underlined) {
  if (IsEmpty(clip)) return;
  PixelBuffer target = dc.Target();
  int tx = x + dc.origin.x, ty = top + dc.origin.y;
  if (dc.state.bkMode == OPAQUE) {
    RECT cell = Intersect({tx, ty, tx + run.width, ty + font.Height()}, clip);
    if (!IsEmpty(cell)) FillArea(target, cell, PixelFromColor(dc.state.bkColor));
  }
  uint32_t ink = PixelFromColor(dc.state.textColor);
  uint32_t ir = (ink >> 16) & 0xFF, ig = (ink >> 8) & 0xFF, ib = ink & 0xFF;
  int baseline = ty + font.ascent;
  int pen = tx;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const Glyph* g = run.glyphs[i];
    if (static_cast<int>(i) == underlined) {
      RECT line = Intersect({pen, baseline + 1, pen + run.advances[i], baseline + 2}, clip);
      if (!IsEmpty(line)) FillArea(target, line, ink);
    }
    if (g && g->width > 0) {
      int gx = pen + g->left, gy = baseline - g->top;
      RECT box = Intersect({gx, gy, gx + g->width, gy + g->rows}, clip);
      for (int y = box.top; y < box.bottom; ++y) {
        // y - gy here and box.left - gx below skip the coverage rows and columns that the clip cut
        // off.
        const uint8_t* cover = g->coverage.data() + static_cast<size_t>(y - gy) * static_cast<size_t>(g->width);
        RowAccess row(target, box.left, y, box.right - box.left);
        uint32_t* p = row.data();
        for (int k = 0; k < box.right - box.left; ++k) {
          uint32_t a = cover[box.left - gx + k];
          if (a == 0) continue;
          if (a == 255) {
            p[k] = ink;
            continue;
          }
          uint32_t d = p[k];
          p[k] = (uint32_t{Mix(ir, (d >> 16) & 0xFF, a)} << 16) | (uint32_t{Mix(ig, (d >> 8) & 0xFF, a)} << 8) |
                 Mix(ib, d & 0xFF, a);
        }
      }
    }
    pen += run.advances[i];
  }
}

}  // namespace hu::gdi
