/*
 * Converts between phone-book records and vCard objects. RecordToCard copies the name, the four
 * numbers and the call time of a record into a card, while CardToRecord makes a new record in a
 * list's manager and fills it from a card. The two are not mirror images: e-mail, address and
 * post-office box are read from a card but not written to one. Both return 0 on success and 1 when
 * there was nothing to convert.
 */
#include "bt/include/GPBCardConvert.h"

#include "bt/include/GPBMgr.h"
#include "bt/include/GPBRecord.h"
#include "bt/include/GVCardObject.h"

namespace {

// A record's call time carries no kind, so the kind comes from the list being written. The
// combined history and the contacts give VCARD_CALL_NONE.
uint32_t CallKindOfList(E_PB_TYPE eType) {
  switch (eType) {
    case E_PB_RECEIVED: return VCARD_CALL_RECEIVED;
    case E_PB_DIALED: return VCARD_CALL_DIALED;
    case E_PB_MISSED: return VCARD_CALL_MISSED;
    default: return VCARD_CALL_NONE;
  }
}

}  // namespace

// Returns 1 for a record with no name, number or call time, so the caller can tell that the card
// got nothing. pCard is used unchecked and must not be null.
uint32_t RecordToCard(E_PB_TYPE eType, const GPBRecord* pRecord, GVCardObject* pCard) {
  if (!pRecord) return 1;
  bool bSet = false;

  if (const char16_t* pszName = pRecord->GetText(PB_FIELD_NAME)) {
    GVCardName name;
    // The whole name goes in as the given part. CardToRecord joins given and family, so with an
    // empty family part the name comes back unchanged.
    name.aszPart[GVCardName::GIVEN] = pszName;
    pCard->SetN(name);
    bSet = true;
  }

  GVCardTel tel;
  bool bTel = false;
  // The pointers lead into tel, so the loop fills it in place and tel has to outlive the table.
  const std::pair<uint32_t, std::u16string*> numbers[] = {{PB_FIELD_CELL, &tel.szCell},
                                                          {PB_FIELD_HOME, &tel.szHome},
                                                          {PB_FIELD_WORK, &tel.szWork},
                                                          {PB_FIELD_FAX, &tel.szFax}};
  for (const auto& [u4Key, pszPart] : numbers) {
    if (const char16_t* psz = pRecord->GetText(u4Key)) {
      *pszPart = psz;
      bTel = true;
    }
  }
  if (bTel) {
    pCard->SetTel(tel);
    bSet = true;
  }

  if (const auto* pTime = static_cast<const GPBCallTime*>(pRecord->GetField(PB_FIELD_CALLTIME))) {
    GVCardCallTime callTime;
    callTime.u4Kind = CallKindOfList(eType);
    callTime.aszPart[GVCardCallTime::YEAR] = pTime->szYear;
    callTime.aszPart[GVCardCallTime::MONTH] = pTime->szMonth;
    callTime.aszPart[GVCardCallTime::DAY] = pTime->szDay;
    callTime.aszPart[GVCardCallTime::HOUR] = pTime->szHour;
    callTime.aszPart[GVCardCallTime::MINUTE] = pTime->szMinute;
    callTime.aszPart[GVCardCallTime::SECOND] = pTime->szSecond;
    pCard->SetCallTime(callTime);
    bSet = true;
  }
  return bSet ? 0 : 1;
}

// The checks come before NewRecord, so a null or empty card adds no record to the list.
uint32_t CardToRecord(GPBMgrCommon* pMgr, const GVCardObject* pCard) {
  if (!pCard || pCard->GetMask() == 0 || !pMgr) return 1;
  GPBRecord* pRecord = pMgr->NewRecord(0);
  if (!pRecord) return 1;

  if (const GVCardName* pN = pCard->GetN()) {
    const std::u16string& given = pN->aszPart[GVCardName::GIVEN];
    const std::u16string& family = pN->aszPart[GVCardName::FAMILY];
    // Joined without a separator: given "An" and family "Li" become "AnLi".
    if (!given.empty() || !family.empty()) pRecord->AddField(PB_FIELD_NAME, (given + family).c_str());
  }

  if (const GVCardTel* pTel = pCard->GetTel()) {
    // Added cell first and work last: the shown number is the last one set.
    const std::pair<uint32_t, const std::u16string*> numbers[] = {{PB_FIELD_CELL, &pTel->szCell},
                                                                  {PB_FIELD_FAX, &pTel->szFax},
                                                                  {PB_FIELD_HOME, &pTel->szHome},
                                                                  {PB_FIELD_WORK, &pTel->szWork}};
    for (const auto& [u4Key, pszNumber] : numbers) {
      // An empty number must not replace the shown one. With cell 100, no fax and home 200, the
      // display key is set to 100 and then to 200.
      if (pszNumber->empty()) continue;
      pRecord->AddField(u4Key, pszNumber->c_str());
      pRecord->SetDisplayKey(pszNumber->c_str());
    }
  }

  if (const std::u16string* pszEmail = pCard->GetEmail(); pszEmail && !pszEmail->empty()) {
    pRecord->AddField(PB_FIELD_EMAIL, pszEmail->c_str());
  }

  if (const GVCardAddress* pAdr = pCard->GetAdr()) {
    std::u16string address = pAdr->aszPart[GVCardAddress::COUNTRY] + pAdr->aszPart[GVCardAddress::REGION] +
                             pAdr->aszPart[GVCardAddress::LOCALITY] + pAdr->aszPart[GVCardAddress::STREET];
    if (!address.empty()) pRecord->AddField(PB_FIELD_ADDRESS, address.c_str());
    const std::u16string& poBox = pAdr->aszPart[GVCardAddress::POBOX];
    if (!poBox.empty()) pRecord->AddField(PB_FIELD_POBOX, poBox.c_str());
  }

  if (const GVCardCallTime* pTime = pCard->GetCallTime()) {
    // The kind alone does not count: a card with a call kind but no date or time part adds no call
    // time.
    bool bAny = false;
    for (const auto& sz : pTime->aszPart) bAny = bAny || !sz.empty();
    if (bAny) {
      GPBCallTime value{};
      // Each copy is bounded by the size of its own array, since the card's strings can have any
      // length.
      PBCopyText(value.szYear, std::size(value.szYear), pTime->aszPart[GVCardCallTime::YEAR]);
      PBCopyText(value.szMonth, std::size(value.szMonth), pTime->aszPart[GVCardCallTime::MONTH]);
      PBCopyText(value.szDay, std::size(value.szDay), pTime->aszPart[GVCardCallTime::DAY]);
      PBCopyText(value.szHour, std::size(value.szHour), pTime->aszPart[GVCardCallTime::HOUR]);
      PBCopyText(value.szMinute, std::size(value.szMinute), pTime->aszPart[GVCardCallTime::MINUTE]);
      PBCopyText(value.szSecond, std::size(value.szSecond), pTime->aszPart[GVCardCallTime::SECOND]);
      pRecord->AddField(PB_FIELD_CALLTIME, &value);
    }
  }
  return 0;
}
