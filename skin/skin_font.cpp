/*
 * Fills the global text sizes and colours from the skin's font element. Two tables in
 * ParseSkinFont pair an element name with the address of the global it sets, and a loop per group
 * looks up each name and stores through that address. Sizes are clamped to 16 bits while colour
 * channels wrap to a byte, so an extreme number still ends as a storable value.
 */
#include "skin_font.h"

#include "skin_text.h"

#include <tinyxml.h>

#include <limits>

SHORT g_nTitleSize = 0;
SHORT g_nButtonSize = 0;
SHORT g_nNameTextSize = 0;
SHORT g_nTimeTextSize = 0;
SHORT g_nFreqTextSize = 0;

COLORREF g_clrTitleText = 0;
COLORREF g_clrButtonUpText = 0;
COLORREF g_clrButtonDnText = 0;
COLORREF g_clrNormalText = 0;
COLORREF g_clrTimeText = 0;

namespace {

struct SizeEntry {
  const char* name;
  SHORT* value;
};

struct ColorEntry {
  const char* name;
  COLORREF* value;
};

// A font height outside what a 16-bit size holds is held at its limit rather than wrapped.
SHORT ReadSize(const TiXmlElement* element) {
  constexpr int kMax = std::numeric_limits<SHORT>::max();
  constexpr int kMin = std::numeric_limits<SHORT>::min();
  // An element without "size" reads 0, so its mere presence sets the size to 0.
  const int size = SkinNumberAttribute(element, "size");
  return static_cast<SHORT>(size > kMax ? kMax : size < kMin ? kMin : size);
}

DWORD ReadChannel(const TiXmlElement* element, const char* name) {
  // In C++ the remainder keeps the sign, so 256 is added before the second one: -1 gives -1, then
  // 255; 300 gives 44, then 300, then 44 again.
  return static_cast<DWORD>((SkinNumberAttribute(element, name) % 256 + 256) % 256);
}

}  // namespace

void ParseSkinFont(const TiXmlElement* font) {
  if (!font) return;
  const SizeEntry sizes[] = {
      {"titlesize", &g_nTitleSize},       {"buttonsize", &g_nButtonSize},     {"NameTextSize", &g_nNameTextSize},
      {"TimeTextSize", &g_nTimeTextSize}, {"FreqTextSize", &g_nFreqTextSize},
  };
  const ColorEntry colors[] = {
      {"TitleTextColor", &g_clrTitleText},       {"ButtonUpTextColor", &g_clrButtonUpText},
      {"ButtonDnTextColor", &g_clrButtonDnText}, {"NormalTextColor", &g_clrNormalText},
      {"TimeTextColor", &g_clrTimeText},
  };
  if (const TiXmlElement* group = font->FirstChildElement("FontSize")) {
    for (const SizeEntry& entry : sizes) {
      if (const TiXmlElement* element = group->FirstChildElement(entry.name)) { *entry.value = ReadSize(element); }
    }
  }
  if (const TiXmlElement* group = font->FirstChildElement("FontColor")) {
    for (const ColorEntry& entry : colors) {
      // The sum builds a COLORREF with red in the low byte: R 1, G 2, B 3 gives 0x030201.
      if (const TiXmlElement* element = group->FirstChildElement(entry.name)) {
        *entry.value = ReadChannel(element, "R") + 256 * ReadChannel(element, "G") + 65536 * ReadChannel(element, "B");
      }
    }
  }
}
