// Processes: starting the device's programs by their device paths, their command lines, waiting
// for them and ending them.
//
// A program's device path (say "\ResidentFlash2\app\Lumora.exe") names, in the device root, the
// executable that runs for it; it is started directly, never through a shell. The child's
// GetCommandLineW returns exactly the command line given (on the device it holds the arguments
// only), and its GetModuleFileNameW(NULL) the device path it was started by.
#pragma once
#include "types.h"

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // the main thread: signalled, as the process, when the program ends
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;
typedef PROCESS_INFORMATION* PPROCESS_INFORMATION;

#define PROCESS_ALL_ACCESS 0x001F0FFF
#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400

// applicationName: the program's device path. When it is NULL the first word of commandLine
// names the program and the rest is its command line. Environment, folder and start-up
// information are not used (the device has none of them). The handles in info stay valid, and
// the process id reserved, until they are closed.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION info);
#define CreateProcess CreateProcessW

// The child's exit code becomes exitCode; it ends at once (SIGKILL).
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while it runs. A program killed by a signal (other than TerminateProcess) gives
// 128 + the signal number. Only the exit code of our own children is known: for another
// process that has ended it fails with ERROR_NOT_SUPPORTED.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// A pseudo-handle meaning "the calling process"; it needs no CloseHandle.
HANDLE GetCurrentProcess();
[[noreturn]] void ExitProcess(UINT exitCode);

// The arguments the program was started with (without the program's name).
LPWSTR GetCommandLineW();
#define GetCommandLine GetCommandLineW
// The program's device path, whatever the module; its length without the terminating zero,
// or size (with ERROR_INSUFFICIENT_BUFFER, the text cut and terminated) when it does not fit.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
#define GetModuleFileName GetModuleFileNameW
// The device path of the program that a process runs, as that program's GetModuleFileNameW(NULL)
// gives it. size: the room in characters, then the length without the terminating zero.
// flags must be 0. Fails with ERROR_INSUFFICIENT_BUFFER when it does not fit, and with
// ERROR_INVALID_HANDLE when the process is gone.
BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR exeName, PDWORD size);
#define QueryFullProcessImageName QueryFullProcessImageNameW
