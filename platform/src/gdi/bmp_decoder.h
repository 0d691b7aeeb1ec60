// Windows bitmap files (1, 4, 8, 16, 24 and 32 bits; bottom-up or top-down; 16 and 32 bits
// with bit fields). A file is outside input: every size, offset, palette count and mask is checked
// against the bytes present before a pixel is read.
#pragma once

#include "hu/surface.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace hu::gdi {

// The picture upright, as 0x00RRGGBB; nothing for a malformed or unsupported file, or one whose
// picture the memory left cannot hold.
std::optional<Surface> DecodeBmp(const uint8_t* data, size_t size);

// A file larger than this is refused before it is read.
constexpr size_t kMaxBmpFileBytes = 64u * 1024 * 1024;

}  // namespace hu::gdi
