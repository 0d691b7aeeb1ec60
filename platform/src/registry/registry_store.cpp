#include "registry_store.h"

#include "hu/device_path.h"
#include "hu/file_rewrite.h"
#include "hu/regular_file.h"
#include "win/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace hu::registry {
namespace {

struct Cache {
  std::mutex lock;
  std::string path;
  std::string text;
  Data data;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // outlives static destructors of other units
  return *cache;
}

std::string FilePath() { return DeviceRoot() + "/registry.txt"; }

// Keeps the parsed form of the text last seen; holds cache.lock.
Data& Parsed(Cache& cache, const std::string& path, std::string&& text) {
  if (cache.path != path || cache.text != text) {
    cache.data = Data::Parse(text);
    cache.path = path;
    cache.text = std::move(text);
  }
  return cache.data;
}

}  // namespace

LONG Read(const std::function<LONG(const Data&)>& look) {
  const std::string path = FilePath();
  std::string text;
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd >= 0) {
    ReadWholeFile(fd, text);
    close(fd);
  }
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return look(Parsed(cache, path, std::move(text)));
}

LONG Update(const std::function<LONG(Data&, bool& changed)>& change) {
  const std::string path = FilePath();
  FileRewrite rewrite(path);
  if (!rewrite.Locked()) return ERROR_ACCESS_DENIED;
  std::string text;
  rewrite.Read(text);
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  Data& data = Parsed(cache, path, std::move(text));
  bool changed = false;
  LONG result = change(data, changed);
  if (result == ERROR_SUCCESS && changed) {
    std::string updated = data.Format();
    if (rewrite.Replace(updated)) {
      cache.text = std::move(updated);
      return ERROR_SUCCESS;
    }
    result = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
  }
  // The memory copy may differ from the file now: parse the file again on the next look.
  if (changed) cache.path.clear();
  return result;
}

}  // namespace hu::registry
