/*
 * Translates between the host's file system and the device's file calls: paths in one direction,
 * and errors, attributes, times and sizes in the other. An empty string from MapDevicePath means
 * that the last error is already set, so callers just return failure. FailFromErrno reads errno,
 * so nothing that may change it can run between the failed host call and this one. Both failure
 * helpers return false, which lets a caller set the error and return in one statement.
 */
#include "host_file.h"

#include "hu/clock.h"
#include "hu/device_path.h"
#include "win/errors.h"

#include <cerrno>

namespace hu {
namespace {

// For "/a" the parent is "/", not an empty string. A path without a slash, such as the empty one
// passed by calls on an open handle, gives false.
bool ParentFolderExists(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return false;
  struct stat st;
  return stat(hostPath.substr(0, slash == 0 ? 1 : slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string MapDevicePath(LPCWSTR devicePath) {
  if (!devicePath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  std::string host = HostPath(std::u16string(devicePath));
  if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return host;
}

DWORD ErrorFromErrno(int error, const std::string& hostPath) {
  switch (error) {
    // If "/r/a/b" is missing, the result is ERROR_FILE_NOT_FOUND when "/r/a" is a folder and
    // ERROR_PATH_NOT_FOUND otherwise.
    case ENOENT: return ParentFolderExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, EISDIR, EBUSY and the rare rest
  }
}

bool FailFromErrno(const std::string& hostPath) { return Fail(ErrorFromErrno(errno, hostPath)); }

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Only files carry the flag; see win/files.h.
bool IsReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

// Host times are UTC; the device's system time runs ahead by the offset that SetLocalTime keeps,
// so a file written now carries the time the device's clock shows.
void TimesOf(const struct stat& st, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  // A tick is 100 nanoseconds, so a millisecond has 10000.
  const int64_t offsetTicks = clock::DeviceOffsetMs() * 10000;
  auto convert = [offsetTicks](const struct timespec& t) {
    constexpr int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    const int64_t ticks =
        kTicksFrom1601To1970 + static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100 + offsetTicks;
    // FILETIME is unsigned, so a time before 1601 becomes zero and does not wrap to a far future
    // date.
    const auto value = static_cast<uint64_t>(ticks < 0 ? 0 : ticks);
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
  };
  // The stat structure has no creation time, so the last write time is given for it.
  if (creation) *creation = convert(st.st_mtim);
  if (lastAccess) *lastAccess = convert(st.st_atim);
  if (lastWrite) *lastWrite = convert(st.st_mtim);
}

// A size of 4294967301 bytes, 5 more than 4 GiB, gives low 5 and high 1.
void SplitSize(off_t size, DWORD& low, DWORD& high) {
  const auto value = static_cast<uint64_t>(size);
  low = static_cast<DWORD>(value);
  high = static_cast<DWORD>(value >> 32);
}

}  // namespace hu
