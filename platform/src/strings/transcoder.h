// The one conversion core behind MultiByteToWideChar, WideCharToMultiByte and hu/text.h:
// iconv with descriptors kept per thread (text is converted on every drawing path), and ASCII
// copied straight through since both code pages share it.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace hu::strings {

enum class Charset { SystemCodePage, Utf8 };

// CP_ACP, CP_OEMCP and 936 are the system code page; CP_UTF8 is UTF-8; others are unknown.
std::optional<Charset> CharsetOfCodePage(UINT codePage);

// Decodes bytes to UTF-16 into out[0..capacity); with out NULL only counts. Returns the number
// of units, or nothing when they do not fit. Bad bytes become U+FFFD.
std::optional<size_t> Decode(Charset charset, std::string_view in, char16_t* out, size_t capacity);

// Encodes UTF-16 into out[0..capacity); with out NULL only counts. Returns the number of bytes,
// or nothing when they do not fit. Unrepresentable characters become defaultChar in the system
// code page and U+FFFD in UTF-8; *replaced (when given) tells whether that happened.
std::optional<size_t> Encode(Charset charset, std::u16string_view in, char* out, size_t capacity, char defaultChar,
                             bool* replaced);

}  // namespace hu::strings
