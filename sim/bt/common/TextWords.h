// Small text helpers shared by the scenario, the settings and the control verbs.
#pragma once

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
// A whole file, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& path);

}  // namespace btsim
