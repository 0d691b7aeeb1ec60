#include "bt/include/GPBBootLoader.h"

#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/PBGlobals.h"
#include "bt/include/PBLocalFiles.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// One PBMGR_GetRecord hands out at most this many records; a longer gap is fetched in parts.
constexpr uint32_t kFetchSlots = 500;

BtCommand& Stack() { return g_pBtAppPacket->GetCommand(); }

bool IsNamedKind(uint32_t u4Kind) {
  return u4Kind <= 2 || (u4Kind >= 4 && u4Kind <= 4096 && (u4Kind & (u4Kind - 1)) == 0);
}

// The list a records indication is about, by the first of its bits in this order.
E_PB_TYPE TypeOfMask(uint32_t u4Mask, E_PB_TYPE ePrevious) {
  if (u4Mask & PBMGR_LIST_CONTACTS) return E_PB_CONTACT;
  if (u4Mask & PBMGR_LIST_RECEIVED) return E_PB_RECEIVED;
  if (u4Mask & PBMGR_LIST_MISSED) return E_PB_MISSED;
  if (u4Mask & PBMGR_LIST_DIALED) return E_PB_DIALED;
  if (u4Mask & PBMGR_LIST_ALL_HISTORY) return E_PB_ALL_HISTORY;
  return ePrevious;
}

// The call list that a record of the combined history belongs to; NULL for another kind.
GPBMgrCommon* HistoryListOf(uint32_t u4HistoryType) {
  switch (u4HistoryType) {
    case PBMGR_HISTORY_RECEIVED: return GPBMgrContext::GetAccepedMgr();
    case PBMGR_HISTORY_MISSED: return GPBMgrContext::GetMissedMgr();
    case PBMGR_HISTORY_DIALED: return GPBMgrContext::GetDialoutMgr();
    default: return nullptr;
  }
}

void SaveList(GVCardWriter& writer, E_PB_TYPE eList) {
  if (GPBMgrCommon* pMgr = GPBMgrContext::GetMGRCommon(eList)) PBWriteLocalList(writer, eList, *pMgr);
}

}  // namespace

uint32_t GPBBootLoader::StartDownload(uint32_t u4ListMask, uint32_t u4DefaultStep) {
  OutputDebugStringW(u"\n[App] Entry LoadContact() \n");
  const uint32_t u4Step = g_BtSettings.u4Step ? g_BtSettings.u4Step : u4DefaultStep;
  if (u4ListMask == PBMGR_LIST_ALL_HISTORY) {
    for (uint32_t u4List : {PBMGR_LIST_RECEIVED, PBMGR_LIST_MISSED, PBMGR_LIST_DIALED})
      Stack().PBMGR_SetDownloadMaxCnt(u4List, 10);
  }
  Stack().PBMGR_SetIndStep(u4Step);
  if (u4ListMask == PBMGR_LIST_CONTACTS) {
    WCHAR szTrace[128];
    wsprintfW(szTrace, u"---------------------------BtAppPacket::GetCommand()->PBMGRSetIndStep(u4Step);:%d\r\n",
              static_cast<int>(u4Step));
    OutputDebugStringW(szTrace);
  }
  Stack().PBMGR_StartDownload(u4ListMask);
  return 0;
}

uint32_t GPBBootLoader::LoadContact() { return StartDownload(PBMGR_LIST_CONTACTS, 10); }
uint32_t GPBBootLoader::LoadReceived() { return StartDownload(PBMGR_LIST_RECEIVED, 1); }
uint32_t GPBBootLoader::LoadDialed() { return StartDownload(PBMGR_LIST_DIALED, 1); }
uint32_t GPBBootLoader::LoadMissed() { return StartDownload(PBMGR_LIST_MISSED, 1); }
uint32_t GPBBootLoader::LoadAllHistory() { return StartDownload(PBMGR_LIST_ALL_HISTORY, 1); }

uint32_t GPBBootLoader::SaveContactsToLocal() {
  GPBMgrCommon* pMgr = GPBMgrContext::GetContactMgr();
  if (!pMgr) return 1;
  if (!pMgr->IsChanged()) return 0;
  return PBWriteLocalList(m_Writer, E_PB_CONTACT, *pMgr) == GKAL_OK ? 0 : 1;
}

uint32_t GPBBootLoader::SaveListsByMask(const PbmgrEventRecord& event) {
  const uint32_t u4Mask = event.u4ListMask;
  if (u4Mask & PBMGR_LIST_ALL_HISTORY) {
    for (E_PB_TYPE eList : {E_PB_MISSED, E_PB_RECEIVED, E_PB_DIALED}) SaveList(m_Writer, eList);
  }
  if (u4Mask & PBMGR_LIST_RECEIVED) SaveList(m_Writer, E_PB_RECEIVED);
  if (u4Mask & PBMGR_LIST_MISSED) SaveList(m_Writer, E_PB_MISSED);
  if (u4Mask & PBMGR_LIST_DIALED) SaveList(m_Writer, E_PB_DIALED);
  if (u4Mask & PBMGR_LIST_CONTACTS) SaveList(m_Writer, E_PB_CONTACT);
  return 0;
}

uint32_t GPBBootLoader::FetchRecords(const PbmgrEventRecord& event) {
  SetType(TypeOfMask(event.u4ListMask, GetType()));
  if (GetType() != E_PB_ALL_HISTORY) SetSubType(GetType());
  GPBMgrCommon* pTarget = GPBMgrContext::GetMGRCommon(GetType());
  if (!pTarget) return 1;
  const bool fgAllHistory = GetType() == E_PB_ALL_HISTORY;
  const bool fgContacts = GetType() == E_PB_CONTACT;

  // The records the list holds from this download: the contacts read from the local files came
  // first and are not the stack's. A list holding fewer than those was emptied since: none of its
  // records are theirs any more. Nothing to fetch when the stack holds no more than the list.
  uint32_t u4Have = pTarget->GetCount();
  if (fgContacts && g_nLocalContacts > u4Have) g_nLocalContacts = 0;
  if (fgContacts) u4Have -= g_nLocalContacts;
  if (event.u4Count <= u4Have) return 0;

  // The index numbers a list's cards in 16 bits: a list holds no more than that, so that all it
  // holds is stored and read back. The phone's records beyond are not fetched.
  uint32_t u4Left = event.u4Count - u4Have;
  const uint32_t u4Room = VCT_MAX_ENTRIES - std::min(pTarget->GetCount(), uint32_t{VCT_MAX_ENTRIES});
  const bool fgFull = !fgAllHistory && u4Left > u4Room;
  if (fgFull) u4Left = u4Room;

  std::unique_ptr<PbmgrRecord*[]> apRecords(new (std::nothrow) PbmgrRecord*[kFetchSlots]);
  if (!apRecords) return 1;
  uint32_t u4First = u4Have + 1;
  while (u4Left > 0) {
    const uint32_t u4Count = std::min(kFetchSlots, u4Left);
    std::fill_n(apRecords.get(), kFetchSlots, nullptr);
    Stack().PBMGR_GetRecord(event.u4ListMask, u4First, u4Count, apRecords.get());
    for (uint32_t i = 0; i < u4Count; ++i) {
      // An empty slot: the stack holds nothing from here on; a later indication brings it.
      const PbmgrRecord* pStackRecord = apRecords[i];
      if (!pStackRecord) return 0;
      GPBMgrCommon* pList = fgAllHistory ? HistoryListOf(pStackRecord->u4HistoryType) : pTarget;
      if (!pList) continue;
      if (pList->GetCount() >= VCT_MAX_ENTRIES) {
        StopWithListFull(event.u4ListMask);
        return 0;
      }
      GPBRecord* pRecord = pList->NewRecord(0);
      if (!pRecord) return 1;
      FillRecordFromStack(*pRecord, *pStackRecord);
      SendMessageW(HWND_BROADCAST, WM_BT_PBRECORDS, fgContacts ? 0 : 1, 0);
    }
    u4First += u4Count;
    u4Left -= u4Count;
  }
  if (fgFull) StopWithListFull(event.u4ListMask);
  return 0;
}

void GPBBootLoader::StopWithListFull(uint32_t u4ListMask) {
  // Once: the indications already on their way find the list full as well.
  if (m_u4FullMask & u4ListMask) return;
  WCHAR szTrace[96];
  wsprintfW(szTrace, u"[App] Phone book list %u full at %u records: download stopped\r\n", u4ListMask,
            static_cast<unsigned>(VCT_MAX_ENTRIES));
  OutputDebugStringW(szTrace);
  m_u4FullMask |= u4ListMask;
  // Told whether or not the stack still counts itself downloading: its end may be on its way to
  // us while its last records wait here unfetched, and they are refused all the same.
  Stack().PBMGR_StopDownload();
}

bool GPBBootLoader::TakeListFull(uint32_t u4ListMask) {
  const bool fgFull = (m_u4FullMask & u4ListMask) != 0;
  m_u4FullMask &= ~u4ListMask;
  return fgFull;
}

void FillRecordFromStack(GPBRecord& record, const PbmgrRecord& stackRecord) {
  const char16_t* pszName = stackRecord.pszName;
  if (pszName && pszName[0] && IsNamedKind(stackRecord.u4NameKind)) {
    const char16_t* pszTrimmed = pszName;
    while (*pszTrimmed == u' ') ++pszTrimmed;
    // A name of blanks only is kept as it came.
    record.AddField(PB_FIELD_NAME, *pszTrimmed ? pszTrimmed : pszName);
  }
  const char16_t* pszNumber = stackRecord.pszNumber;
  if (pszNumber && pszNumber[0]) {
    record.AddField(PB_FIELD_CELL, pszNumber);
    // The number as the record keeps it: one too long for the list is shown cut as well.
    record.SetDisplayKey(record.GetText(PB_FIELD_CELL));
  }
}

void ContinueContactsDownload() {
  if (!g_pBtAppPacket) return;
  g_nLocalContacts = 0;
  BtCommand& stack = g_pBtAppPacket->GetCommand();
  stack.PBMGR_SetIndStep(1);
  stack.PBMGR_ContinueDownload(PBMGR_LIST_CONTACTS);
}

void StopPhoneBookDownload() {
  if (g_pBtAppPacket && g_pBtAppPacket->GetCommand().PBMGR_IsInDownloading() == 1)
    g_pBtAppPacket->GetCommand().PBMGR_StopDownload();
}
