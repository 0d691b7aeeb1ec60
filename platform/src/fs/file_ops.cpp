// Files and folders by name: delete, move, copy, folders, attributes.
#include "host_file.h"
#include "hu/device_path.h"
#include "hu/regular_file.h"
#include "hu/write_all.h"
#include "win/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The device root itself is the device's file system; no program moves or removes it.
bool IsDeviceRoot(const std::string& host) { return host == hu::DeviceRoot(); }

// Closes its descriptor on every return path. A negative value, as from a failed open, may be held
// and is left alone. Copying is deleted because two owners would close the same number twice.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

// Copies until the source ends, at most 64 KiB at a time. A false return can leave part of the
// data in the target, which the caller has to remove.
bool CopyContent(int from, int to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!hu::WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
  }
}

}  // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
  const std::string host = hu::MapDevicePath(fileName);
  struct stat st;
  if (host.empty()) return FALSE;
  // With lstat a link is judged and deleted itself, not the file it points to.
  if (lstat(host.c_str(), &st) != 0) return hu::FailFromErrno(host);
  // The read-only check has to be made here, because the host's unlink goes by the permissions of
  // the folder, not those of the file.
  if (S_ISDIR(st.st_mode) || hu::IsReadOnly(st)) return hu::Fail(ERROR_ACCESS_DENIED);
  return unlink(host.c_str()) == 0 ? TRUE : hu::FailFromErrno(host);
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  const std::string from = hu::MapDevicePath(existingFileName);
  if (from.empty()) return FALSE;
  const std::string to = hu::MapDevicePath(newFileName);
  struct stat st;
  if (to.empty()) return FALSE;
  if (lstat(from.c_str(), &st) != 0) return hu::FailFromErrno(from);
  if (IsDeviceRoot(from)) return hu::Fail(ERROR_ACCESS_DENIED);
  // The host checks for the target and renames in one step, so a target that appears in the
  // meantime is not overwritten.
  int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && errno == EINVAL) {  // a host file system without no-replace renames
    if (lstat(to.c_str(), &st) == 0) return hu::Fail(ERROR_ALREADY_EXISTS);
    result = rename(from.c_str(), to.c_str());
  }
  if (result == 0) return TRUE;
  // Other errors are reported against the target: the source was found above, so ENOENT is read as
  // a missing target folder.
  return errno == EEXIST ? hu::Fail(ERROR_ALREADY_EXISTS) : hu::FailFromErrno(to);
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  const std::string from = hu::MapDevicePath(existingFileName);
  if (from.empty()) return FALSE;
  const std::string to = hu::MapDevicePath(newFileName);
  if (to.empty()) return FALSE;
  const Descriptor source(hu::OpenRegularFile(from, O_RDONLY));
  struct stat sourceStat, targetStat;
  if (source.get() < 0) return hu::FailFromErrno(from);
  if (fstat(source.get(), &sourceStat) != 0) return hu::FailFromErrno(from);
  if (stat(to.c_str(), &targetStat) == 0) {
    if (failIfExists) return hu::Fail(ERROR_FILE_EXISTS);
    if (!S_ISREG(targetStat.st_mode) || hu::IsReadOnly(targetStat)) return hu::Fail(ERROR_ACCESS_DENIED);
    // Device and inode are compared, not paths, so a second name for the same file, such as a hard
    // link, is caught too.
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
      return hu::Fail(ERROR_SHARING_VIOLATION);  // a copy onto itself would empty the file
    }
  }
  // O_TRUNC empties an existing target here, so the checks above must come first. O_EXCL covers a
  // target that appears after the stat when failIfExists is set.
  const Descriptor target(hu::OpenRegularFile(to, O_WRONLY | O_CREAT | O_TRUNC | (failIfExists ? O_EXCL : 0)));
  if (target.get() < 0) return hu::FailFromErrno(to);
  if (!CopyContent(source.get(), target.get())) {
    // The error is recorded before unlink, which may change errno; the partial copy is then
    // removed.
    hu::FailFromErrno(to);
    unlink(to.c_str());
    return FALSE;
  }
  // The copy keeps the attributes and the last write time, as on the device.
  const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  // Mode and times are set only after the content is written, since writing would move the last
  // write time again.
  fchmod(target.get(), sourceStat.st_mode & 07777);
  futimens(target.get(), times);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  const std::string host = hu::MapDevicePath(pathName);
  if (host.empty()) return FALSE;
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  // Handled before the general mapping, which would turn EEXIST into ERROR_FILE_EXISTS.
  if (errno == EEXIST) return hu::Fail(ERROR_ALREADY_EXISTS);
  if (errno == ENOENT) return hu::Fail(ERROR_PATH_NOT_FOUND);
  return hu::FailFromErrno(host);
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  const std::string host = hu::MapDevicePath(pathName);
  if (host.empty()) return FALSE;
  if (IsDeviceRoot(host)) return hu::Fail(ERROR_ACCESS_DENIED);
  if (rmdir(host.c_str()) == 0) return TRUE;
  if (errno == ENOTDIR) return hu::Fail(ERROR_DIRECTORY);
  // A host may report a folder that still has entries as EEXIST or as ENOTEMPTY; the second is
  // covered by the general mapping.
  if (errno == EEXIST) return hu::Fail(ERROR_DIR_NOT_EMPTY);
  return hu::FailFromErrno(host);
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  const std::string host = hu::MapDevicePath(fileName);
  struct stat st;
  if (host.empty()) return INVALID_FILE_ATTRIBUTES;
  if (stat(host.c_str(), &st) != 0) {
    hu::FailFromErrno(host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return hu::AttributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
  const std::string host = hu::MapDevicePath(fileName);
  struct stat st;
  if (host.empty()) return FALSE;
  if (stat(host.c_str(), &st) != 0) return hu::FailFromErrno(host);
  if (S_ISDIR(st.st_mode)) return TRUE;  // folders keep no attribute we store
  // Setting the flag clears all three write bits, while removing it gives back only the owner's:
  // 0666 becomes 0444, and after that 0644.
  const mode_t mode = (fileAttributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~0222) : (st.st_mode | S_IWUSR);
  return chmod(host.c_str(), mode & 07777) == 0 ? TRUE : hu::FailFromErrno(host);
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID fileInformation) {
  // The level decides the type that the buffer is cast to below, so any other level is refused
  // before anything is written.
  if (infoLevel != GetFileExInfoStandard || !fileInformation) return hu::Fail(ERROR_INVALID_PARAMETER);
  const std::string host = hu::MapDevicePath(fileName);
  struct stat st;
  if (host.empty()) return FALSE;
  if (stat(host.c_str(), &st) != 0) return hu::FailFromErrno(host);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(fileInformation);
  data->dwFileAttributes = hu::AttributesOf(st);
  hu::TimesOf(st, &data->ftCreationTime, &data->ftLastAccessTime, &data->ftLastWriteTime);
  // A folder reports size zero, not the size the host gives for its directory.
  hu::SplitSize(S_ISDIR(st.st_mode) ? 0 : st.st_size, data->nFileSizeLow, data->nFileSizeHigh);
  return TRUE;
}
