#include "video_switch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "device_folder.h"

namespace winserver {

VideoSwitch::VideoSwitch() : m_file(DeviceDevFolder() / "video") {
  // The simulator may come after the server: the folder is there to be watched either way.
  std::error_code ignored;
  std::filesystem::create_directories(m_file.parent_path(), ignored);
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The simulator renames a whole file over the word, and removes it when it ends.
  if (m_fd >= 0 &&
      inotify_add_watch(m_fd, m_file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  m_source = Read();
}

VideoSwitch::~VideoSwitch() {
  if (m_fd >= 0) ::close(m_fd);
}

bool VideoSwitch::Update() {
  // The events only say that something changed in the folder: the file says what.
  alignas(inotify_event) char events[4096];
  while (::read(m_fd, events, sizeof events) > 0) {}
  const VideoSource now = Read();
  if (now == m_source) return false;
  m_source = now;
  return true;
}

VideoSource VideoSwitch::Read() const {
  std::ifstream in(m_file);
  std::string word;
  in >> word;
  return VideoSourceNamed(word).value_or(VideoSource::kNone);
}

}  // namespace winserver
