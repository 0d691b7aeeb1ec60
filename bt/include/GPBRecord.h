// One entry of a phone-book list: a contact or a call, as a set of fields keyed by single bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Field keys; a record's mask is the OR of the keys it holds.
enum : uint32_t {
  PB_FIELD_NAME = 1,
  PB_FIELD_CELL = 2,
  PB_FIELD_HOME = 4,
  PB_FIELD_WORK = 8,
  PB_FIELD_FAX = 16,
  PB_FIELD_EMAIL = 32,
  PB_FIELD_ADDRESS = 64,
  PB_FIELD_POBOX = 128,
  PB_FIELD_CALLTIME = 512,
};

// Units of the fixed value buffers, terminator included.
enum : uint32_t {
  PB_NAME_LEN = 200,
  PB_NUMBER_LEN = 50,
  PB_EMAIL_LEN = 100,
  PB_ADDRESS_LEN = 200,
};

// The value of PB_FIELD_CALLTIME: six terminated strings, 56 bytes.
struct GPBCallTime {
  char16_t szYear[8];
  char16_t szMonth[4];
  char16_t szDay[4];
  char16_t szHour[4];
  char16_t szMinute[4];
  char16_t szSecond[4];
};
static_assert(sizeof(GPBCallTime) == 56);

class GPBRecord {
public:
  GPBRecord() = default;
  virtual ~GPBRecord() = default;
  GPBRecord(const GPBRecord&) = delete;
  GPBRecord& operator=(const GPBRecord&) = delete;

  // Adds a field: 0, or 1 when the key is already present. A text field takes a terminated string
  // and keeps as much of it as its buffer holds; PB_FIELD_CALLTIME takes a GPBCallTime.
  uint32_t AddField(uint32_t u4Key, const void* pvValue);
  // The value of the first field sharing a bit with the key; NULL when the key is absent.
  void* GetField(uint32_t u4Key) const;
  const char16_t* GetText(uint32_t u4Key) const { return static_cast<const char16_t*>(GetField(u4Key)); }

  uint32_t GetFieldMask() const { return m_u4FieldMask; }
  const char16_t* GetName() const { return m_szName; }
  // The number the list screens show; NULL, empty and over-long numbers leave it unchanged.
  void SetDisplayKey(const char16_t* pszNumber);
  const char16_t* GetDisplayKey() const { return m_szDisplayKey; }

private:
  struct Field {
    uint32_t u4Key;
    std::unique_ptr<char16_t[]> pValue;
  };

  uint32_t m_u4FieldMask = 0;
  char16_t m_szName[PB_NAME_LEN] = {};
  char16_t m_szDisplayKey[PB_NUMBER_LEN] = {};
  std::vector<Field> m_Fields;
};

// Copies text into a buffer of `units`, cut to fit and always terminated. A cut never leaves half
// of a surrogate pair behind.
void PBCopyText(char16_t* pszDst, uint32_t units, std::u16string_view text);
