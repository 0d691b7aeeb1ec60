#include "SdCardWatcher.h"

#include "SdLogoImport.h"
#include "shell/messages/ShellMessages.h"

#include <initializer_list>

namespace {

// The SD-card driver's event and what its event data tells; the first set bit wins.
constexpr WCHAR kSdCardEventName[] = u"HU_SD_CARD_PLUG_IN_OUT_EVENT";
constexpr DWORD SD_CARD_PLUGIN = 0x1;
constexpr DWORD SD_CARD_PLUGOUT = 0x2;
constexpr DWORD SD_CARD_WP = 0x4;
constexpr DWORD SD_CARD_WR = 0x8;

// A card's files are read this long after it arrives, once the driver has mounted it.
constexpr UINT kCardSettleMs = 3000;

// Waits kCardSettleMs on the device clock (a thread timer), or less when the watcher is
// stopped meanwhile. TRUE when the time has passed.
BOOL WaitForCardToSettle(HANDLE hStop) {
  const UINT_PTR timer = SetTimer(nullptr, 0, kCardSettleMs, nullptr);
  if (!timer) return FALSE;
  BOOL bElapsed = FALSE;
  while (MsgWaitForMultipleObjects(1, &hStop, FALSE, INFINITE, QS_TIMER) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) && msg.wParam == timer) {
      bElapsed = TRUE;
      break;
    }
  }
  KillTimer(nullptr, timer);
  return bElapsed;
}

}  // namespace

DWORD WINAPI CSdCardWatcher::SdCardThreadProc(LPVOID pParam) {
  const CSdCardWatcher* pWatcher = static_cast<const CSdCardWatcher*>(pParam);
  // The stop event comes first: teardown wins over a card event that arrives at the same time.
  const HANDLE ahWait[2] = {pWatcher->m_hStopEvent, pWatcher->m_hCardEvent};
  while (WaitForMultipleObjects(2, ahWait, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    const DWORD dwData = GetEventData(pWatcher->m_hCardEvent);
    EventModify(pWatcher->m_hCardEvent, EVENT_RESET);
    if (dwData & SD_CARD_PLUGIN) {
      NKDbgPrintfW(u"[SDHC] ]SD_CARD_PLUGIN_EVENT\r\n");
      ::PostMessageW(HWND_BROADCAST, WM_USER_SDCARD_IN, 0, 0);
      if (!WaitForCardToSettle(pWatcher->m_hStopEvent)) break;
      ImportLogoFromSd();
    } else if (dwData & SD_CARD_PLUGOUT) {
      NKDbgPrintfW(u"[SDHC] ]SD_CARD_PLUGOUT_EVENT\r\n");
      ::PostMessageW(HWND_BROADCAST, WM_USER_SDCARD_OUT, 0, 0);
    } else if (dwData & SD_CARD_WP) {
      NKDbgPrintfW(u"[SDHC] ]SD_CARD_WP_EVENT\r\n");
    } else if (dwData & SD_CARD_WR) {
      NKDbgPrintfW(u"[SDHC] ]SD_CARD_WR_EVENT\r\n");
    }
  }
  return 0;
}

void CSdCardWatcher::Start() {
  if (m_hThread) return;
  m_hCardEvent = CreateEventW(nullptr, TRUE, FALSE, kSdCardEventName);
  m_hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_hCardEvent && m_hStopEvent) m_hThread = CreateThread(nullptr, 0, SdCardThreadProc, this, 0, nullptr);
  if (!m_hThread) Stop();
}

void CSdCardWatcher::Stop() {
  if (m_hThread) {
    SetEvent(m_hStopEvent);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  for (HANDLE* pHandle : {&m_hStopEvent, &m_hCardEvent}) {
    if (*pHandle) CloseHandle(*pHandle);
    *pHandle = nullptr;
  }
}
