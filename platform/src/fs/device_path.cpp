#include "hu/device_path.h"

#include "hu/ascii_case.h"
#include "hu/regular_file.h"
#include "hu/text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace hu {
namespace {

struct RootSetting {
  std::mutex lock;
  std::string folder;
  bool initialised = false;
};

RootSetting& Root() {
  static RootSetting* setting = new RootSetting;  // outlives static destructors of other units
  return *setting;
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

// The components of a device path, with "." dropped and ".." taken back lexically, as the
// device resolves them; a ".." at the top stays at the root. Empty optional when a component
// holds a NUL, which no host name can.
std::optional<std::vector<std::string>> Components(std::u16string_view devicePath) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= devicePath.size()) {
    size_t end = devicePath.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) end = devicePath.size();
    const std::u16string_view part = devicePath.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (part.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    parts.push_back(ToUtf8(part));
  }
  return parts;
}

// The entry of a folder whose name equals `name` ignoring case; the smallest such name when
// the host holds several, so the choice does not depend on the order of the listing.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string DeviceRoot() {
  RootSetting& root = Root();
  std::lock_guard<std::mutex> guard(root.lock);
  if (!root.initialised) {
    const char* env = std::getenv("HU_ROOT");
    root.folder = WithoutTrailingSlashes(env ? env : "");
    root.initialised = true;
  }
  return root.folder;
}

void SetDeviceRoot(const std::string& hostFolder) {
  RootSetting& root = Root();
  std::lock_guard<std::mutex> guard(root.lock);
  root.folder = WithoutTrailingSlashes(hostFolder);
  root.initialised = true;
}

std::string WhyNoDevice() {
  const std::string root = DeviceRoot();
  if (root.empty()) return "HU_ROOT is not set";
  struct stat st;
  if (stat(root.c_str(), &st) != 0) return "HU_ROOT=" + root + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "HU_ROOT=" + root + " is not a folder";
  return {};
}

// Listings are not cached: other programs of the device create and rename files at any time,
// and a stale listing would map a name to the wrong file. The common case, a path spelled as it
// is stored, costs one lstat.
std::string HostPath(const std::u16string& devicePath) {
  const std::string root = DeviceRoot();
  if (root.empty() || devicePath.empty()) return {};
  const auto parts = Components(devicePath);
  if (!parts) return {};

  std::string asGiven = root;
  for (const auto& part : *parts) asGiven += '/' + part;
  if (parts->empty() || Exists(asGiven)) return asGiven;

  std::string path = root;
  bool folderExists = true;
  for (const auto& part : *parts) {
    std::string next = path + '/' + part;
    if (folderExists && !Exists(next)) {
      if (auto stored = FindIgnoringCase(path, part)) {
        next = path + '/' + *stored;
      } else {
        folderExists = false;  // what follows cannot exist either: keep its spelling
      }
    }
    path = std::move(next);
  }
  return path;
}

std::string HostPath(const char* devicePath) {
  if (!devicePath) return {};
  return HostPath(FromSystemCodePage(devicePath));
}

FILE* OpenDeviceFile(const char* devicePath, const char* mode) {
  const std::string host = HostPath(devicePath);
  return host.empty() ? nullptr : OpenRegularStream(host, mode);
}

FILE* OpenDeviceFile(const WCHAR* devicePath, const char* mode) {
  if (!devicePath) return nullptr;
  const std::string host = HostPath(std::u16string(devicePath));
  return host.empty() ? nullptr : OpenRegularStream(host, mode);
}

}  // namespace hu
