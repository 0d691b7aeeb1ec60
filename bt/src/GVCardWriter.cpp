#include "bt/include/GVCardWriter.h"

#include "bt/include/GVCardCodec.h"
#include "bt/include/GVCardObject.h"

namespace {

// Text from the phone goes into the file as it came, but never a line break: a number or an
// address holding CR LF would otherwise start lines (and cards) of its own on the next load.
void AppendAnsiLineText(std::u16string_view wide, std::string& text) {
  for (char ch : WideToAnsi(wide)) {
    if (ch != '\r' && ch != '\n') text.push_back(ch);
  }
}

void AppendUcs2Parts(const std::u16string* aszPart, size_t count, std::string& text) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text.push_back(';');
    EncodeUcs2Hex(aszPart[i], text);
  }
}

bool HasLineText(const std::u16string& sz) { return sz.find_first_not_of(u"\r\n") != std::u16string::npos; }

const char* CallTimePrefix(uint32_t u4Kind) {
  switch (u4Kind) {
    case VCARD_CALL_MISSED: return "X-IRMC-CALL-DATETIME;MISSED:";
    case VCARD_CALL_RECEIVED: return "X-IRMC-CALL-DATETIME;RECEIVED:";
    case VCARD_CALL_DIALED: return "X-IRMC-CALL-DATETIME;DIALED:";
    default: return nullptr;
  }
}

}  // namespace

void BuildVCardText(const GVCardObject& card, std::string& text) {
  text.clear();
  text += "BEGIN:VCARD\r\nVERSION:2.1\r\n";

  text += "N;UCS2:";
  if (const GVCardName* pN = card.GetN()) {
    AppendUcs2Parts(pN->aszPart, GVCardName::PARTS, text);
  } else {
    text += ";;;;";
  }
  text += "\r\n";

  bool bNumber = false;
  if (const GVCardTel* pTel = card.GetTel()) {
    const std::pair<const char*, const std::u16string*> numbers[] = {{"TEL;HOME:", &pTel->szHome},
                                                                     {"TEL;WORK:", &pTel->szWork},
                                                                     {"TEL;CELL:", &pTel->szCell},
                                                                     {"TEL;FAX:", &pTel->szFax}};
    for (const auto& [pszPrefix, pszNumber] : numbers) {
      if (!HasLineText(*pszNumber)) continue;
      text += pszPrefix;
      AppendAnsiLineText(*pszNumber, text);
      text += "\r\n";
      bNumber = true;
    }
  }
  if (!bNumber) text += "TEL:\r\n";

  text += "ADR;UCS2:";
  if (const GVCardAddress* pAdr = card.GetAdr()) {
    AppendUcs2Parts(pAdr->aszPart, GVCardAddress::PARTS, text);
  } else {
    text += ";;;;;;";
  }
  text += "\r\n";

  if (const GVCardCallTime* pTime = card.GetCallTime()) {
    if (const char* pszPrefix = CallTimePrefix(pTime->u4Kind)) {
      text += pszPrefix;
      for (size_t i = 0; i < GVCardCallTime::PARTS; ++i) {
        if (i == GVCardCallTime::HOUR) text.push_back('T');
        AppendAnsiLineText(pTime->aszPart[i], text);
      }
      text += "\r\n";
    }
  }

  if (const std::u16string* pszEmail = card.GetEmail(); pszEmail && HasLineText(*pszEmail)) {
    text += "EMAIL:";
    AppendAnsiLineText(*pszEmail, text);
    text += "\r\n";
  }

  text += "END:VCARD\r\n";
}

GVCardWriter::~GVCardWriter() {
  if (m_hFile) GCloseFile(m_hFile);
}

GRESULT GVCardWriter::Open(const char16_t* pszPath, const char16_t* pszIndexPath) {
  if (m_hFile) GCloseFile(m_hFile);
  m_hFile = nullptr;
  m_szIndexPath.assign(pszIndexPath ? pszIndexPath : u"");
  GHANDLE hFile = nullptr;
  GRESULT result = GOpenFile(pszPath, GKAL_ACCESS_READ | GKAL_ACCESS_WRITE | GKAL_CREATE_ALWAYS, &hFile);
  if (result == GKAL_OK) m_hFile = hFile;
  return result;
}

GRESULT GVCardWriter::WriteCard(const GVCardObject* pCard) {
  if (!pCard) return GKAL_ERR_SYSTEM;
  // The index numbers its cards in 16 bits: a card past the last number is not written, or the
  // numbers would wrap and the file hold cards that no reading finds again.
  if (m_u2Seq >= VCT_MAX_ENTRIES) return GKAL_OK;
  BuildVCardText(*pCard, m_Text);
  uint32_t u4Offset = 0;
  uint32_t u4Written = 0;
  if (!m_hFile || GGetFileSize(m_hFile, &u4Offset) != GKAL_OK) return GKAL_OK;
  if (GWriteFile(m_hFile, m_Text.data(), static_cast<uint32_t>(m_Text.size()), &u4Written) != GKAL_OK) return GKAL_OK;
  m_Index.Append({++m_u2Seq, u4Offset, u4Written});
  return GKAL_OK;
}

GRESULT GVCardWriter::Close() {
  bool bDone = false;
  if (m_hFile) {
    // On the medium before its index is: a power cut after the pair is committed keeps the cards.
    const bool bFlushed = GFlushFile(m_hFile) != 0;
    const bool bClosed = GCloseFile(m_hFile) == GKAL_OK;
    m_hFile = nullptr;
    // The index is written even for a list without cards, so that the list loads back as empty.
    bDone = m_Index.Write(m_szIndexPath.empty() ? nullptr : m_szIndexPath.c_str()) == 0 && bFlushed && bClosed;
  }
  m_Index.Clear();
  m_u2Seq = 0;
  return bDone ? GKAL_OK : GKAL_ERR_SYSTEM;
}
