// The calls on an open file handle. ReadFile and WriteFile take any IoObject (serial ports too).
#include "file_object.h"
#include "host_file.h"
#include "win/errors.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace hu {

// The object owns its descriptor, which closes when the last shared pointer goes, so a call that
// still holds one from Find can finish on an open file.
FileObject::~FileObject() { close(fd_); }

bool FileObject::Read(void* buffer, DWORD count, DWORD* done) {
  *done = 0;
  if (!canRead_) return Fail(ERROR_ACCESS_DENIED);
  auto* bytes = static_cast<char*>(buffer);
  // A host read may return fewer bytes than asked, so the loop goes on until count is reached, the
  // file ends or an error comes; *done then holds what the earlier rounds read.
  while (*done < count) {
    const ssize_t n = read(fd_, bytes + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrorFromErrno(errno, {}));
    if (n == 0) break;  // end of file: success with fewer bytes, as on Windows
    *done += static_cast<DWORD>(n);
  }
  return true;
}

// Repeats partial writes until all bytes are out. If the disk fills after 4096 of 10000 bytes, the
// call fails but *done stays at 4096.
bool FileObject::Write(const void* data, DWORD count, DWORD* done) {
  *done = 0;
  if (!canWrite_) return Fail(ERROR_ACCESS_DENIED);
  const auto* bytes = static_cast<const char*>(data);
  while (*done < count) {
    const ssize_t n = write(fd_, bytes + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrorFromErrno(errno, {}));
    *done += static_cast<DWORD>(n);
  }
  return true;
}

}  // namespace hu

namespace {

// Sets the same error for an unknown handle and for one of another type, so callers only have to
// return their own failure value.
template <class T>
std::shared_ptr<T> Find(HANDLE handle) {
  auto object = hu::FindHandleAs<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// A read or a write on any I/O object; the bytes done are told even when it fails part way.
template <class Buffer, class Operation>
BOOL Transfer(HANDLE file, Buffer buffer, DWORD count, LPDWORD doneOut, Operation operation) {
  DWORD done = 0;
  auto object = Find<hu::IoObject>(file);
  // A null buffer is accepted only with a count of zero. When Find gives nothing, its error stands
  // and the operation is not run.
  const bool ok = object && ((count == 0 || buffer) ? ((*object).*operation)(buffer, count, &done)
                                                    : hu::Fail(ERROR_INVALID_PARAMETER));
  if (doneOut) *doneOut = done;
  return ok;
}

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
  return Transfer(file, buffer, bytesToRead, bytesRead, &hu::IoObject::Read);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
  return Transfer(file, buffer, bytesToWrite, bytesWritten, &hu::IoObject::Write);
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
  auto object = Find<hu::FileObject>(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The method indexes kWhence, so a value past FILE_END must stop here, before it reads outside
  // the table.
  if (moveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value; with one, the two make 64 bits.
  const off_t distance =
      distanceToMoveHigh
          ? static_cast<off_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                               static_cast<uint32_t>(distanceToMove))
          : static_cast<off_t>(distanceToMove);
  // With a high part of 1 and a low part of 16 the distance is 4294967312; with no high part, -16
  // moves back 16 bytes.
  const off_t position = lseek(object->Descriptor(), distance, kWhence[moveMethod]);
  if (position < 0) {
    // The origin comes from the table, so EINVAL is taken to mean a target before the start of the
    // file.
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : hu::ErrorFromErrno(errno, {}));
    return INVALID_SET_FILE_POINTER;
  }
  DWORD low, high;
  hu::SplitSize(position, low, high);
  if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(high);
  // A position whose low part looks like the failure value is told apart by the last error.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
  return low;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  auto object = Find<hu::FileObject>(file);
  struct stat st;
  if (!object) return INVALID_FILE_SIZE;
  if (fstat(object->Descriptor(), &st) != 0) {
    hu::FailFromErrno({});
    return INVALID_FILE_SIZE;
  }
  DWORD low, high;
  hu::SplitSize(st.st_size, low, high);
  if (fileSizeHigh) *fileSizeHigh = high;
  // A size of 0xFFFFFFFF bytes has a low part equal to the failure value; the cleared error tells
  // the caller that the call worked.
  if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return low;
}

BOOL SetEndOfFile(HANDLE file) {
  auto object = Find<hu::FileObject>(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return hu::Fail(ERROR_ACCESS_DENIED);
  // Moving by zero from the current position only reads it; the file is then cut or extended to
  // end exactly there.
  const off_t position = lseek(object->Descriptor(), 0, SEEK_CUR);
  return position >= 0 && ftruncate(object->Descriptor(), position) == 0 ? TRUE : hu::FailFromErrno({});
}

BOOL FlushFileBuffers(HANDLE file) {
  auto object = Find<hu::FileObject>(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return hu::Fail(ERROR_ACCESS_DENIED);
  return fsync(object->Descriptor()) == 0 ? TRUE : hu::FailFromErrno({});
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime) {
  auto object = Find<hu::FileObject>(file);
  struct stat st;
  if (!object) return FALSE;
  if (fstat(object->Descriptor(), &st) != 0) return hu::FailFromErrno({});
  // Null pointers are skipped by TimesOf, so a caller may ask for just one of the three times.
  hu::TimesOf(st, creationTime, lastAccessTime, lastWriteTime);
  return TRUE;
}
