// Letter case as the device's file system and registry ignore it: ASCII letters only.
#pragma once

#include <string_view>

namespace hu {

char16_t FoldAscii(char16_t c);
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
// 8-bit and UTF-8 text: only ASCII bytes fold, so a multi-byte character never matches a letter.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace hu
