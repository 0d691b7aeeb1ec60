#include <windows.h>
#include "GKal_time.h"
#include "Src/PAL/Win/include/GKal.h"

#include <algorithm>
#include <array>

namespace {

// The search entry in the layer's form; false when a file time is not a calendar time.
bool ToFindData(const WIN32_FIND_DATAW& entry, GFindData& out) {
  const FILETIME* times[] = {&entry.ftCreationTime, &entry.ftLastAccessTime, &entry.ftLastWriteTime};
  GTime* fields[] = {&out.tCreation, &out.tLastAccess, &out.tLastWrite};
  for (int i = 0; i < 3; ++i) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(times[i], &st)) return false;
    kal::ToGTime(st, *fields[i]);
  }
  out.u4Attributes = entry.dwFileAttributes;
  out.u4Size = entry.nFileSizeLow;
  GStrNCpyW(out.szName, entry.cFileName, GKAL_MAX_PATH - 1);
  out.szName[GKAL_MAX_PATH - 1] = 0;
  out.szShortName[0] = 0;
  return true;
}

// The attributes of the entry a search for path finds, or nothing; the search is always closed.
bool FindEntry(const char16_t* path, DWORD& attributes) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(path, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  attributes = entry.dwFileAttributes;
  return true;
}

}  // namespace

GRESULT GCreateDir(const char16_t* path) { return CreateDirectoryW(path, nullptr) ? GKAL_OK : GKAL_ERR_FS; }

// Creates each folder along the path, ignoring the ones that exist; the answer is whether the
// whole path is a folder in the end (it used to be success whatever happened).
GRESULT GEnsurePathExist(const char16_t* path) {
  if (GIsDirExist(path)) return GKAL_OK;
  std::array<char16_t, GKAL_MAX_PATH> copy{};
  GStrNCpyW(copy.data(), path, GKAL_MAX_PATH - 1);
  const uint32_t length = GStrLenW(copy.data());
  bool trailingSlash = false;
  for (uint32_t i = 1; i < length; ++i) {
    if (copy[i] != u'\\') continue;
    copy[i] = 0;
    CreateDirectoryW(copy.data(), nullptr);
    copy[i] = u'\\';
    trailingSlash = i == length - 1;
  }
  if (length > 0 && !trailingSlash) CreateDirectoryW(copy.data(), nullptr);
  if (trailingSlash) copy[length - 1] = 0;
  const bool whole = length == GStrLenW(path);  // a longer path was cut to fit the copy
  return whole && GIsDirExist(copy.data()) ? GKAL_OK : GKAL_ERR_FS;
}

// The device has no current folder to report; success without a folder misled the caller.
// The device has no current folder: there is nothing to report, which is not a failure.
GRESULT GGetCurrentDir() { return GKAL_OK; }

int32_t GIsFileExist(const char16_t* path) {
  DWORD attributes;
  return path && FindEntry(path, attributes) ? 1 : 0;
}

int32_t GIsDirExist(const char16_t* path) {
  DWORD attributes;
  return path && FindEntry(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

GRESULT GFindFirstFile(const char16_t* pattern, GFindData* data, GHANDLE* handle) {
  if (!data || !handle) return GKAL_ERR_FS;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search != INVALID_HANDLE_VALUE && !ToFindData(entry, *data)) {
    // The caller gets no handle to close, so the search must not stay open.
    FindClose(search);
    search = INVALID_HANDLE_VALUE;
  }
  *handle = search;
  return search == INVALID_HANDLE_VALUE ? GKAL_ERR_FS : GKAL_OK;
}

GRESULT GFindNextFile(GHANDLE handle, GFindData* data) {
  WIN32_FIND_DATAW entry;
  return FindNextFileW(handle, &entry) && ToFindData(entry, *data) ? GKAL_OK : GKAL_ERR_FS;
}

GRESULT GFindClose(GHANDLE handle) { return FindClose(handle) ? GKAL_OK : GKAL_ERR_FS_CLOSE; }
