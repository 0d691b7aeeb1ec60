/*
 * Loads a device file whole into memory and looks up single INI values in it. No copy is kept
 * between calls, so each lookup opens and scans the file again and sees what was written last.
 */
#include "text_file.h"

#include "hu/device_path.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace hu::device {

std::optional<std::string> ReadDeviceFile(const char* devicePath) {
  // The deleter runs only for a non-null pointer, so a failed open needs no close.
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenDeviceFile(devicePath, "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  return text;
}

std::optional<std::string> ReadIniValue(const char* devicePath, std::string_view section, std::string_view key) {
  const auto text = ReadDeviceFile(devicePath);
  if (!text) return std::nullopt;
  bool inSection = false;
  std::optional<std::string> value;
  ForEachLine(*text, [&](std::string_view line) {
    if (!line.empty() && line.front() == '[') {
      if (inSection) return true;  // the section ended without the key
      inSection = line.substr(1, section.size()) == section;
      return false;
    }
    // The size test keeps the index in range. For the key "lan", "lan=1" matches while "lang=1"
    // stops at the 'g'.
    if (inSection && line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
      value = std::string(line.substr(key.size() + 1));
      return true;
    }
    return false;
  });
  return value;
}

int ReadConfigInt(std::string_view section, std::string_view key, int fallback) {
  const auto value = ReadIniValue("ResidentFlash\\config\\config.ini", section, key);
  // A value without leading digits gives 0, not the fallback.
  return value ? std::atoi(value->c_str()) : fallback;
}

}  // namespace hu::device
