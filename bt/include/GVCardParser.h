// The vCard reader: scans the 8-bit text of vCard 2.1 cards and adds one record per card to a
// phone-book manager. The text is the phone's own and is never trusted.
#pragma once

#include "GVCardObject.h"

#include <cstdint>
#include <string>

class GPBMgrCommon;

// Results of Parse, in the layer's form.
enum : uint32_t {
  VCARD_ERR_TRUNCATED = 0x80000006,  // the text ended inside a card
  VCARD_ERR_NO_BEGIN = 0x80000009,   // a card does not start with BEGIN:VCARD
};

class GVCardParser {
public:
  GVCardParser();
  virtual ~GVCardParser() = default;

  // Reads every card of `u4Length` bytes of text (no terminator needed) into `pMgr`: 0,
  // VCARD_ERR_NO_BEGIN or VCARD_ERR_TRUNCATED. Cards read before an error stay in the manager.
  uint32_t Parse(const char* pText, uint32_t u4Length, GPBMgrCommon* pMgr);

private:
  enum State : uint32_t {
    STATE_NAME = 0,
    STATE_PARAMS = 1,
    STATE_VALUE = 2,
    STATE_CARD_END = 3,
    STATE_TEXT_END = 4,
  };

  bool MatchBegin();
  void ReadProperty(GVCardObject& card);
  uint32_t ReadName();
  void ReadParams(GVCardParam& param);
  void ReadEnd();
  const char* FindValueEnd(uint32_t u4Encoding, const char** ppNext) const;

  const char* m_pPos = nullptr;
  const char* m_pEnd = nullptr;
  uint32_t m_u4State = STATE_NAME;
  std::string m_scratch;  // name and parameter text of the property being read
};
