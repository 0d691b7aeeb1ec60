/*
 * Load picks the load method for a list type, and ReportLoad passes the outcome to the list's
 * manager and the main window.
 */
#include "bt/include/GPBLoader.h"

#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/GPBMgr.h"

uint32_t GPBLoader::Load(E_PB_TYPE eList) {
  switch (eList) {
    case E_PB_CONTACT: return LoadContact();
    case E_PB_RECEIVED: return LoadReceived();
    case E_PB_DIALED: return LoadDialed();
    case E_PB_MISSED: return LoadMissed();
    case E_PB_ALL_HISTORY: return LoadAllHistory();
    default: return 1;
  }
}

// Works on m_eType, so the type must be set first. The message is posted after the state is set,
// with wParam 1 for a failure and the list type in lParam.
void GPBLoader::ReportLoad(uint32_t u4State, UINT message) {
  GPBMgrCommon* pMgr = GPBMgrContext::GetMGRCommon(m_eType);
  if (!pMgr) return;
  pMgr->SetState(u4State);
  if (!message || (u4State != PB_STATE_LOAD_FAILED && u4State != PB_STATE_LOADED)) return;
  if (!g_pBtAppPacket) return;
  PostMessageW(g_pBtAppPacket->m_hMainWnd, message, u4State == PB_STATE_LOAD_FAILED ? 1 : 0, m_eType);
}
