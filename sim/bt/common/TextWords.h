// Small text helpers shared by the scenario, the settings and the control verbs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

std::string_view Trim(std::string_view text);
std::string Upper(std::string_view text);
std::vector<std::string> Words(std::string_view text);
// A whole decimal number that fits in 32 bits, or nothing.
std::optional<uint32_t> ParseCount(std::string_view text);
// "line: message"
std::string At(int line, std::string_view message);
// The most a scenario or settings file may hold: a phone book of hundreds of thousands of cards.
inline constexpr size_t kMostTextBytes = 32u << 20;

struct TextFile {
  std::optional<std::string> text;
  std::string error;  // without text: why ("cannot be read", "is not a regular file", ...)
};
// A whole regular file of at most kMostTextBytes. Anything else (a FIFO, a device such as
// /dev/zero, a folder, a larger file) is refused at once, without waiting on it or reading it.
TextFile ReadText(const std::string& path);

}  // namespace btsim
