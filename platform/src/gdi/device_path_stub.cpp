// Temporary: device paths mapped without case folding, until the device-path mapping lands.
#include <cstdlib>

#include "hu/device_path.h"

namespace hu {
namespace {
// HU_ROOT is read once, at the first call; returning a reference lets SetDeviceRoot replace the
// folder for later paths.
std::string& Root() {
  static std::string root = std::getenv("HU_ROOT") ? std::getenv("HU_ROOT") : ".";
  return root;
}
}  // namespace

std::string DeviceRoot() { return Root(); }
void SetDeviceRoot(const std::string& hostFolder) { Root() = hostFolder; }

// No separator is added between root and path, so the device path must bring its own: root "/r"
// and "\a\b.bmp" give "/r/a/b.bmp".
std::string HostPath(const char* devicePath) {
  std::string path = Root();
  for (const char* p = devicePath; *p; ++p) path += *p == '\\' ? '/' : *p;
  return path;
}
std::string HostPath(const std::u16string& devicePath) {
  std::string narrow;
  for (char16_t c : devicePath) narrow += static_cast<char>(c);
  return HostPath(narrow.c_str());
}
FILE* OpenDeviceFile(const char* devicePath, const char* mode) { return std::fopen(HostPath(devicePath).c_str(), mode); }
FILE* OpenDeviceFile(const WCHAR* devicePath, const char* mode) {
  return std::fopen(HostPath(std::u16string(devicePath)).c_str(), mode);
}
}  // namespace hu
