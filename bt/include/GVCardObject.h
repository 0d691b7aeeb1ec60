// A parsed vCard: the properties the phone book keeps. The reader fills it from text, the writer
// turns it into text, and the record conversions move it to and from GPBRecord.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Presence bits of the groups.
enum : uint32_t {
  VCARD_HAS_N = 4,
  VCARD_HAS_TEL = 8,
  VCARD_HAS_ADR = 16,
  VCARD_HAS_EMAIL = 32,
  VCARD_HAS_CALLTIME = 64,
};

// Kinds of a call time, as the TYPE words of X-IRMC-CALL-DATETIME give them.
enum : uint32_t {
  VCARD_CALL_MISSED = 7,
  VCARD_CALL_RECEIVED = 8,
  VCARD_CALL_DIALED = 9,
  VCARD_CALL_NONE = 10,
};

struct GVCardName {
  enum { FAMILY, GIVEN, MIDDLE, PREFIX, SUFFIX, PARTS };
  std::u16string aszPart[PARTS];
};

struct GVCardTel {
  std::u16string szHome, szWork, szCell, szFax;
};

struct GVCardAddress {
  enum { POBOX, EXTENDED, STREET, LOCALITY, REGION, POSTAL_CODE, COUNTRY, PARTS };
  std::u16string aszPart[PARTS];
};

struct GVCardCallTime {
  enum { YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, PARTS };
  uint32_t u4Kind = VCARD_CALL_NONE;
  std::u16string aszPart[PARTS];
};

// One property as the reader found it: its id, parameters and raw value text.
struct GVCardParam {
  uint32_t u4Id = 0xFFFFFFFF;  // not in the property table
  uint32_t u4Encoding = 1;     // 7BIT
  uint32_t u4Type = 10;        // none given
  uint32_t u4Charset = 1;      // US-ASCII
  std::string_view value;
};

class GVCardObject {
public:
  GVCardObject() = default;
  virtual ~GVCardObject() = default;

  // Keeps N, TEL, ADR, EMAIL and the call time; other properties carry nothing.
  void AddProperty(const GVCardParam& param);

  // Each group, or NULL when its presence bit is not set.
  const GVCardName* GetN() const { return Has(VCARD_HAS_N) ? &m_N : nullptr; }
  const GVCardTel* GetTel() const { return Has(VCARD_HAS_TEL) ? &m_Tel : nullptr; }
  const GVCardAddress* GetAdr() const { return Has(VCARD_HAS_ADR) ? &m_Adr : nullptr; }
  const std::u16string* GetEmail() const { return Has(VCARD_HAS_EMAIL) ? &m_szEmail : nullptr; }
  const GVCardCallTime* GetCallTime() const { return Has(VCARD_HAS_CALLTIME) ? &m_CallTime : nullptr; }

  void SetN(const GVCardName& n);
  void SetTel(const GVCardTel& tel);
  void SetCallTime(const GVCardCallTime& callTime);

  void Clear();
  uint32_t GetMask() const { return m_u4Mask; }

private:
  bool Has(uint32_t u4Bit) const { return (m_u4Mask & u4Bit) != 0; }

  GVCardName m_N;
  GVCardTel m_Tel;
  GVCardAddress m_Adr;
  std::u16string m_szEmail;
  GVCardCallTime m_CallTime;
  uint32_t m_u4Mask = 0;
};
