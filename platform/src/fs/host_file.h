// What the file functions share: mapping a device path with the right error, host errors
// as Windows errors, and the Windows view (attributes, times) of a host file.
#pragma once

#include "win/files.h"

#include <string>
#include <sys/stat.h>

namespace hu {

// The host path of a device path; empty with the last error set when it has none.
std::string MapDevicePath(LPCWSTR devicePath);

// The Windows error for a host errno about hostPath; a missing file is told apart from a
// missing folder as Windows does (ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND).
DWORD ErrorFromErrno(int error, const std::string& hostPath);
// Sets the last error from errno and returns false, for the one-line failure paths.
bool FailFromErrno(const std::string& hostPath);
bool Fail(DWORD error);

bool IsReadOnly(const struct stat& st);
DWORD AttributesOf(const struct stat& st);
// Any of the three may be null. The host keeps no creation time, so creation is the last write.
void TimesOf(const struct stat& st, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
void SplitSize(off_t size, DWORD& low, DWORD& high);

}  // namespace hu
