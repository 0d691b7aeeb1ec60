// Whole-string conversions between the device's UTF-16 text and host 8-bit text, for the layer's
// own areas (host paths and file contents are UTF-8; the programs' 8-bit text is in the system
// code page, 936). Same rules for bad input as MultiByteToWideChar / WideCharToMultiByte.
#pragma once

#include <string>
#include <string_view>

namespace hu {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
std::string ToSystemCodePage(std::u16string_view text);
std::u16string FromSystemCodePage(std::string_view text);

}  // namespace hu
