// The programs the shell runs full screen beside its own screens: the phone program, the
// navigation program and the two games. Each is at most one process known to the shell, found
// through its process identifier.
#include <mmsystem.h>
#include "HomeDlg.h"
#include "HomeTimers.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/shell_config.h"
#include "shell/messages/ShellMessages.h"

#include <algorithm>

namespace {

// A navigation program alive without a window is waited for this long from its start, to show one
// or to end, before a second copy is started beside it.
constexpr DWORD kNaviStartWaitMs = 3 * TIMER_NAVI_START_MS;
// The audio driver's message naming the process that plays navigation sound.
constexpr UINT kNaviProcessMessage = 0x456;
// The splash stays this long once the program has been started.
constexpr DWORD kNaviSplashMs = 100;
// A game closed on leaving its mode ends within moments; the wait for it is bounded.
constexpr DWORD kGameEndWaitMs = 1000;
// A phone program that ends at once is started again after a pause that doubles from the first to
// the longest; one that ran this long counts as having run, and its pauses start over.
constexpr DWORD kPhoneFirstPauseMs = 500;
constexpr DWORD kPhoneLongestPauseMs = 30000;
constexpr DWORD kPhoneSteadyRunMs = 60000;

struct PidSearch {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK EnumWindowsByPidProc(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<PidSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid) return TRUE;
  search->found = hwnd;
  return FALSE;
}

// Started and not yet ended, whether or not it shows a window yet.
bool IsRunning(const PROCESS_INFORMATION& pi) {
  return pi.hProcess && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT;
}

BOOL StartNavigationProcess(PROCESS_INFORMATION& pi, DWORD& dwStarted) {
  WCHAR path[256] = {};
  MultiByteToWideChar(CP_ACP, 0, g_szNaviPath, -1, path, 256);
  if (!StartProgram(path, nullptr, pi)) return FALSE;
  dwStarted = GetTickCount();
  waveOutMessage(nullptr, kNaviProcessMessage, 0, reinterpret_cast<DWORD_PTR>(pi.hProcess));
  return TRUE;
}

void CloseGame(PROCESS_INFORMATION& pi) {
  HWND game = FindProgramWindow(pi);
  if (!game) return;
  ::SendMessageW(game, WM_CLOSE, 0, 0);
  // A game's window can outlive its WM_CLOSE for a moment (a dialog leaves its loop first), and
  // entering the game again would then bring back a window that is about to go. Once the
  // process has ended the shell forgets it, so the next entry starts a new one. Messages sent
  // to the shell meanwhile are served, as during the WM_CLOSE itself: the game's end may hand
  // the activation to one of the shell's windows.
  if (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, kGameEndWaitMs, QS_SENDMESSAGE) == WAIT_OBJECT_0)
    ReleaseProgram(pi);
}

}  // namespace

HWND FindProcessWindow(DWORD pid) {
  PidSearch search{pid, nullptr};
  EnumWindows(EnumWindowsByPidProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL StartProgram(LPCWSTR pszFile, LPCWSTR pszCommandLine, PROCESS_INFORMATION& pi) {
  ReleaseProgram(pi);
  WCHAR commandLine[260] = {};
  if (pszCommandLine) lstrcpynW(commandLine, pszCommandLine, 260);
  if (CreateProcessW(pszFile, pszCommandLine ? commandLine : nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     nullptr, &pi))
    return TRUE;
  pi = PROCESS_INFORMATION{};
  return FALSE;
}

void ReleaseProgram(PROCESS_INFORMATION& pi) {
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  pi = PROCESS_INFORMATION{};
}

HWND FindProgramWindow(const PROCESS_INFORMATION& pi) {
  if (!pi.dwProcessId) return nullptr;
  // An ended program's window may still be listed until the window system hears of the end.
  if (pi.hProcess && WaitForSingleObject(pi.hProcess, 0) != WAIT_TIMEOUT) return nullptr;
  return FindProcessWindow(pi.dwProcessId);
}

void ShowProgramWindow(HWND hwnd, BOOL bFullScreen) {
  if (bFullScreen) ::MoveWindow(hwnd, 0, 0, 800, 480, TRUE);
  ::ShowWindow(hwnd, SW_SHOW);
  ::SetForegroundWindow(hwnd);
  ::SetActiveWindow(hwnd);
}

// The phone program is asked to show whether or not a window of the copy this shell started
// is found: a copy that outlived an earlier shell has no window of that copy's id, and a copy
// started now ends itself in its favour, so only the request reaches it. The start covers the
// case that no copy runs.
void CHomeDlg::StartBtApp() {
  const BOOL bStarted = FindProgramWindow(m_piKestrom) != nullptr;
  ::SendMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_SHOW_MAIN, 0, 0);
  if (!bStarted) StartPhoneProgram(u"show");
}

void CHomeDlg::ShowBtMusic() {
  const BOOL bStarted = FindProgramWindow(m_piKestrom) != nullptr;
  ::SendMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_SHOW_MAIN, 1, 0);
  ::PostMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_SHOW_A2DP, 1, 0);
  if (!bStarted) StartPhoneProgram(u"a2dp");
}

void CHomeDlg::StartPhoneProgram(LPCWSTR pszCommandLine) {
  StartProgram(KESTROM_MODULE_PATH, pszCommandLine, m_piKestrom);
  m_dwPhoneStarted = GetTickCount();
}

// The first end is answered at once; a copy that keeps ending at once is started again after a
// pause that doubles up to its longest, so that the unit is not kept busy starting it. A copy that
// ran a while has its pauses start over.
void CHomeDlg::RestartPhoneProgramAfterPause() {
  const DWORD ran = GetTickCount() - m_dwPhoneStarted;
  if (ran >= kPhoneSteadyRunMs) m_dwPhonePauseMs = 0;
  const DWORD pause = m_dwPhonePauseMs;
  m_dwPhonePauseMs = pause ? std::min(pause * 2, kPhoneLongestPauseMs) : kPhoneFirstPauseMs;
  WCHAR trace[128];
  wsprintfW(trace, u"[Orvane] phone program ended after %u ms; started again in %u ms\r\n", ran, pause);
  OutputDebugStringW(trace);
  if (pause) {
    SetTimer(TIMER_PHONE_RESTART, pause);
  } else {
    OnPhoneRestartTimer();
  }
}

// A copy started meanwhile (its mode entered) stands.
void CHomeDlg::OnPhoneRestartTimer() {
  KillTimer(TIMER_PHONE_RESTART);
  if (!IsRunning(m_piKestrom) && !FindPhoneProgramWindow()) StartPhoneProgram(u"hide");
}

void CHomeDlg::ShowNavigationProgram() {
  if (HWND navi = FindProgramWindow(m_piNavi)) {
    ShowProgramWindow(navi, TRUE);
    return;
  }
  // One that is still starting is left to finish (a second copy would only compete with it);
  // timer 11 looks for its window again.
  if (!IsRunning(m_piNavi)) {
    // The splash shows while the program starts.
    DestroyNaviSplash();
    ShowNaviPreloadDlg(TRUE);
    const BOOL bStarted = StartNavigationProcess(m_piNavi, m_dwNaviStarted);
    if (bStarted) {
      if (HWND navi = FindProgramWindow(m_piNavi)) {
        ShowProgramWindow(navi, FALSE);
      } else {
        SetTimer(TIMER_NAVI_START, TIMER_NAVI_START_MS);
      }
      Sleep(kNaviSplashMs);
    }
    DestroyNaviSplash();
    return;
  }
  SetTimer(TIMER_NAVI_START, TIMER_NAVI_START_MS);
}

void CHomeDlg::StartNavigation() {
  if (m_nMode != MODE_NAVIGATION) return;
  if (HWND navi = FindProgramWindow(m_piNavi)) {
    ShowProgramWindow(navi, FALSE);
    return;
  }
  // A copy that is merely slow to start is looked for again, within a bound: one that is alive
  // but never shows its window is then started once more all the same, and not looked for again.
  if (IsRunning(m_piNavi) && GetTickCount() - m_dwNaviStarted < kNaviStartWaitMs) {
    SetTimer(TIMER_NAVI_START, TIMER_NAVI_START_MS);
    return;
  }
  if (!StartNavigationProcess(m_piNavi, m_dwNaviStarted)) return;
  if (HWND navi = FindProgramWindow(m_piNavi)) ShowProgramWindow(navi, TRUE);
}

BOOL CHomeDlg::CloseNavigation() {
  HWND navi = m_piNavi.dwProcessId ? FindProcessWindow(m_piNavi.dwProcessId) : nullptr;
  if (!navi) return FALSE;
  // A pending restart would bring back the program just closed because its card left.
  KillTimer(TIMER_NAVI_START);
  waveOutMessage(nullptr, kNaviProcessMessage, 0, 0);
  ::SendMessageW(navi, WM_CLOSE, 0, 0);
  return TRUE;
}

void CHomeDlg::CloseGames() {
  CloseGame(m_piChess);
  CloseGame(m_piTilo);
}

// An ended program stays a process waiting to be reaped, its number reserved, for as long as the
// shell holds a handle to it: the handles go once it has ended, and its number with them.
void CHomeDlg::ReleaseEndedPrograms() {
  const bool phoneEnded = m_piKestrom.hProcess && !IsRunning(m_piKestrom);
  for (PROCESS_INFORMATION* pi : {&m_piNavi, &m_piKestrom, &m_piChess, &m_piTilo}) {
    if (pi->hProcess && !IsRunning(*pi)) ReleaseProgram(*pi);
  }
  m_phoneProcesses.ForgetEnded();
  if (phoneEnded) OnPhoneProgramEnded();
}

void CHomeDlg::ShowGame(PROCESS_INFORMATION& pi, LPCWSTR pszFile) {
  if (HWND game = FindProgramWindow(pi)) {
    ShowProgramWindow(game, TRUE);
    return;
  }
  StartProgram(pszFile, nullptr, pi);
}
