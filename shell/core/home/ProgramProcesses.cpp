/*
 * Tells whether a pid runs the given program by comparing its image path, and keeps the handle and
 * the answer in a map that Runs prunes before each lookup.
 */
#include "ProgramProcesses.h"

CProgramProcesses::~CProgramProcesses() {
  for (auto& [pid, known] : m_known) CloseHandle(known.hProcess);
}

void CProgramProcesses::ForgetEnded() {
  for (auto it = m_known.begin(); it != m_known.end();) {
    if (WaitForSingleObject(it->second.hProcess, 0) == WAIT_TIMEOUT) {
      ++it;
      continue;
    }
    CloseHandle(it->second.hProcess);
    // erase returns the next entry, so the loop never steps from a removed one.
    it = m_known.erase(it);
  }
}

BOOL CProgramProcesses::Runs(DWORD pid) {
  if (!pid) return FALSE;
  ForgetEnded();
  if (auto it = m_known.find(pid); it != m_known.end()) return it->second.bRunsProgram;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return FALSE;
  WCHAR path[MAX_PATH];
  DWORD size = MAX_PATH;
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) {
    // Not known yet (or gone): asked again next time.
    CloseHandle(process);
    return FALSE;
  }
  const BOOL runs = lstrcmpiW(path, m_pszProgram) == 0;
  // The map takes over the open handle here; ForgetEnded or the destructor closes it.
  m_known[pid] = Known{process, runs};
  return runs;
}
