// Conversions between phone-book records and parsed vCards.
#pragma once

#include "PBTypes.h"

#include <cstdint>

class GPBMgrCommon;
class GPBRecord;
class GVCardObject;

// Fills `pCard` from a record of list `eType` for the writer: 0 when a group was set, 1 when
// nothing was (or the record is NULL).
uint32_t RecordToCard(E_PB_TYPE eType, const GPBRecord* pRecord, GVCardObject* pCard);

// Adds a record for a parsed card at the tail of `pMgr`: 0, or 1 for a NULL or empty card or
// when no record could be made.
uint32_t CardToRecord(GPBMgrCommon* pMgr, const GVCardObject* pCard);
