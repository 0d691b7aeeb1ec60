#include "mcu_panel.h"

#include "device_folder.h"
#include "hu/regular_file.h"

#include <fcntl.h>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>

namespace winserver {

McuPanel::McuPanel() : m_folder(DeviceDevFolder()) {
  // The simulator may come after the server: the folder is there to be watched either way.
  std::error_code ignored;
  std::filesystem::create_directories(m_folder, ignored);
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The simulator renames a whole file over each word, and removes the files when it ends.
  if (m_fd >= 0 && inotify_add_watch(m_fd, m_folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  m_video = ReadVideo();
  m_lit = ReadLit();
  m_powered = ReadPowered();
}

McuPanel::~McuPanel() {
  if (m_fd >= 0) ::close(m_fd);
}

bool McuPanel::Update() {
  // The events only say that something changed in the folder: the files say what.
  alignas(inotify_event) char events[4096];
  while (::read(m_fd, events, sizeof events) > 0) {}
  const VideoSource video = ReadVideo();
  const bool lit = ReadLit();
  const bool powered = ReadPowered();
  if (video == m_video && lit == m_lit && powered == m_powered) return false;
  m_video = video;
  m_lit = lit;
  m_powered = powered;
  return true;
}

VideoSource McuPanel::ReadVideo() const { return VideoSourceNamed(ReadWord("video")).value_or(VideoSource::kNone); }

bool McuPanel::ReadLit() const { return ReadWord("backlight") != "off"; }

bool McuPanel::ReadPowered() const { return ReadWord("power") != "off"; }

// Read from the server's loop: anything but a regular file (a FIFO would hold the loop) and
// anything past the longest word read as no word.
std::string McuPanel::ReadWord(const char* name) const {
  const int fd = hu::OpenRegularFile((m_folder / name).string(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return {};
  char text[16];
  const ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  if (got <= 0) return {};
  const std::string_view read(text, static_cast<size_t>(got));
  return std::string(read.substr(0, read.find_first_of(" \t\r\n")));
}

}  // namespace winserver
