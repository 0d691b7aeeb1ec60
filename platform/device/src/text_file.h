// The small text files of the device image that the stand-ins read: config.ini, the language
// texts and the board's settings. Read whole, line by line, through the device-path mapping.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hu::device {

// The whole file at the device path, or nothing when it cannot be read.
std::optional<std::string> ReadDeviceFile(const char* devicePath);

// Calls line(text) for each line without its end ("\n" or "\r\n") until it returns true.
template <class Visit>
void ForEachLine(std::string_view text, Visit line) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view one = text.substr(0, end);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    if (line(one)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// The value of a key in an INI file of the device image, read as the programs' INI library reads
// it: the first section whose header begins with section, the first key there followed directly
// by '='. Nothing when the file or the key is missing.
std::optional<std::string> ReadIniValue(const char* devicePath, std::string_view section, std::string_view key);

// An integer of config.ini, as ReadIniValue finds it.
int ReadConfigInt(std::string_view section, std::string_view key, int fallback);

}  // namespace hu::device
