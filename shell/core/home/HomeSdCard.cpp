// The SD-card watcher of the main window and the boot logo it imports from a card.
#include "HomeDlg.h"
#include "libs/ini/ini_file.h"
#include "shell/core/base/BootLogo.h"
#include "shell/core/base/SdLogoBitmap.h"
#include "shell/core/base/shell_config.h"
#include "shell/messages/ShellMessages.h"

#include <vector>

namespace {

// The SD-card driver's event and what its event data tells; the first set bit wins.
constexpr WCHAR kSdCardEventName[] = u"HU_SD_CARD_PLUG_IN_OUT_EVENT";
constexpr DWORD SD_CARD_PLUGIN = 0x1;
constexpr DWORD SD_CARD_PLUGOUT = 0x2;
constexpr DWORD SD_CARD_WP = 0x4;
constexpr DWORD SD_CARD_WR = 0x8;

// A card's files are read this long after it arrives, once the driver has mounted it.
constexpr UINT kCardSettleMs = 3000;

constexpr DWORD kBmpHeadersBytes = 54;
// A 400 x 250 picture at 32 bits with the largest headers is far below this; a bigger file
// is not the card's logo.
constexpr DWORD kLargestSdLogo = 1024 * 1024;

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

BOOL CHomeDlg::ImportLogoFromSd() {
  std::vector<BYTE> file;
  if (!ReadLogoFile(u"\\SDMMC\\logo.bmp", kBmpHeadersBytes, kLargestSdLogo, file)) return FALSE;
  std::vector<BYTE> rows(BOOT_LOGO_ROW_BYTES * BOOT_LOGO_HEIGHT);
  if (!DecodeSdLogo(file.data(), static_cast<DWORD>(file.size()), rows.data())) return FALSE;

  // The number is recorded only for a picture the device took, and under the store's lock, so
  // that a logo written from a screen meanwhile cannot leave the two disagreeing.
  CBootLogoLock lock;
  if (!WriteLogoOverBackground(rows.data(), FALSE)) return FALSE;
  g_nLogoIndex = BOOT_LOGO_SD;
  SaveIniInt("setting", "logo", BOOT_LOGO_SD, CONFIG_INI_PATH);
  return TRUE;
}

DWORD WINAPI CHomeDlg::SdCardThreadProc(LPVOID pParam) {
  CHomeDlg* pHome = static_cast<CHomeDlg*>(pParam);
  // The stop event comes first: teardown wins over a card event that arrives at the same time.
  const HANDLE ahWait[2] = {pHome->m_hSdStop, pHome->m_hSdEvent};
  while (WaitForMultipleObjects(2, ahWait, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    const DWORD dwData = GetEventData(pHome->m_hSdEvent);
    EventModify(pHome->m_hSdEvent, EVENT_RESET);
    if (dwData & SD_CARD_PLUGIN) {
      NKDbgPrintfW(u"[SDHC] ]SD_CARD_PLUGIN_EVENT\r\n");
      ::PostMessageW(HWND_BROADCAST, WM_USER_SDCARD_IN, 0, 0);
      if (!WaitForCardToSettle(pHome->m_hSdStop)) break;
      pHome->ImportLogoFromSd();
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

void CHomeDlg::StartSdCardWatcher() {
  if (m_hSdThread) return;
  m_hSdEvent = CreateEventW(nullptr, TRUE, FALSE, kSdCardEventName);
  m_hSdStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_hSdEvent && m_hSdStop) m_hSdThread = CreateThread(nullptr, 0, SdCardThreadProc, this, 0, nullptr);
  if (!m_hSdThread) StopSdCardWatcher();
}

void CHomeDlg::StopSdCardWatcher() {
  if (m_hSdThread) {
    SetEvent(m_hSdStop);
    WaitForSingleObject(m_hSdThread, INFINITE);
    CloseHandle(m_hSdThread);
    m_hSdThread = nullptr;
  }
  for (HANDLE* pHandle : {&m_hSdStop, &m_hSdEvent}) {
    if (*pHandle) CloseHandle(*pHandle);
    *pHandle = nullptr;
  }
}
