// Fonts as drawn: a LOGFONT realised on host faces (fontconfig picks them, FreeType renders them)
// with its anti-aliased glyphs cached. Latin faces ("Tahoma", "Arial", ...) map to a sans face,
// Chinese ones ("幼圆", or the GB2312 and Big5 character sets) to a CJK face; a character the
// face lacks is taken from the CJK face.
//
// Every call here needs TextLock() held: FreeType faces are not shared between threads, and the
// glyphs returned stay valid until the lock is released.
#pragma once

#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace hu::gdi {

struct Glyph {
  int width = 0;  // coverage bitmap, 0..255 a pixel
  int rows = 0;
  int left = 0;  // from the pen position to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top row
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct FaceHandle;  // a FreeType face of the cache

class RealizedFont {
public:
  // width: the average character width asked for (0: the face's own at this height).
  RealizedFont(FaceHandle* primary, FaceHandle* fallback, LONG height, LONG width, bool bold, bool italic);
  const Glyph& GlyphFor(char32_t c);
  size_t GlyphCount() const { return glyphs_.size(); }
  void ForgetGlyphs() { glyphs_.clear(); }

  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int Height() const { return ascent + descent; }

private:
  Glyph Render(FaceHandle* face, unsigned index);
  void SetSizes();
  FaceHandle* primary_;
  FaceHandle* fallback_;
  int pixelSize_ = 0;
  int pixelWidth_ = 0;
  bool bold_;
  bool italic_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

std::mutex& TextLock();
RealizedFont& Realize(const LOGFONTW& log);

}  // namespace hu::gdi
