// Which processes run one program, asked once per process: each process asked about is held open
// until it ends, so that its answer stays true and a later process under the same number is asked
// anew. (Opening a process is not free: the layer watches it until it ends.)
#pragma once

#include <windows.h>

#include <map>

class CProgramProcesses {
public:
  explicit CProgramProcesses(LPCWSTR programPath) : m_pszProgram(programPath) {}
  CProgramProcesses(const CProgramProcesses&) = delete;
  CProgramProcesses& operator=(const CProgramProcesses&) = delete;
  ~CProgramProcesses();

  // TRUE when process pid runs the program (its device path, letter case ignored).
  BOOL Runs(DWORD pid);
  // Closes what is held of the processes that have ended.
  void ForgetEnded();

private:
  struct Known {
    HANDLE hProcess;
    BOOL bRunsProgram;
  };

  LPCWSTR m_pszProgram;
  std::map<DWORD, Known> m_known;
};
