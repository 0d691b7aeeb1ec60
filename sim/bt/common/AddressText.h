// Bluetooth addresses as people write them ("5C:F3:70:12:34:56") and as the stack holds them
// (the low 48 bits of a 64-bit value, the first pair in the highest byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace btsim {

std::optional<uint64_t> ParseAddress(std::string_view text);
std::string FormatAddress(uint64_t address);

}  // namespace btsim
