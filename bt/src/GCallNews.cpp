#include "bt/include/GCallNews.h"

#include <blueman.h>
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"

namespace {

bool EndsEveryCall(const void* pList) { return pList && static_cast<const CallList*>(pList)->u4Count == 0; }

// Only news of the phone's incoming calls is passed over.
bool OnlyIncomingCalls(const void* pList) {
  if (!pList) return false;
  const auto& list = *static_cast<const CallList*>(pList);
  if (CallCount(list) == 0) return false;
  for (uint32_t i = 0; i < CallCount(list); ++i)
    if (list.aCalls[i].u4Direction != BT_CALL_DIR_INCOMING) return false;
  return true;
}

// A message taken that the window was never told of by the stack (a test or another path handing
// one in directly) leaves the count as it is: the counts only ever err towards acting on news.
void Take(uint32_t& u4Taken, const std::atomic<uint32_t>& u4Posted) {
  if (u4Taken != u4Posted) ++u4Taken;
}

}  // namespace

void GCallNews::Reset() {
  m_u4EndsPosted = 0;
  m_u4RingsPosted = 0;
  m_u4EndsTaken = 0;
  m_u4RingsTaken = 0;
}

void GCallNews::Posting(uint32_t u4Event, const void* pData) {
  if (u4Event == BT_IND_HFP_CALL_STATE && EndsEveryCall(pData)) ++m_u4EndsPosted;
  if (u4Event == BT_IND_HFP_RING) ++m_u4RingsPosted;
}

void GCallNews::NotPosted(uint32_t u4Event, const void* pData) {
  if (u4Event == BT_IND_HFP_CALL_STATE && EndsEveryCall(pData)) --m_u4EndsPosted;
  if (u4Event == BT_IND_HFP_RING) --m_u4RingsPosted;
}

bool GCallNews::Replaced(UINT message, const void* pBlock) {
  const bool fgList = message == BZ_IND_HFP_IND_CALL_STATE_CHANGE;
  const bool fgRing = message == WM_BT_RING_IND;
  // An end is always acted on: it ends whatever the window showed and told.
  if (fgList && EndsEveryCall(pBlock)) Take(m_u4EndsTaken, m_u4EndsPosted);
  if (fgRing) Take(m_u4RingsTaken, m_u4RingsPosted);
  if (fgRing && m_u4RingsTaken != m_u4RingsPosted) return true;
  const bool fgIncomingNews = fgRing || message == WM_BT_CALLER_ID_IND || (fgList && OnlyIncomingCalls(pBlock));
  return fgIncomingNews && m_u4EndsTaken != m_u4EndsPosted;
}
