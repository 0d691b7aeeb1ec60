/*
 * Fills the phone-book lists from the local vCard files. Each load sets the type and subtype,
 * reads through LoadFile and then reports the result with ReportLoad. The parser and the index are
 * members, used again for each file the loader reads.
 */
#include "bt/include/GPBLocalLoader.h"

#include <windows.h>
#include "bt/include/BtMessages.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBLocalFiles.h"

namespace {

void Trace(const char16_t* pszFormat, int value) {
  WCHAR szTrace[96];
  wsprintfW(szTrace, pszFormat, value);
  OutputDebugStringW(szTrace);
}

}  // namespace

uint32_t GPBLocalLoader::LoadFile() {
  const E_PB_TYPE eList = GetListType();
  GPBMgrCommon* pMgr = GPBMgrContext::GetMGRCommon(eList);
  if (!pMgr) return 1;
  // A missing file is no failure: the list counts as unchanged and the load is reported as loaded.
  if (PBLocalFileMissing(m_szPath, eList)) {
    pMgr->SetUnchanged();
    return 0;
  }
  const uint32_t u4Start = GGetSysClock();
  OutputDebugStringW(u"\n[App] Begin parsing Local VCF! \n");
  if (PBReadLocalList(m_Parser, m_Index, eList, *pMgr) != 0) return 1;
  OutputDebugStringW(u"\n[App] End parsing Local VCF! \n");
  Trace(u"\n[App] VCard Parser: %d ms \n", static_cast<int>(GGetSysClock() - u4Start));
  Trace(u"\n[App] VCard Parser Belong to PBType:%d \n", static_cast<int>(pMgr->GetType()));
  return 0;
}

uint32_t GPBLocalLoader::LoadOne(E_PB_TYPE eList) {
  SetType(eList);
  SetSubType(eList);
  const uint32_t u4Result = LoadFile();
  ReportLoad(u4Result ? PB_STATE_LOAD_FAILED : PB_STATE_LOADED, u4Result ? WM_BT_LOCALLOAD_FAIL : WM_BT_LOCALLOAD_OK);
  return u4Result;
}

uint32_t GPBLocalLoader::LoadContact() {
  OutputDebugStringW(u"\n[App] Begin Loading Local Contact! \n");
  const uint32_t u4Result = LoadOne(E_PB_CONTACT);
  OutputDebugStringW(u"\n[App] End Loading Local Contact! \n");
  if (u4Result) return 1;
  SendMessageW(HWND_BROADCAST, WM_BT_PBSTATUS, 0, 0);
  OutputDebugStringW(u"------------------------------------VVVVVVVVVVVVVVVVVVVVVVVVV\r\n");
  return 0;
}

uint32_t GPBLocalLoader::LoadReceived() { return LoadOne(E_PB_RECEIVED); }
uint32_t GPBLocalLoader::LoadDialed() { return LoadOne(E_PB_DIALED); }
uint32_t GPBLocalLoader::LoadMissed() { return LoadOne(E_PB_MISSED); }

// The type stays the combined history, so one report covers all three lists, while the subtype
// moves from file to file. The first failure ends the load, and lists read before it keep their
// records: if the missed calls fail, the received and dialed ones are already in their managers.
uint32_t GPBLocalLoader::LoadAllHistory() {
  SetType(E_PB_ALL_HISTORY);
  for (E_PB_TYPE eList : {E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED}) {
    SetSubType(eList);
    if (LoadFile() != 0) {
      ReportLoad(PB_STATE_LOAD_FAILED, WM_BT_LOCALLOAD_FAIL);
      return 1;
    }
  }
  ReportLoad(PB_STATE_LOADED, WM_BT_LOCALLOAD_OK);
  return 0;
}
