/*
 * Turns the vCard lines of one list into cards. Feed holds each property back in m_pending,
 * because the next line may continue it; the first line that does not, or Finish, sends it to
 * Property, which fills m_card. BEGIN:VCARD resets that card and END:VCARD appends it to the
 * caller's vector. Errors come back as text that starts with a line number, and Finish must be
 * called after the last line, or an open card goes unnoticed.
 */
#include "ScenarioCards.h"

#include <blueman.h>
#include "TextWords.h"

namespace btsim {

namespace {

// vCard text values escape ',', ';' and '\' with a backslash and write a line break as \n.
std::string Unescape(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      text += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      text += value[i];
    }
  }
  return text;
}

// The components of a structured value, split at the semicolons that are not escaped.
std::vector<std::string> Components(std::string_view value) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      // Keep the pair whole for Unescape below: 'Doe\;Roe;Jane' splits into 'Doe;Roe' and 'Jane'.
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  for (auto& part : parts) part = std::string(Trim(Unescape(part)));
  return parts;
}

// N is family;given;middle;prefix;suffix; people read it as "prefix given middle family suffix".
std::string StructuredName(std::string_view value) {
  auto parts = Components(value);
  // Pads missing components and drops extra ones, so the indices below are valid: 'Doe;Jane;;Dr'
  // gives 'Dr Jane Doe'.
  parts.resize(5);
  std::string name;
  for (int index : {3, 1, 2, 0, 4}) {
    if (parts[index].empty()) continue;
    if (!name.empty()) name += ' ';
    name += parts[index];
  }
  return name;
}

uint32_t CallKind(const std::vector<std::string>& params) {
  for (const auto& param : params) {
    // Takes 'TYPE=MISSED' and a bare 'MISSED' alike, as only the part after '=' counts.
    const std::string kind = Upper(param.substr(param.find('=') == std::string::npos ? 0 : param.find('=') + 1));
    if (kind == "RECEIVED") return PBMGR_HISTORY_RECEIVED;
    if (kind == "MISSED") return PBMGR_HISTORY_MISSED;
    if (kind == "DIALED") return PBMGR_HISTORY_DIALED;
  }
  return PBMGR_HISTORY_OTHER;
}

}  // namespace

CardReader::CardReader(std::vector<Card>& cards, uint32_t historyType) : m_cards(cards), m_historyType(historyType) {}

std::string CardReader::Feed(std::string_view raw, int lineNumber) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
    if (!m_pending.empty()) {
      // Only the one blank that marks the fold goes; further blanks belong to the value, so
      // 'FN:Jane' and '  Doe' give 'FN:Jane Doe'.
      m_pending += raw.substr(1);
      return {};
    }
    if (Trim(raw).empty()) return {};
    return At(lineNumber, "an indented line continues nothing");
  }
  // This line is no continuation, so the held property is complete; it must be read before
  // END:VCARD below stores the card.
  if (!m_pending.empty()) {
    std::string error = Property(m_pending, m_pendingLine);
    m_pending.clear();
    if (!error.empty()) return error;
  }
  const std::string line(Trim(raw));
  if (line.empty()) return {};
  const std::string upper = Upper(line);
  if (!m_inCard) {
    if (upper != "BEGIN:VCARD")
      return At(lineNumber, "text outside a card (a card runs from BEGIN:VCARD to END:VCARD)");
    m_inCard = true;
    m_cardLine = lineNumber;
    // Moving the last card out left m_card unspecified, so it starts afresh here.
    m_card = Card{};
    m_card.historyType = m_historyType;
    m_structuredName.clear();
    m_hasNumber = false;
    return {};
  }
  if (upper == "BEGIN:VCARD")
    return At(lineNumber, "BEGIN:VCARD inside the card begun on line " + std::to_string(m_cardLine));
  if (upper == "END:VCARD") {
    // FN wins wherever it stands in the card; N serves only when FN gave no name.
    if (m_card.name.empty() && !m_structuredName.empty()) {
      m_card.name = m_structuredName;
      m_card.nameKind = PBMGR_NAME_STRUCTURED;
    }
    m_cards.push_back(std::move(m_card));
    m_inCard = false;
    return {};
  }
  m_pending = line;
  m_pendingLine = lineNumber;
  return {};
}

std::string CardReader::Finish() {
  if (!m_pending.empty()) {
    std::string error = Property(m_pending, m_pendingLine);
    m_pending.clear();
    if (!error.empty()) return error;
  }
  if (m_inCard) return At(m_cardLine, "BEGIN:VCARD without END:VCARD");
  return {};
}

std::string CardReader::Property(const std::string& line, int lineNumber) {
  // The first colon ends the name and parameters, so the value may hold more of them.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return At(lineNumber, "a card line without ':'");
  std::vector<std::string> params;
  const std::string head = line.substr(0, colon);
  size_t start = 0;
  for (size_t semi; (semi = head.find(';', start)) != std::string::npos; start = semi + 1)
    params.push_back(head.substr(start, semi - start));
  params.push_back(head.substr(start));
  const std::string name = Upper(params.front());
  params.erase(params.begin());
  for (const auto& param : params) {
    const std::string upper = Upper(param);
    if (upper.find("QUOTED-PRINTABLE") != std::string::npos || upper.find("BASE64") != std::string::npos ||
        upper == "ENCODING=B")
      return At(lineNumber, "encoded values are not read here: write the text itself, in UTF-8");
  }
  const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
  if (name == "FN") {
    m_card.name = std::string(Trim(Unescape(value)));
    m_card.nameKind = PBMGR_NAME_FORMATTED;
  } else if (name == "N") {
    m_structuredName = StructuredName(value);
  } else if (name == "TEL" && !m_hasNumber) {
    m_card.number = std::string(value);
    m_hasNumber = true;
  } else if (name == "X-IRMC-CALL-DATETIME" && m_historyType == PBMGR_HISTORY_OTHER) {
    // The property's parameters give the kind; the date and time in the value are not used.
    m_card.historyType = CallKind(params);
  }
  return {};
}

}  // namespace btsim
