// The vCard text of a scenario's lists, read into cards: FN, N, the first TEL and, in the combined
// call history, the kind of call from X-IRMC-CALL-DATETIME. Lines come one at a time with their
// numbers so that errors name them.
#pragma once

#include "Scenario.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

class CardReader {
public:
  // historyType: the type every card of the list gets; 0 for contacts, PBMGR_HISTORY_OTHER for
  // the combined history, where each card's own X-IRMC-CALL-DATETIME decides.
  CardReader(std::vector<Card>& cards, uint32_t historyType);

  // An error text ("line 12: ...") or empty.
  std::string Feed(std::string_view line, int lineNumber);
  // At the end of the list: an error when a card is still open.
  std::string Finish();

private:
  std::string Property(const std::string& line, int lineNumber);

  std::vector<Card>& m_cards;
  uint32_t m_historyType;
  bool m_inCard = false;
  int m_cardLine = 0;
  std::string m_pending;  // the property being unfolded
  int m_pendingLine = 0;
  Card m_card;
  std::string m_structuredName;
  bool m_hasNumber = false;
};

}  // namespace btsim
