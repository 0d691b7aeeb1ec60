#include "text_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hu/device_path.h"

namespace hu::device {

std::optional<std::string> ReadDeviceFile(const char* devicePath) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenDeviceFile(devicePath, "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  return text;
}

int ReadConfigInt(std::string_view section, std::string_view key, int fallback) {
  const auto text = ReadDeviceFile("ResidentFlash\\config\\config.ini");
  if (!text) return fallback;
  bool inSection = false;
  std::optional<int> value;
  ForEachLine(*text, [&](std::string_view line) {
    if (!line.empty() && line.front() == '[') {
      if (inSection) return true;  // the section ended without the key
      inSection = line.substr(1, section.size()) == section;
      return false;
    }
    if (inSection && line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
      value = std::atoi(std::string(line.substr(key.size() + 1)).c_str());
      return true;
    }
    return false;
  });
  return value.value_or(fallback);
}

}  // namespace hu::device
