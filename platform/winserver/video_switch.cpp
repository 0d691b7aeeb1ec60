#include "video_switch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "device_folder.h"
#include "hu/regular_file.h"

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

// Read from the server's loop: anything but a regular file (a FIFO would hold the loop) and
// anything past the longest word are no video.
VideoSource VideoSwitch::Read() const {
  const int fd = hu::OpenRegularFile(m_file.string(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return VideoSource::kNone;
  char text[16];
  const ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  if (got <= 0) return VideoSource::kNone;
  std::string_view word(text, static_cast<size_t>(got));
  word = word.substr(0, word.find_first_of(" \t\r\n"));
  return VideoSourceNamed(word).value_or(VideoSource::kNone);
}

}  // namespace winserver
