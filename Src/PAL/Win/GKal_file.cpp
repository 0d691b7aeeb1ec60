/*
 * Maps the layer's file calls onto Win32 handles and turns each outcome into a GKAL code or a 1/0
 * answer. Both ways of opening run through one helper and differ only in the sharing they grant;
 * the handle it stores is what the later calls take. Seeking and asking for the position share one
 * pointer move, so both judge failure by the same rule.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

namespace {

constexpr uint32_t kDispositionMask = 7;
constexpr uint32_t kAccessMask = 0xF0000000u;

GRESULT Open(const char16_t* path, uint32_t flags, GHANDLE* handle, DWORD share) {
  uint32_t disposition = flags & kDispositionMask;
  if (disposition == 0) disposition = OPEN_EXISTING;
  const HANDLE file =
      CreateFileW(path, flags & kAccessMask, share, nullptr, disposition, FILE_ATTRIBUTE_ARCHIVE, nullptr);
  *handle = file;
  if (file != INVALID_HANDLE_VALUE) return GKAL_OK;
  // Flags 0x80000000 have disposition 0, taken as OPEN_EXISTING, so a failure reports
  // GKAL_ERR_FS_OPEN. Any other disposition, even 5 (truncate existing), reports
  // GKAL_ERR_FS_CREATE.
  return disposition == OPEN_EXISTING ? GKAL_ERR_FS_OPEN : GKAL_ERR_FS_CREATE;
}

// The failure value is also a valid position (and size): only the last error tells them apart.
bool MovePointer(GHANDLE handle, int32_t offset, DWORD origin, DWORD& position) {
  // Cleared first, or an error left by an earlier call would make a valid position of 0xFFFFFFFF
  // look like a failure.
  SetLastError(NO_ERROR);
  position = SetFilePointer(handle, offset, nullptr, origin);
  return position != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
}

}  // namespace

GRESULT GOpenFile(const char16_t* path, uint32_t flags, GHANDLE* handle) {
  return Open(path, flags, handle, FILE_SHARE_READ);
}

GRESULT GOpenFileEx(const char16_t* path, uint32_t flags, GHANDLE* handle) {
  return Open(path, flags, handle, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

GRESULT GCloseFile(GHANDLE handle) { return CloseHandle(handle) ? GKAL_OK : GKAL_ERR_FS_CLOSE; }

GRESULT GReadFile(GHANDLE handle, void* buffer, uint32_t count, uint32_t* read) {
  return ReadFile(handle, buffer, count, read, nullptr) ? GKAL_OK : GKAL_ERR_FS_READ;
}

GRESULT GWriteFile(GHANDLE handle, const void* buffer, uint32_t count, uint32_t* written) {
  return WriteFile(handle, buffer, count, written, nullptr) ? GKAL_OK : GKAL_ERR_FS_WRITE;
}

int32_t GFlushFile(GHANDLE handle) { return FlushFileBuffers(handle) ? 1 : 0; }

int32_t GSetEndOfFile(GHANDLE handle) { return SetEndOfFile(handle) ? 1 : 0; }

GRESULT GSeekFile(GHANDLE handle, int32_t offset, uint32_t origin) {
  DWORD position;
  return MovePointer(handle, offset, origin, position) ? GKAL_OK : GKAL_ERR_FS_SEEK;
}

GRESULT GGetFilePosition(GHANDLE handle, uint32_t* position) {
  DWORD current;
  // Moving by 0 from the current position reads it without changing it.
  const bool ok = MovePointer(handle, 0, FILE_CURRENT, current);
  *position = ok ? current : 0xFFFFFFFFu;
  return ok ? GKAL_OK : GKAL_ERR_FS;
}

GRESULT GGetFileSize(GHANDLE handle, uint32_t* size) {
  SetLastError(NO_ERROR);
  *size = GetFileSize(handle, nullptr);
  return *size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR ? GKAL_ERR_FS : GKAL_OK;
}

GRESULT GDeleteFile(const char16_t* path) {
  // DeleteFileW refuses read-only files. The result is ignored because a missing path fails in the
  // deletion too.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path) ? GKAL_OK : GKAL_ERR_FS_DELETE;
}

GRESULT GRenameFile(const char16_t* oldPath, const char16_t* newPath) {
  return MoveFileW(oldPath, newPath) ? GKAL_OK : GKAL_ERR_FS;
}
