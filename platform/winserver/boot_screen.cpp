/*
 * Reads the raw 16-bit picture from the disk and decides when it leaves the panel. PowerOn starts
 * the state afresh and hands the picture to the caller; a frame reported through Drew makes DueMs
 * give a time, and TakeAwayIfDue ends the showing once that time has come.
 */
#include "boot_screen.h"

#include "hu/regular_file.h"
#include "hu/screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace winserver {
namespace {

constexpr size_t kPictureBytes = size_t{hu::screen::kWidth} * hu::screen::kHeight * 2;
constexpr size_t kStoreHeaderBytes = 8;

}  // namespace

std::optional<hu::Surface> ReadBootPicture(const std::filesystem::path& disk) {
  // Read from the server's loop: a FIFO in its place would hold it.
  const int fd = hu::OpenRegularFile(disk.string(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool sized = fstat(fd, &st) == 0 && (static_cast<size_t>(st.st_size) == kPictureBytes ||
                                             static_cast<size_t>(st.st_size) == kPictureBytes + kStoreHeaderBytes);
  std::vector<uint8_t> bytes(sized ? static_cast<size_t>(st.st_size) : 0);
  size_t got = 0;
  // A read may give less than asked for. An end or error stops the loop early, and the count check
  // below then rejects the picture.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!sized || got != bytes.size()) return std::nullopt;
  // The picture is the last 768000 bytes: a file of 768008 starts it at byte 8.
  const uint8_t* pixels = bytes.data() + (bytes.size() - kPictureBytes);
  hu::Surface picture(hu::screen::kWidth, hu::screen::kHeight);
  // Low byte first on the disk, as the board stores it, whatever processor reads it.
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = hu::PixelFromRgb565(static_cast<uint16_t>(pixels[2 * i] | pixels[2 * i + 1] << 8));
  return picture;
}

std::optional<hu::Surface> BootScreen::PowerOn(const std::filesystem::path& disk, int64_t nowMs) {
  std::optional<hu::Surface> picture = ReadBootPicture(disk);
  m_shown = picture.has_value();
  m_sinceMs = nowMs;
  m_drawn = false;
  return picture;
}

bool BootScreen::TakeAwayIfDue(int64_t nowMs) {
  const int64_t due = DueMs();
  // Powered on at 5000 and drawn at 5200, it is due at 6000. Clearing m_shown makes a second call
  // return false.
  if (due < 0 || nowMs < due) return false;
  m_shown = false;
  return true;
}

}  // namespace winserver
