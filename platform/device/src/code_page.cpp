/*
 * Converts text between the system code page and UTF-16, into a new array or into the caller's
 * buffer. The buffer forms keep one place for the terminator, cut text that is too long at a whole
 * character and return the length without the terminator.
 */
#include <common.h>
#include "hu/text.h"

#include <cstring>
#include <string>

namespace {

// How many leading units of text fit in room units without splitting a surrogate pair.
size_t WholeUnits(const std::u16string& text, size_t room) {
  if (text.size() <= room) return text.size();
  size_t n = room;
  // With room for 3 units and a pair at indexes 2 and 3, the cut would keep half the pair, so only
  // 2 units stay.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

// How many leading bytes of 936 text fit in room bytes without splitting a double-byte character.
size_t WholeBytes(const std::string& text, size_t room) {
  if (text.size() <= room) return text.size();
  size_t n = 0;
  while (n < room) {
    // A trail byte can also be 0x81 or more, so only a walk from the front tells where characters
    // begin.
    const size_t step = static_cast<unsigned char>(text[n]) >= 0x81 ? 2 : 1;
    if (n + step > room) break;
    n += step;
  }
  return n;
}

}  // namespace

WCHAR* Multi_ToUnicode(const char* text) {
  // Null gives null; otherwise the caller owns the array and frees it with delete[].
  if (!text) return nullptr;
  const std::u16string wide = hu::FromSystemCodePage(text);
  auto* copy = new WCHAR[wide.size() + 1];
  std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return copy;
}

int Multi_ToUnicode(WCHAR* destination, int destinationChars, const char* text) {
  if (!destination || destinationChars <= 0) return 0;
  const std::u16string wide = hu::FromSystemCodePage(text ? text : "");
  const size_t n = WholeUnits(wide, static_cast<size_t>(destinationChars) - 1);
  std::memcpy(destination, wide.data(), n * sizeof(WCHAR));
  destination[n] = 0;
  return static_cast<int>(n);
}

int UnicodeToMulti(char* destination, int destinationBytes, const WCHAR* text) {
  if (!destination || destinationBytes <= 0) return 0;
  const std::string narrow = hu::ToSystemCodePage(text ? std::u16string_view(text) : std::u16string_view());
  const size_t n = WholeBytes(narrow, static_cast<size_t>(destinationBytes) - 1);
  std::memcpy(destination, narrow.data(), n);
  destination[n] = 0;
  return static_cast<int>(n);
}
