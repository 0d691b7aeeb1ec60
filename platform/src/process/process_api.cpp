/*
 * Answers the Win32 process calls with hu::Process objects kept in the handle table. A handle is
 * either the pseudo-handle, which stands for the caller itself and is dealt with before the table
 * is searched, or an entry that FindProcess turns into a shared_ptr. Failing calls set the last
 * error before they return FALSE or null.
 */
#include "process_environment.h"
#include "process_object.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/ids.h"
#include "win/kernel.h"
#include "win/process.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The pseudo-handle of the calling process, outside the handle table's range as on Windows.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

std::shared_ptr<hu::Process> FindProcess(HANDLE handle) {
  auto process = hu::FindHandleAs<hu::Process>(handle);
  if (!process) SetLastError(ERROR_INVALID_HANDLE);
  return process;
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

[[noreturn]] void ExitProcess(UINT exitCode) { std::exit(static_cast<int>(exitCode)); }

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  // Ends at once, without the atexit handlers and static destructors that ExitProcess runs through
  // std::exit.
  if (handle == kCurrentProcess) _exit(static_cast<int>(exitCode));
  auto process = FindProcess(handle);
  if (!process) return FALSE;
  if (!process->Terminate(exitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (handle == kCurrentProcess) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto process = FindProcess(handle);
  if (!process) return FALSE;
  DWORD code;
  // Fails only for an ended process that is not our child; one still running yields STILL_ACTIVE.
  if (!process->ExitCode(code)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  *exitCode = code;
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  auto process = processId ? hu::ProcessById(static_cast<pid_t>(processId)) : nullptr;
  if (!process) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return hu::AddHandle(process);
}

BOOL QueryFullProcessImageNameW(HANDLE handle, DWORD flags, LPWSTR exeName, PDWORD size) {
  if (flags != 0 || !exeName || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pid_t pid = getpid();
  if (handle != kCurrentProcess) {
    auto process = FindProcess(handle);
    if (!process) return FALSE;
    pid = process->Pid();
  }
  const std::u16string path = hu::ModulePathOf(pid);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Sizes count characters, and the terminator needs room too: a path of 10 needs *size of at
  // least 11, and success stores 10. On failure *size is left as it was.
  if (path.size() >= *size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(exeName, path.data(), path.size() * sizeof(WCHAR));
  exeName[path.size()] = 0;
  *size = static_cast<DWORD>(path.size());
  return TRUE;
}
