/*
 * Shows the received, dialed and missed lists as one, in that order, without records of its own.
 * Counting, lookup and removal go through to the three managers.
 */
#include "bt/include/GPBMgr.h"

// The managers are fetched once, here. If one is null, GetCount gives 0 and GetAt gives null.
GPBMgrAllHistory::GPBMgrAllHistory()
    : GPBMgrCommon(E_PB_ALL_HISTORY),
      m_pAcceped(GPBMgrContext::GetAccepedMgr()),
      m_pDialout(GPBMgrContext::GetDialoutMgr()),
      m_pMissed(GPBMgrContext::GetMissedMgr()) {}

void GPBMgrAllHistory::SetState(uint32_t u4State) {
  GPBMgrCommon::SetState(u4State);  // leaves its own state lock before it reaches the three
  // Only the loaded state is passed on; a failure stays with the combined list.
  if (u4State != PB_STATE_LOADED) return;
  for (GPBMgrCommon* pMgr : {m_pAcceped, m_pDialout, m_pMissed}) {
    if (pMgr) pMgr->SetState(PB_STATE_LOADED);
  }
}

uint32_t GPBMgrAllHistory::GetCount() {
  if (!m_pAcceped || !m_pDialout || !m_pMissed) return 0;
  return m_pAcceped->GetCount() + m_pDialout->GetCount() + m_pMissed->GetCount();
}

GPBRecord* GPBMgrAllHistory::GetAt(int32_t i4Index) {
  if (!m_pAcceped || !m_pDialout || !m_pMissed || i4Index < 0) return nullptr;
  // Signed 64-bit sums cannot overflow here. With 3 received, 2 dialed and 4 missed, index 4 is
  // dialed 1, index 5 is missed 0 and index 9 is past the end.
  int64_t r = m_pAcceped->GetCount(), d = m_pDialout->GetCount(), m = m_pMissed->GetCount();
  int64_t index = i4Index;
  if (index >= r + d + m) return nullptr;
  if (index < r) return m_pAcceped->GetAt(i4Index);
  if (index >= r + d) return m_pMissed->GetAt(static_cast<int32_t>(index - r - d));
  return m_pDialout->GetAt(static_cast<int32_t>(index - r));
}

GPBRecord* GPBMgrAllHistory::FindByNumber(const char16_t* pszNumber) {
  // Fewer than four characters match nothing.
  if (!pszNumber || std::u16string_view(pszNumber).size() < 4) return nullptr;
  for (GPBMgrCommon* pMgr : {m_pAcceped, m_pDialout, m_pMissed}) {
    if (!pMgr) continue;
    if (GPBRecord* pRecord = pMgr->FindByNumber(pszNumber)) return pRecord;
  }
  return nullptr;
}

uint32_t GPBMgrAllHistory::RemoveAll() {
  for (GPBMgrCommon* pMgr : {m_pAcceped, m_pDialout, m_pMissed}) {
    if (pMgr) pMgr->RemoveAll();
  }
  return 0;
}

uint32_t GPBMgrAllHistory::SetCurSel(int32_t i4Index) {
  // Own list lock first, then the three lists' locks inside GetCount: the only order taken.
  PB_LOCK(m_rPBListCS);
  // -1 is accepted even for an empty list, where 0 is refused. The casts keep the comparison
  // signed, as -1 would otherwise turn into a huge unsigned value.
  if (i4Index < -1 || static_cast<int64_t>(i4Index) >= static_cast<int64_t>(GetCount())) return 1;
  m_i4CurSel = i4Index;
  return 0;
}
