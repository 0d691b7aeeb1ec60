/*
 * Reads a text of consecutive vCards and passes each finished card to the phone book through
 * CardToRecord. Parse matches the BEGIN line, then calls ReadProperty until END:VCARD; name,
 * parameters and value are consumed in that order, because the encoding found in the parameters
 * decides where the value ends. The methods share the cursor m_pPos and report through m_u4State,
 * where STATE_TEXT_END means the text stopped or broke off inside a card.
 */
#include "bt/include/GVCardParser.h"

#include "Src/PAL/Win/include/GKal.h"
#include "bt/include/GPBCardConvert.h"

#include <algorithm>
#include <cstring>

namespace {

// Lies outside the table's values, so an unlisted property can be skipped without ending the card.
constexpr uint32_t kUnknownProperty = 0xFFFFFFFF;
constexpr uint32_t kPropertyEnd = 0x20000;

struct Word {
  const char* psz;
  uint32_t u4Value;
};

constexpr Word kProperties[] = {
    {"VERSION", 1},
    {"FN", 2},
    {"N", 4},
    {"TEL", 8},
    {"ADR", 0x10},
    {"REV", 0x80},
    {"NOTE", 0x200},
    {"EMAIL", 0x20},
    {"X-IRMC-CALL-DATETIME", 0x40},
    {"END", kPropertyEnd},
};
// A name longer than every property name can match none of them.
constexpr size_t kLongestPropertyName = 20;

// The parameter tables, searched in this order; a part sets the first field whose table holds a
// word contained in it.
constexpr Word kEncodings[] = {{"7BIT", 1}, {"8BIT", 2}, {"QUOTED-PRINTABLE", 3}, {"BASE64", 4}, {"UCS2", 5}};
// Codes 1 to 6 choose the phone number field in GVCardObject; 7 to 9 become the kind of a call
// time.
constexpr Word kTypes[] = {{"HOME", 1},   {"WORK", 2},     {"FAX", 4},   {"CELL", 6},
                           {"MISSED", 7}, {"RECEIVED", 8}, {"DIALED", 9}};
constexpr Word kCharsets[] = {{"US-ASCII", 1}, {"UTF-8", 2}};

// Must equal the codes of the same encodings in kEncodings, since FindValueEnd compares against
// them.
enum { ENC_QUOTED_PRINTABLE = 3, ENC_BASE64 = 4 };

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

template <size_t N>
const Word* FindContained(std::string_view part, const Word (&table)[N]) {
  for (const Word& word : table) {
    if (part.find(word.psz) != std::string_view::npos) return &word;
  }
  return nullptr;
}

// Matching by containment accepts both "CELL" and "TYPE=CELL". A later part overwrites the same
// field: for "WORK;FAX" the type becomes 2, then 4. The part must already be in upper case, which
// ReadParams sees to.
void ClassifyParam(std::string_view part, GVCardParam& param) {
  if (const Word* pWord = FindContained(part, kEncodings)) {
    param.u4Encoding = pWord->u4Value;
  } else if (const Word* pWord = FindContained(part, kTypes)) {
    param.u4Type = pWord->u4Value;
  } else if (const Word* pWord = FindContained(part, kCharsets)) {
    param.u4Charset = pWord->u4Value;
  }
}

// The first CR LF in [p, end), or NULL.
const char* FindCrLf(const char* p, const char* pEnd) {
  for (; pEnd - p >= 2; ++p) {
    // The last byte is left out of the search so that p[1] can always be read.
    p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(pEnd - p - 1)));
    if (!p) return nullptr;
    if (p[1] == '\n') return p;
  }
  return nullptr;
}

}  // namespace

GVCardParser::GVCardParser() { GInitKal(nullptr); }

uint32_t GVCardParser::Parse(const char* pText, uint32_t u4Length, GPBMgrCommon* pMgr) {
  if (!pText) u4Length = 0;
  m_pPos = pText;
  m_pEnd = pText + u4Length;
  GVCardObject card;
  while (m_pPos < m_pEnd) {
    const char* pCardStart = m_pPos;
    if (!MatchBegin()) return VCARD_ERR_NO_BEGIN;
    card.Clear();
    while (m_u4State != STATE_CARD_END) {
      ReadProperty(card);
      if (m_u4State == STATE_TEXT_END) {
        // Puts the cursor back at the start of the unfinished card. Cards completed before it have
        // already been handed over.
        m_pPos = pCardStart;
        return VCARD_ERR_TRUNCATED;
      }
    }
    CardToRecord(pMgr, &card);
  }
  return 0;
}

// Spaces and CR LF pairs are skipped even between the letters, which also absorbs blank lines
// between cards. The cursor moves only on success.
bool GVCardParser::MatchBegin() {
  static constexpr std::string_view kBegin = "BEGIN:VCARD";
  const char* p = m_pPos;
  for (size_t k = 0; k < kBegin.size();) {
    if (p >= m_pEnd) return false;
    if (*p == kBegin[k]) {
      ++p;
      ++k;
    } else if (*p == ' ') {
      ++p;
    } else if (*p == '\r' && m_pEnd - p >= 2 && p[1] == '\n') {
      p += 2;
    } else {
      return false;
    }
  }
  // Whatever follows the word on its line is ignored, but the line has to be ended by CR LF.
  const char* pCrLf = FindCrLf(p, m_pEnd);
  if (!pCrLf) return false;
  m_pPos = pCrLf + 2;
  m_u4State = STATE_NAME;
  return true;
}

void GVCardParser::ReadProperty(GVCardObject& card) {
  GVCardParam param;
  param.u4Id = ReadName();
  if (m_u4State == STATE_PARAMS) ReadParams(param);
  if (m_u4State != STATE_VALUE) return;

  if (param.u4Id == kPropertyEnd) {
    ReadEnd();
    return;
  }
  const char* pNext = nullptr;
  const char* pValueEnd = FindValueEnd(param.u4Encoding, &pNext);
  if (!pValueEnd) {
    m_u4State = STATE_TEXT_END;
    return;
  }
  // The value is a view into the caller's text, not a copy, so that text must outlive the
  // AddProperty call.
  param.value = std::string_view(m_pPos, static_cast<size_t>(pValueEnd - m_pPos));
  m_pPos = pNext;
  m_u4State = STATE_NAME;
  if (param.u4Id != kUnknownProperty) card.AddProperty(param);
}

uint32_t GVCardParser::ReadName() {
  m_scratch.clear();
  bool bTooLong = false;
  for (;;) {
    if (m_pPos >= m_pEnd) {
      m_u4State = STATE_TEXT_END;
      return kUnknownProperty;
    }
    char ch = *m_pPos++;
    if (ch == ';' || ch == ':') {
      m_u4State = ch == ';' ? STATE_PARAMS : STATE_VALUE;
      break;
    }
    if (ch == '\\') {
      if (m_pPos >= m_pEnd) {
        m_u4State = STATE_TEXT_END;
        return kUnknownProperty;
      }
      // An escaped ";" or ":" becomes part of the name instead of ending it.
      ch = *m_pPos++;
    }
    if (m_scratch.size() < kLongestPropertyName) {
      m_scratch.push_back(Upper(ch));
    } else {
      // Reading goes on to the delimiter so that the rest of the property is still consumed.
      bTooLong = true;
    }
  }
  if (bTooLong) return kUnknownProperty;
  for (const Word& word : kProperties) {
    if (m_scratch == word.psz) return word.u4Value;
  }
  return kUnknownProperty;
}

void GVCardParser::ReadParams(GVCardParam& param) {
  m_scratch.clear();
  for (;;) {
    if (m_pPos >= m_pEnd) {
      m_u4State = STATE_TEXT_END;
      return;
    }
    char ch = *m_pPos++;
    if (ch == ':') break;
    if (ch == '\\') {
      if (m_pPos >= m_pEnd) {
        m_u4State = STATE_TEXT_END;
        return;
      }
      ch = *m_pPos++;
    }
    m_scratch.push_back(Upper(ch));
  }
  m_u4State = STATE_VALUE;
  std::string_view params = m_scratch;
  while (!params.empty()) {
    size_t semi = params.find(';');
    ClassifyParam(params.substr(0, semi), param);
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
}

void GVCardParser::ReadEnd() {
  static constexpr std::string_view kVCard = "VCARD";
  size_t left = static_cast<size_t>(m_pEnd - m_pPos);
  if (left < kVCard.size() || std::string_view(m_pPos, kVCard.size()) != kVCard) {
    m_u4State = STATE_TEXT_END;
    return;
  }
  const char* p = m_pPos + kVCard.size();
  // The line break is optional, so a text may end right after "VCARD", but a CR without its LF is
  // rejected.
  if (p < m_pEnd && *p == '\r') {
    if (m_pEnd - p < 2 || p[1] != '\n') {
      m_u4State = STATE_TEXT_END;
      return;
    }
    p += 2;
  }
  m_pPos = p;
  m_u4State = STATE_CARD_END;
}

const char* GVCardParser::FindValueEnd(uint32_t u4Encoding, const char** ppNext) const {
  const char* pValue = m_pPos;
  if (u4Encoding == ENC_BASE64) {
    // The value runs to the start of the line that holds the next property's ":".
    const char* pColon = static_cast<const char*>(std::memchr(pValue, ':', static_cast<size_t>(m_pEnd - pValue)));
    if (!pColon) return nullptr;
    const char* pLineStart = nullptr;
    // Keeps the last line start before the colon. With "AAAA", CR LF, "TEL:" it is offset 6, so
    // the value includes its line break and the next name starts at "TEL".
    for (const char* p = FindCrLf(pValue, pColon); p; p = FindCrLf(p + 2, pColon)) pLineStart = p + 2;
    if (!pLineStart) return nullptr;
    *ppNext = pLineStart;
    return pLineStart;
  }
  // A line break ends the value unless the line is continued: by "=" just before the break in
  // quoted-printable, otherwise by a space opening the next line. Continued breaks stay inside the
  // value.
  for (const char* p = FindCrLf(pValue, m_pEnd); p; p = FindCrLf(p + 2, m_pEnd)) {
    bool bContinues =
        u4Encoding == ENC_QUOTED_PRINTABLE ? (p > pValue && p[-1] == '=') : (m_pEnd - p > 2 && p[2] == ' ');
    if (!bContinues) {
      *ppNext = p + 2;
      return p;
    }
  }
  return nullptr;
}
