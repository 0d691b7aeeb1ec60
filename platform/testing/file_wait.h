#pragma once
// What another process makes true in files (a line in its log, a socket or a file it makes, a
// file it rewrites) is waited for as it happens: the wait looks again each time inotify reports a
// change to one of the files named, never on a timer. A file whose folder is not there yet is
// watched through the nearest folder that is, so that the folders' making wakes the wait too. The
// limit is one only a failing test ever reaches.
#include "platform/testing/wait_for.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace hu::testing {

inline bool WaitForFiles(const std::vector<std::filesystem::path>& files, const std::function<bool()>& condition,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  namespace fs = std::filesystem;
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return WaitFor(condition, limit);  // no inotify left: looked at as often as that allows
  constexpr uint32_t kChanges =
      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Watched before the look, so that no change between the two is missed. Each file is watched
    // in its folder, or by the name of the first missing folder on its way.
    std::map<int, std::set<std::string>> names;
    for (const fs::path& file : files) {
      fs::path folder = file.parent_path(), name = file.filename();
      std::error_code error;
      while (!fs::is_directory(folder, error) && folder.has_relative_path()) {
        name = folder.filename();
        folder = folder.parent_path();
      }
      const int wd = inotify_add_watch(watch, folder.c_str(), kChanges);
      if (wd >= 0) names[wd].insert(name.string());
    }
    if (condition()) {
      close(watch);
      return true;
    }
    for (bool changed = false; !changed;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        close(watch);
        return false;
      }
      pollfd ready{watch, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX))) <= 0) continue;
      alignas(inotify_event) char events[16 * 1024];
      for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          const auto watched = names.find(event->wd);
          // A lost event or a folder gone may hide a change: it counts as one.
          changed = changed || (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF)) ||
                    (watched != names.end() && event->len > 0 && watched->second.count(event->name));
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
  }
}

}  // namespace hu::testing
