/*
 * Serves the device DSK9: from a host file that holds one picture. OpenBootPictureDisk finds the
 * file's path, and Control sends each request to a whole write or a whole read of it. The object
 * keeps only paths, so the picture outlasts it. A second file, named like the picture with .fault
 * added, can make requests fail for tests.
 */
#include "hu/boot_picture_disk.h"

#include <diskio.h>
#include "hu/ascii_case.h"
#include "hu/device_path.h"
#include "hu/file_rewrite.h"
#include "hu/regular_file.h"
#include "win/errors.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace hu {
namespace {

// Write and Read make the request of that name fail; Drop lets a write succeed without storing
// anything.
enum class Fault { None, Write, Read, Drop };

// The fault a test asked for; read at each request so that it can change while a program runs.
Fault RequestedFault(const std::string& faultFile) {
  const int fd = OpenRegularFile(faultFile, O_RDONLY);
  // No fault file is the ordinary case and means no fault.
  if (fd < 0) return Fault::None;
  std::string text;
  ReadWholeFile(fd, text);
  close(fd);
  // Only the first word counts, so a file holding "drop" and a line end still matches. With no
  // separator find_first_of gives npos, and the minimum takes the whole text.
  const std::string_view word(text.data(), std::min(text.find_first_of(" \r\n"), text.size()));
  if (word == "write") return Fault::Write;
  if (word == "read") return Fault::Read;
  if (word == "drop") return Fault::Drop;
  return Fault::None;
}

// Sets the error and returns false, so a failing path can do both in one return.
bool Refuse(DWORD error) {
  SetLastError(error);
  return false;
}

class BootPictureDisk final : public ControlObject {
public:
  explicit BootPictureDisk(std::string picture) : picture_(std::move(picture)), fault_(picture_ + ".fault") {}

  bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
    *returned = 0;
    // The returned count is zeroed before this, so refused requests, writes and reads of a missing
    // picture report no bytes.
    switch (code) {
      case kBootPictureWrite: return Write(in, inSize);
      case kBootPictureRead: return Read(out, outSize, returned);
      default: return Refuse(ERROR_INVALID_FUNCTION);
    }
  }

private:
  // The request record comes from another program: every field the driver uses is checked.
  bool Write(const void* in, DWORD inSize) {
    if (!in || inSize < sizeof(SG_REQ)) return Refuse(ERROR_INVALID_PARAMETER);
    SG_REQ request;
    // Copied out, so the fields checked below are the very ones used, and the caller's record need
    // not be aligned.
    std::memcpy(&request, in, sizeof request);
    const SG_BUF& buffer = request.sr_sglist[0];
    if (request.sr_num_sg != 1 || !buffer.sb_buf || buffer.sb_len == 0 || buffer.sb_len > kBootPictureCapacity) {
      return Refuse(ERROR_INVALID_PARAMETER);
    }
    // Looked up after the checks: a malformed request gets the parameter error even while a fault
    // is asked for.
    const Fault fault = RequestedFault(fault_);
    if (fault == Fault::Write) return Refuse(ERROR_WRITE_FAULT);
    if (fault == Fault::Drop) return true;
    // A failure here is not reported by itself; without the directory the rewrite below cannot
    // succeed, and that gives the write fault.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(picture_).parent_path(), ignored);
    FileRewrite rewrite(picture_);
    if (!rewrite.Locked() ||
        !rewrite.Replace(std::string_view(reinterpret_cast<const char*>(buffer.sb_buf), buffer.sb_len))) {
      return Refuse(ERROR_WRITE_FAULT);
    }
    return true;
  }

  // A device that never took a picture reads back nothing.
  bool Read(void* out, DWORD outSize, DWORD* returned) {
    if (!out || outSize == 0) return Refuse(ERROR_INVALID_PARAMETER);
    if (RequestedFault(fault_) == Fault::Read) return Refuse(ERROR_READ_FAULT);
    const int fd = OpenRegularFile(picture_, O_RDONLY);
    // Success with a count of zero, which tells an empty device from a failed read.
    if (fd < 0) return true;
    std::string stored;
    const bool read = ReadWholeFile(fd, stored);
    close(fd);
    if (!read) return Refuse(ERROR_READ_FAULT);
    *returned = static_cast<DWORD>(std::min<size_t>(stored.size(), outSize));
    // A picture larger than the caller's buffer is cut without an error: 5000 stored bytes read
    // into 4096 give the first 4096 and that count.
    std::memcpy(out, stored.data(), *returned);
    return true;
  }

  const std::string picture_;
  const std::string fault_;
};

}  // namespace

bool IsBootPictureDiskName(const WCHAR* name) {
  // The whole name has to match, so a path below the device is not taken. Null is tested first
  // because the string view would read through it to find the length.
  return name && EqualIgnoringAsciiCase(std::u16string_view(name), u"DSK9:");
}

std::shared_ptr<ControlObject> OpenBootPictureDisk() {
  const std::string picture = HostPath(u"dev\\DSK9");
  // An empty path means the device name has no place on the host, so the open fails here and not
  // at the first request.
  if (picture.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  return std::make_shared<BootPictureDisk>(picture);
}

}  // namespace hu
