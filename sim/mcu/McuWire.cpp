/*
 * Encodes text for frames: Utf16 decodes UTF-8 into UTF-16 units, and PutText cuts these to fit
 * and appends them behind a byte count.
 */
#include "McuWire.h"

#include <algorithm>

namespace mcusim {

std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool ok = extra >= 0 && i + extra < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    // A bad sequence costs one byte only, so decoding picks up again at the very next byte and a
    // good character there is kept.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, whose upper and lower ten bits give the pair 0xD83D 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void PutText(Bytes& out, const std::string& utf8, size_t maxChars) {
  const std::u16string text = Utf16(utf8);
  // One byte is kept back for the count: after 8 bytes of data, (201 - 8 - 1) / 2 leaves room for
  // 96 units.
  const size_t room = out.size() + 1 < kMaxData ? (kMaxData - out.size() - 1) / 2 : 0;
  size_t chars = std::min({text.size(), maxChars, room});
  // A surrogate pair is never split.
  if (chars > 0 && chars < text.size() && text[chars - 1] >= 0xD800 && text[chars - 1] <= 0xDBFF) --chars;
  out.push_back(static_cast<uint8_t>(chars * 2));
  for (size_t k = 0; k < chars; ++k) PutWord(out, text[k]);
}

}  // namespace mcusim
