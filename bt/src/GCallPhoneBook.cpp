// The call application's side of the phone book: the download's events, and the loads that the
// managers hand to the two loaders.
#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/PBGlobals.h"

namespace {

constexpr uint32_t kHistoryBits = PBMGR_LIST_RECEIVED | PBMGR_LIST_MISSED | PBMGR_LIST_DIALED | PBMGR_LIST_ALL_HISTORY;
constexpr uint32_t kContactBits = 16 | 32 | PBMGR_LIST_CONTACTS;

// The screens hear how a download went only while they work on a list.
void TellStatus(WPARAM wParam, LPARAM lParam) {
  const E_PB_TYPE eType = g_ePBCurType;
  if (eType >= E_PB_ALL_HISTORY && eType <= E_PB_CONTACT) SendMessageW(HWND_BROADCAST, WM_BT_PBSTATUS, wParam, lParam);
}

}  // namespace

void GCallApp::OnPhoneBookEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  // The block of the list events; a stack that gave none names no list, so nothing is saved.
  const auto* pEvent = IsBtBlockMessage(message) ? reinterpret_cast<const PbmgrEventRecord*>(lParam) : nullptr;
  const uint32_t u4Mask = pEvent ? pEvent->u4ListMask : 0;
  // A download stopped because its list was full has all of the phone's list that can be kept:
  // it ends as a whole one does, and the screens say why it holds no more.
  const bool fgFull =
      (message == WM_BT_PB_BREAK_IND || message == WM_BT_PB_DONE_IND) && pEvent && m_BootLoader.TakeListFull(u4Mask);
  switch (fgFull ? WM_BT_PB_DONE_IND : message) {
    case WM_BT_PB_UNSUPPORTED_IND: TellStatus(1, 3); break;
    case WM_BT_PB_BREAK_IND:
      if (!pEvent) {
        g_fgContactsLoaded = 1;
      } else if (u4Mask & kHistoryBits) {
        g_pBtAppPacket->m_fgHistoryToLoad = 1;
      } else if (u4Mask & kContactBits) {
        MarkContactsDownloadInterrupted(1);
      }
      TellStatus(1, 2);
      if (pEvent) m_BootLoader.SaveListsByMask(*pEvent);
      break;
    case WM_BT_PB_DONE_IND:
      if (!pEvent) {
        g_fgContactsLoaded = 1;
      } else if (u4Mask & kHistoryBits) {
        g_fgHistoryLoaded = 1;
        g_pBtAppPacket->m_fgHistoryToLoad = 0;
      } else if (u4Mask & kContactBits) {
        g_fgContactsLoaded = 1;
        MarkContactsDownloadInterrupted(0);
      }
      if (fgFull) {
        TellStatus(1, 4);
      } else {
        TellStatus(0, 0);
      }
      if (pEvent) m_BootLoader.SaveListsByMask(*pEvent);
      break;
    case WM_BT_PB_FAILED_IND:
      if (u4Mask & kHistoryBits) g_pBtAppPacket->m_fgHistoryToLoad = 1;
      TellStatus(1, 1);
      break;
    case WM_BT_PB_RECORDS_IND:
      if (pEvent) m_BootLoader.FetchRecords(*pEvent);
      break;
    case WM_BT_LOCALLOAD_OK:
      if (lParam >= LPARAM{E_PB_ALL_HISTORY} && lParam <= LPARAM{E_PB_MISSED}) g_fgHistoryLoaded = 1;
      if (lParam == LPARAM{E_PB_CONTACT}) g_fgContactsLoaded = 1;
      if (wParam) TellStatus(1, 1);
      break;
    case WM_BT_LOCALLOAD_FAIL:
      if (wParam) TellStatus(1, 1);
      break;
    default: break;
  }
}

// The contacts and the combined history each get a loader of their own for the load; the call
// lists use the application's two.
void GCallApp::LoadList(uint32_t u4LoaderMode, E_PB_TYPE eList) {
  if (u4LoaderMode == PB_LOADER_BOOT) {
    if (eList == E_PB_CONTACT || eList == E_PB_ALL_HISTORY) {
      GPBBootLoader loader;
      loader.Load(eList);
    } else {
      m_BootLoader.Load(eList);
    }
  } else if (u4LoaderMode == PB_LOADER_LOCAL) {
    if (eList == E_PB_ALL_HISTORY) {
      GPBLocalLoader loader;
      loader.Load(eList);
    } else {
      m_LocalLoader.Load(eList);
    }
  }
}
