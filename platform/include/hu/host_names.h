// Text crossing between the device and the host: the host's file names and our text files are
// UTF-8, the device's strings UTF-16, its 8-bit strings the system code page (936).
// Letter case is folded for ASCII only, as the device's file system and registry compare names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hu {

// Empty optional when the text holds a lone surrogate (no host name can carry it).
std::optional<std::string> Utf8FromUtf16(std::u16string_view text);
// Invalid sequences become U+FFFD, so any host name can be shown.
std::u16string Utf16FromUtf8(std::string_view text);
// Empty optional when the bytes are not valid in the system code page.
std::optional<std::u16string> Utf16FromSystemCodePage(std::string_view text);

char16_t FoldAscii(char16_t c);
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace hu
