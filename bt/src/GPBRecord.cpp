#include "bt/include/GPBRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Units of a key's value buffer; 0 for a key that carries no value.
uint32_t ValueUnits(uint32_t u4Key) {
  switch (u4Key) {
    case PB_FIELD_NAME:
    case PB_FIELD_ADDRESS:
    case PB_FIELD_POBOX: return PB_NAME_LEN;
    case PB_FIELD_CELL:
    case PB_FIELD_HOME:
    case PB_FIELD_WORK:
    case PB_FIELD_FAX: return PB_NUMBER_LEN;
    case PB_FIELD_EMAIL: return PB_EMAIL_LEN;
    case PB_FIELD_CALLTIME: return sizeof(GPBCallTime) / sizeof(char16_t);
    default: return 0;
  }
}

// The caller's text up to its terminator, looked at no further than a buffer of `units` can keep.
std::u16string_view BoundedText(const char16_t* psz, uint32_t units) {
  uint32_t n = 0;
  while (n < units && psz[n] != 0) ++n;
  return {psz, n};
}

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }

}  // namespace

void PBCopyText(char16_t* pszDst, uint32_t units, std::u16string_view text) {
  if (units == 0) return;
  size_t n = std::min<size_t>(text.size(), units - 1);
  if (n < text.size() && n > 0 && IsHighSurrogate(text[n - 1])) --n;
  std::copy_n(text.data(), n, pszDst);
  pszDst[n] = 0;
}

uint32_t GPBRecord::AddField(uint32_t u4Key, const void* pvValue) {
  if (m_u4FieldMask & u4Key) return 1;
  m_u4FieldMask |= u4Key;
  Field field{u4Key, nullptr};
  if (uint32_t units = ValueUnits(u4Key)) {
    field.pValue = std::make_unique<char16_t[]>(units);
    if (u4Key == PB_FIELD_CALLTIME) {
      // Each part is terminated within its own slot, whatever the caller's record holds.
      auto* pTime = reinterpret_cast<GPBCallTime*>(field.pValue.get());
      std::memcpy(pTime, pvValue, sizeof(GPBCallTime));
      pTime->szYear[7] = pTime->szMonth[3] = pTime->szDay[3] = 0;
      pTime->szHour[3] = pTime->szMinute[3] = pTime->szSecond[3] = 0;
    } else {
      // Callers hold strings of any length; only the string is read, never a whole buffer.
      auto* psz = static_cast<const char16_t*>(pvValue);
      PBCopyText(field.pValue.get(), units, BoundedText(psz, units));
      if (u4Key == PB_FIELD_NAME) PBCopyText(m_szName, PB_NAME_LEN, field.pValue.get());
    }
  }
  m_Fields.push_back(std::move(field));
  return 0;
}

void* GPBRecord::GetField(uint32_t u4Key) const {
  if (!(m_u4FieldMask & u4Key)) return nullptr;
  for (const Field& field : m_Fields) {
    if (field.u4Key & u4Key) return field.pValue.get();
  }
  return nullptr;
}

void GPBRecord::SetDisplayKey(const char16_t* pszNumber) {
  if (!pszNumber) return;
  std::u16string_view number = BoundedText(pszNumber, PB_NUMBER_LEN);
  if (number.empty() || number.size() >= PB_NUMBER_LEN) return;
  PBCopyText(m_szDisplayKey, PB_NUMBER_LEN, number);
}
