#include "file_object.h"
#include "host_file.h"
#include "hu/boot_picture_disk.h"
#include "hu/regular_file.h"
#include "hu/serial.h"
#include "win/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Request {
  bool read;
  bool write;
  DWORD disposition;
  bool readOnlyAttribute;
};

int HostAccess(const Request& r, bool truncates) {
  if (!r.write && !truncates) return O_RDONLY;
  return r.read ? O_RDWR : O_WRONLY;
}

// Another program may create or delete the file between our look and our open: then look again.
constexpr int kLookAgain = -2;

int Refuse(DWORD error) {
  hu::Fail(error);
  return -1;
}

int RefuseFromErrno(const std::string& host) {
  hu::FailFromErrno(host);
  return -1;
}

// Opens what stands at the path; -1 with the last error set, or kLookAgain.
int OpenExisting(const std::string& host, const struct stat& st, const Request& r) {
  if (r.disposition == CREATE_NEW) return Refuse(ERROR_FILE_EXISTS);
  // Files are data: a folder, a FIFO or a device at the path is not one (the drivers opened by
  // their names never get here).
  if (!S_ISREG(st.st_mode)) return Refuse(ERROR_ACCESS_DENIED);
  const bool truncates = r.disposition == CREATE_ALWAYS || r.disposition == TRUNCATE_EXISTING;
  // Checked here, not left to the host: the owner of the files may be root, whom modes do not stop.
  if (hu::IsReadOnly(st) && (r.write || truncates)) return Refuse(ERROR_ACCESS_DENIED);
  const int fd = hu::OpenRegularFile(host, HostAccess(r, truncates) | (truncates ? O_TRUNC : 0));
  if (fd < 0) return errno == ENOENT ? kLookAgain : RefuseFromErrno(host);
  if (r.disposition == CREATE_ALWAYS && r.readOnlyAttribute) fchmod(fd, st.st_mode & ~0222);
  return fd;
}

int CreateNew(const std::string& host, const Request& r) {
  const mode_t mode = r.readOnlyAttribute ? 0444 : 0666;
  const int fd = open(host.c_str(), HostAccess(r, true) | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  if (errno == EEXIST && r.disposition != CREATE_NEW) return kLookAgain;
  return RefuseFromErrno(host);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE) {
  if (const int port = hu::SerialPortNumber(fileName); port >= 0) {
    auto object = hu::OpenSerialPort(port);
    return object ? hu::AddHandle(std::move(object)) : INVALID_HANDLE_VALUE;
  }
  if (hu::IsBootPictureDiskName(fileName)) {
    auto disk = hu::OpenBootPictureDisk();
    return disk ? hu::AddHandle(std::move(disk)) : INVALID_HANDLE_VALUE;
  }
  const std::string host = hu::MapDevicePath(fileName);
  if (host.empty()) return INVALID_HANDLE_VALUE;
  const Request r{(desiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0,
                  (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0, creationDisposition,
                  (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0};
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
      (creationDisposition == TRUNCATE_EXISTING && !r.write)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }

  for (int attempt = 0; attempt < 8; ++attempt) {
    struct stat st;
    int fd;
    const bool exists = stat(host.c_str(), &st) == 0;
    if (exists) {
      fd = OpenExisting(host, st, r);
    } else if (errno != ENOENT || creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
      hu::FailFromErrno(host);
      return INVALID_HANDLE_VALUE;
    } else {
      fd = CreateNew(host, r);
    }
    if (fd == kLookAgain) continue;
    if (fd < 0) return INVALID_HANDLE_VALUE;
    const bool replaced = exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    HANDLE handle = hu::AddHandle(std::make_shared<hu::FileObject>(fd, r.read, r.write));
    SetLastError(replaced ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
  }
  SetLastError(ERROR_SHARING_VIOLATION);  // the file kept appearing and vanishing under us
  return INVALID_HANDLE_VALUE;
}
