/*
 * Fills one card property by property. AddProperty picks the field by the property's number and
 * decodes the value into it, while the setters copy in ready-made structures. Both routes set the
 * field's bit in m_u4Mask, which records that a property was given even when its text is empty.
 * Clear blanks the object for the next card.
 */
#include "bt/include/GVCardObject.h"

#include "bt/include/GVCardCodec.h"

namespace {

enum : uint32_t {
  // u4Id carries these numbers over from the parser's property table, so both lists must agree.
  PROP_N = 4,
  PROP_TEL = 8,
  PROP_ADR = 0x10,
  PROP_EMAIL = 0x20,
  PROP_CALLTIME = 0x40,
};

enum : uint32_t { TYPE_HOME = 1, TYPE_WORK = 2, TYPE_FAX = 4, TYPE_CELL = 6 };

// Splits a structured value at ";" (a backslash takes the next character literally) and decodes
// each part into `aszPart`; parts beyond `count` are dropped.
void DecodeParts(const GVCardParam& param, std::u16string* aszPart, size_t count) {
  std::string part;
  std::string_view value = param.value;
  size_t index = 0;
  // Running i one past the last character lets the end of the value close the final part: "a;b"
  // fills parts 0 and 1. Parts the value does not reach keep their old text.
  for (size_t i = 0; i <= value.size() && index < count; ++i) {
    if (i == value.size() || value[i] == ';') {
      aszPart[index++] = DecodeVCardValue(part, param.u4Encoding, param.u4Charset);
      part.clear();
    } else if (value[i] == '\\') {
      if (i + 1 < value.size()) part.push_back(value[++i]);
    } else {
      part.push_back(value[i]);
    }
  }
}

void AddCallTime(const GVCardParam& param, GVCardCallTime& callTime) {
  // Offsets of year, month, day, hour, minute and second in the two forms of the value.
  static constexpr size_t kExtended[] = {0, 5, 8, 11, 14, 17};  // YYYY-MM-DDTHH:MM:SS
  static constexpr size_t kBasic[] = {0, 4, 6, 9, 11, 13};      // YYYYMMDDTHHMMSS
  std::string_view value = param.value;
  const size_t* pOffsets;
  // The last field ends at 17 + 2 = 19 or 13 + 2 = 15, so these minimums keep every substr in
  // range. A shorter value leaves parts and kind untouched.
  if (value.size() >= 19) {
    pOffsets = kExtended;
  } else if (value.size() >= 15) {
    pOffsets = kBasic;
  } else {
    return;
  }
  for (size_t i = 0; i < GVCardCallTime::PARTS; ++i) {
    size_t len = i == GVCardCallTime::YEAR ? 4 : 2;
    callTime.aszPart[i] = DecodeVCardValue(value.substr(pOffsets[i], len), param.u4Encoding, param.u4Charset);
  }
  callTime.u4Kind = param.u4Type;
}

}  // namespace

void GVCardObject::AddProperty(const GVCardParam& param) {
  switch (param.u4Id) {
    case PROP_N:
      m_u4Mask |= VCARD_HAS_N;
      DecodeParts(param, m_N.aszPart, GVCardName::PARTS);
      break;
    case PROP_ADR:
      m_u4Mask |= VCARD_HAS_ADR;
      DecodeParts(param, m_Adr.aszPart, GVCardAddress::PARTS);
      break;
    case PROP_TEL: {
      // Set even when the kind below is unknown and the number is dropped.
      m_u4Mask |= VCARD_HAS_TEL;
      std::u16string* pszNumber = nullptr;
      switch (param.u4Type) {
        case TYPE_HOME: pszNumber = &m_Tel.szHome; break;
        case TYPE_WORK: pszNumber = &m_Tel.szWork; break;
        case TYPE_CELL: pszNumber = &m_Tel.szCell; break;
        case TYPE_FAX: pszNumber = &m_Tel.szFax; break;
        default: break;  // a number of no known kind is not kept
      }
      if (pszNumber) *pszNumber = DecodeVCardValue(param.value, param.u4Encoding, param.u4Charset);
      break;
    }
    case PROP_EMAIL:
      m_u4Mask |= VCARD_HAS_EMAIL;
      m_szEmail = DecodeVCardValue(param.value, param.u4Encoding, param.u4Charset);
      break;
    case PROP_CALLTIME:
      m_u4Mask |= VCARD_HAS_CALLTIME;
      AddCallTime(param, m_CallTime);
      break;
    default: break;
  }
}

void GVCardObject::SetN(const GVCardName& n) {
  m_N = n;
  m_u4Mask |= VCARD_HAS_N;
}

void GVCardObject::SetTel(const GVCardTel& tel) {
  m_Tel = tel;
  m_u4Mask |= VCARD_HAS_TEL;
}

void GVCardObject::SetCallTime(const GVCardCallTime& callTime) {
  m_CallTime = callTime;
  m_u4Mask |= VCARD_HAS_CALLTIME;
}

void GVCardObject::Clear() {
  // DecodeParts leaves unreached parts alone, so a short name would otherwise inherit parts from
  // the card before.
  for (auto& sz : m_N.aszPart) sz.clear();
  m_Tel.szHome.clear();
  m_Tel.szWork.clear();
  m_Tel.szCell.clear();
  m_Tel.szFax.clear();
  for (auto& sz : m_Adr.aszPart) sz.clear();
  m_szEmail.clear();
  for (auto& sz : m_CallTime.aszPart) sz.clear();
  m_CallTime.u4Kind = VCARD_CALL_NONE;
  m_u4Mask = 0;
}
