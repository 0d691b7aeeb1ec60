// Stand-in for the device-path mapping until the files area provides it; its definitions
// are strong and take over from these weak ones.
#include <cstdlib>
#include <string>

#include "hu/device_path.h"

namespace hu {

__attribute__((weak)) std::string HostPath(const std::u16string& devicePath) {
  const char* root = std::getenv("HU_ROOT");
  std::string path = root && *root ? root : "build/device";
  path += '/';
  for (char16_t c : devicePath) path += c == u'\\' ? '/' : static_cast<char>(c);
  return path;
}

}  // namespace hu
