/*
 * Turns a requested font into host faces and rendered glyphs, reusing earlier work at each stage.
 * Realize reduces a LOGFONTW to a key; on a miss MatchFace asks fontconfig for a file and OpenFace
 * loads it through FreeType. The RealizedFont built from those faces then renders a character when
 * GlyphFor is first asked for it, passing its outline through the callbacks here into an
 * OutlineCoverage. Faces are shared by fonts of different sizes, so the pixel size is set again
 * before each glyph is loaded.
 */
#include "fonts.h"

#include "hu/outline_coverage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace hu::gdi {

// The style flags say what the face itself provides, not what was asked for; Render compares the
// two to decide whether to draw the style.
struct FaceHandle {
  FT_Face face = nullptr;
  bool bold = false;
  bool italic = false;
};

namespace {

// Glyphs kept per realised font before the cache starts again (a few screens' worth of text).
constexpr size_t kMaxGlyphsPerFont = 4096;
constexpr int kDefaultCellHeight = 16;
// An outline wider or taller than this, or reaching farther from its origin (26.6), is a broken
// face's: the glyph is drawn as nothing.
constexpr int kMaxGlyphPixels = 2048;
// 1 << 24 in 26.6 is 262144 pixels: small enough that box sides and point coordinates fit in 32
// bits.
constexpr FT_Pos kFarthestPoint = FT_Pos{1} << 24;

// FT_Pos may be 64 bits wide. The narrowing loses nothing because Render first refuses outlines
// whose control box reaches past kFarthestPoint.
OutlinePoint PointOf(const FT_Vector* v) {
  return OutlinePoint{static_cast<int32_t>(v->x), static_cast<int32_t>(v->y)};
}
OutlineCoverage& CoverageOf(void* user) { return *static_cast<OutlineCoverage*>(user); }

// Returning 0 tells FT_Outline_Decompose to go on; any other value would stop it.
int MoveTo(const FT_Vector* to, void* user) {
  CoverageOf(user).MoveTo(PointOf(to));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  CoverageOf(user).LineTo(PointOf(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  CoverageOf(user).ConicTo(PointOf(control), PointOf(to));
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  CoverageOf(user).CubicTo(PointOf(control1), PointOf(control2), PointOf(to));
  return 0;
}

// The two zeros are shift and delta: points arrive in plain 26.6, the unit OutlineCoverage
// converts from.
const FT_Outline_Funcs kOutlineToCoverage = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};

// The face name is not part of the key, so Latin names that differ only there share one font. The
// height keeps its sign because 16 and -16 ask for different sizes.
struct FontKey {
  LONG height;
  LONG width;
  bool bold;
  bool italic;
  bool cjk;
  auto operator<=>(const FontKey&) const = default;
};

// faces owns the handles, while matched and the realised fonts hold plain pointers to them;
// erasing an entry of faces would leave those dangling.
struct Catalog {
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceHandle>> faces;
  std::map<std::tuple<bool, bool, bool>, FaceHandle*> matched;  // (cjk, bold, italic)
  std::map<FontKey, std::unique_ptr<RealizedFont>> fonts;
};

// Built on first use and never destroyed, so no FreeType object is torn down at exit.
Catalog& TheCatalog() {
  static Catalog* catalog = [] {
    auto* c = new Catalog;
    FcInit();
    FT_Init_FreeType(&c->library);
    return c;
  }();
  return *catalog;
}

bool IsCjkRequest(const LOGFONTW& log) {
  if (log.lfCharSet == GB2312_CHARSET || log.lfCharSet == CHINESEBIG5_CHARSET) return true;
  // A face named in Chinese ("幼圆", "宋体", ...) is a Chinese face.
  for (WCHAR c : log.lfFaceName) {
    if (c == 0) break;
    // One such character anywhere in the name is enough: "幼圆" begins with 0x5E7C and matches,
    // "Tahoma" stays below the limit.
    if (c >= 0x2E80) return true;
  }
  return false;
}

// The index is part of the key because one font file may hold several faces. Equal file and index
// give the same pointer, which Realize relies on to compare faces.
FaceHandle* OpenFace(const std::string& file, int index) {
  Catalog& c = TheCatalog();
  auto key = std::make_pair(file, index);
  auto it = c.faces.find(key);
  if (it != c.faces.end()) return it->second.get();
  FT_Face face = nullptr;
  if (c.library == nullptr || FT_New_Face(c.library, file.c_str(), index, &face) != 0) return nullptr;
  auto handle = std::make_unique<FaceHandle>();
  handle->face = face;
  handle->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  handle->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return c.faces.emplace(key, std::move(handle)).first->second.get();
}

// A sans face for Latin text, or one that covers Chinese (matched by coverage, which fontconfig
// ranks above the family name).
FaceHandle* MatchFace(bool cjk, bool bold, bool italic) {
  Catalog& c = TheCatalog();
  auto key = std::make_tuple(cjk, bold, italic);
  auto it = c.matched.find(key);
  if (it != c.matched.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(cjk ? "zh-cn" : "en"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (cjk) {
    FcCharSet* chinese = FcCharSetCreate();
    FcCharSetAddChar(chinese, 0x4E2D);  // 中
    FcCharSetAddChar(chinese, 0x6587);  // 文
    FcPatternAddCharSet(pattern, FC_CHARSET, chinese);
    // The pattern holds its own reference to the set.
    FcCharSetDestroy(chinese);
  }
  // FcFontMatch expects both substitutions to have been applied to the pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FaceHandle* face = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = OpenFace(reinterpret_cast<const char*>(file), index);
  }
  // The file string belongs to the match, so the match can go only after OpenFace has used it.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  // A null result is remembered too, so a failed match is not tried again.
  c.matched.emplace(key, face);
  return face;
}

// A negative height is the em size itself: -12 gives 12. A positive one is a cell height, scaled
// by em units over ascender minus descender: for a cell of 16, 2048 units per em and 2400 from
// ascender to descender, (32768 + 1200) / 2400 gives 14.
int EmSize(FaceHandle* face, LONG height) {
  if (height < 0) return std::clamp<int>(-height, 1, 1000);
  int cell = height == 0 ? kDefaultCellHeight : height;
  FT_Face f = face->face;
  int units = f->ascender - f->descender;
  if (units <= 0) return std::clamp(cell, 1, 1000);
  return std::clamp(static_cast<int>((static_cast<long long>(cell) * f->units_per_EM + units / 2) / units), 1, 1000);
}

}  // namespace

std::mutex& TextLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

RealizedFont::RealizedFont(FaceHandle* primary, FaceHandle* fallback, LONG height, LONG width, bool bold, bool italic)
    : primary_(primary), fallback_(fallback), bold_(bold), italic_(italic) {
  // Without a primary face the metrics stay 0 and GlyphFor returns empty glyphs, even if there is
  // a fallback.
  if (!primary_) return;
  pixelSize_ = pixelWidth_ = EmSize(primary_, height);
  SetSizes();
  averageWidth = GlyphFor(U'x').advance;
  // A width asked for narrows or widens every glyph by the ratio of it to the face's own
  // average width at this height, as Windows scales a font's characters.
  if (width > 0 && averageWidth > 0) {
    // With an em of 16 and an average of 8, a requested width of 6 gives (96 + 4) / 8 = 12 pixels
    // across; the height stays 16.
    pixelWidth_ = std::clamp<int>(
        static_cast<int>((static_cast<long long>(pixelSize_) * width + averageWidth / 2) / averageWidth), 1, 1000);
    // The measured 'x' is cached at the old width and would otherwise be returned again below.
    ForgetGlyphs();
    SetSizes();
    averageWidth = GlyphFor(U'x').advance;
  }
}

// FreeType's metrics are 26.6 and are rounded up so tall glyphs are not cut: an ascender of 950
// gives 15, a descender of -230 gives 4. With an em of 16 the cell is 19 and the internal leading
// 3.
void RealizedFont::SetSizes() {
  FT_Set_Pixel_Sizes(primary_->face, static_cast<FT_UInt>(pixelWidth_), static_cast<FT_UInt>(pixelSize_));
  const FT_Size_Metrics& m = primary_->face->size->metrics;
  ascent = static_cast<int>((m.ascender + 63) >> 6);
  descent = static_cast<int>((-m.descender + 63) >> 6);
  internalLeading = std::max(0, Height() - pixelSize_);
  maxWidth = static_cast<int>((m.max_advance + 63) >> 6);
}

Glyph RealizedFont::Render(FaceHandle* face, unsigned index) {
  Glyph g;
  FT_Set_Pixel_Sizes(face->face, static_cast<FT_UInt>(pixelWidth_), static_cast<FT_UInt>(pixelSize_));
  if (FT_Load_Glyph(face->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return g;
  FT_GlyphSlot slot = face->face->glyph;
  // Faces without a bold or italic style get the style drawn.
  if (bold_ && !face->bold) FT_GlyphSlot_Embolden(slot);
  if (italic_ && !face->italic) FT_GlyphSlot_Oblique(slot);
  // Read after the style is drawn, since emboldening also widens the advance. The returns below
  // keep it, so a glyph without a picture still moves the pen.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
  // The hinted outline is the same on every processor; its coverage is ours (hu/outline_coverage.h).
  FT_BBox box;
  // The control box also encloses off-curve points, so it may be larger than the ink but does not
  // cut it.
  FT_Outline_Get_CBox(&slot->outline, &box);
  if (std::max({-box.xMin, -box.yMin, box.xMax, box.yMax}) > kFarthestPoint) return g;
  // Left and bottom round down, right and top round up: xMin -10 and xMax 500 give -1 and 8, a
  // bitmap 9 pixels wide.
  const int left = static_cast<int>(box.xMin >> 6), bottom = static_cast<int>(box.yMin >> 6);
  const int right = static_cast<int>((box.xMax + 63) >> 6), top = static_cast<int>((box.yMax + 63) >> 6);
  if (right - left > kMaxGlyphPixels || top - bottom > kMaxGlyphPixels) return g;
  OutlineCoverage coverage(left, bottom, right - left, top - bottom);
  if (FT_Outline_Decompose(&slot->outline, &kOutlineToCoverage, &coverage) != 0) return g;
  g.width = right - left;
  g.rows = top - bottom;
  g.left = left;
  g.top = top;
  g.coverage = coverage.Coverage((slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0);
  return g;
}

const Glyph& RealizedFont::GlyphFor(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (primary_) {
    FaceHandle* face = primary_;
    unsigned index = FT_Get_Char_Index(primary_->face, c);
    // Index 0 is the face's missing-glyph shape; it is drawn from the primary face when the
    // fallback lacks the character too.
    if (index == 0 && fallback_) {
      unsigned other = FT_Get_Char_Index(fallback_->face, c);
      if (other != 0) face = fallback_, index = other;
    }
    g = Render(face, index);
  }
  // References into an unordered_map survive later insertions, so earlier glyphs stay valid until
  // ForgetGlyphs.
  return glyphs_.emplace(c, std::move(g)).first->second;
}

RealizedFont& Realize(const LOGFONTW& log) {
  Catalog& c = TheCatalog();
  bool cjk = IsCjkRequest(log);
  FontKey key{log.lfHeight, std::max<LONG>(log.lfWidth, 0), log.lfWeight >= FW_SEMIBOLD, log.lfItalic != 0, cjk};
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) {
    // Glyphs handed out earlier are no longer in use: the lock was released since.
    if (it->second->GlyphCount() > kMaxGlyphsPerFont) it->second->ForgetGlyphs();
    return *it->second;
  }
  FaceHandle* primary = MatchFace(cjk, key.bold, key.italic);
  // A Chinese request already has the CJK face as its primary, so it needs no second one.
  FaceHandle* fallback = cjk ? nullptr : MatchFace(true, key.bold, key.italic);
  auto font = std::make_unique<RealizedFont>(primary, fallback == primary ? nullptr : fallback, log.lfHeight, key.width,
                                             key.bold, key.italic);
  return *c.fonts.emplace(key, std::move(font)).first->second;
}

}  // namespace hu::gdi
