/*
 * Starts a device program as a Linux child process. CreateProcessW splits the command, maps the
 * program to a host file, spawns it and wraps the pid in a Process object behind two handles. The
 * command line and the program's device path reach the child through environment entries, not
 * argv, so ChildEnvironment has to run before the spawn. A failure up to and including the spawn
 * sets the last error and returns FALSE before any handle exists.
 */
#include "hu/device_path.h"
#include "hu/text.h"
#include "process_environment.h"
#include "process_object.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/process.h"

#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hu {
namespace {

// The program's device path and its command line, from CreateProcessW's two ways of naming them.
bool SplitCommand(LPCWSTR applicationName, LPCWSTR commandLine, std::u16string& program, std::u16string& arguments) {
  std::u16string line = commandLine ? commandLine : u"";
  // With an application name the command line is passed on whole, including a leading program name
  // if the caller put one there.
  if (applicationName) {
    program = applicationName;
    arguments = line;
    return !program.empty();
  }
  // Otherwise the first word, quoted or not, is the program: "\My Apps\a.exe" /x 1 gives \My
  // Apps\a.exe and the arguments /x 1.
  size_t start = line.find_first_not_of(u' ');
  if (start == std::u16string::npos) return false;
  size_t end;
  if (line[start] == u'"') {
    end = line.find(u'"', start + 1);
    if (end == std::u16string::npos) return false;
    program = line.substr(start + 1, end - start - 1);
    ++end;
  } else {
    end = line.find(u' ', start);
    program = line.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
  }
  // end is npos when an unquoted program name runs to the end of the line; the arguments are then
  // empty.
  size_t rest = end == std::u16string::npos ? std::u16string::npos : line.find_first_not_of(u' ', end);
  arguments = rest == std::u16string::npos ? u"" : line.substr(rest);
  return !program.empty();
}

// The parent's environment with the child's own entries in place of any inherited ones.
std::vector<std::string> ChildEnvironment(const std::u16string& program, const std::u16string& arguments) {
  std::vector<std::string> env;
  auto ours = [](const char* entry) {
    // The names have to end in '=', since the values are appended to them directly below.
    for (const char* name : {kCommandLineVariable, kModuleVariable, "HU_ROOT="}) {
      if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    return false;
  };
  // Inherited copies are dropped, or a lookup that takes the first match would find the parent's
  // values.
  for (char** e = environ; *e; ++e)
    if (!ours(*e)) env.emplace_back(*e);
  env.push_back(std::string(kCommandLineVariable) + ToUtf8(arguments));
  env.push_back(std::string(kModuleVariable) + ToUtf8(program));
  env.push_back("HU_ROOT=" + DeviceRoot());
  return env;
}

}  // namespace
}  // namespace hu

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  std::u16string program, arguments;
  if (!hu::SplitCommand(applicationName, commandLine, program, arguments)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host = hu::HostPath(program);
  if (host.empty() || access(host.c_str(), X_OK) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }

  std::vector<std::string> env = hu::ChildEnvironment(program, arguments);
  std::vector<char*> envp;
  // envp points into the strings of env, so env must stay unchanged until the spawn is done.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {host.data(), nullptr};

  // The child starts with no blocked signals and default handlers, whatever our threads did.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags the signal mask and the default set would be ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  int failed = posix_spawn(&pid, host.c_str(), nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (failed) {
    SetLastError(failed == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Nobody else reaps our children, so the pid cannot have been reused before this.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  auto process = std::make_shared<hu::Process>(pid, pidfd, true);
  process->Watch();
  hu::RememberChild(process);
  // Two handles to one object, because the caller closes the process handle and the thread handle
  // separately.
  HANDLE processHandle = hu::AddHandle(process);
  HANDLE threadHandle = hu::AddHandle(process);
  if (info) {
    // The main thread of a Linux process has the process's id.
    *info = PROCESS_INFORMATION{processHandle, threadHandle, static_cast<DWORD>(pid), static_cast<DWORD>(pid)};
  } else {
    // The caller receives no handles to close, so both are closed here.
    CloseHandle(processHandle);
    CloseHandle(threadHandle);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
