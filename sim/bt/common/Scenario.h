// The simulated phone as a scenario file describes it: who it is, what it offers, its phone book
// and call history, and how the far end answers an outgoing call. The format is in README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

// Profiles a phone may offer (bits of Scenario::profiles).
enum Profile : uint32_t {
  kHfp = 1,
  kHsp = 2,
  kA2dp = 4,
  kAvrcp = 8,
  kDun = 16,
};

// One phone-book or call-history entry, as the phone hands it to the stack.
struct Card {
  std::string name;          // UTF-8; empty when the card has none
  uint32_t nameKind = 0;     // PBMGR_NAME_
  std::string number;        // the card's first telephone number
  uint32_t historyType = 0;  // PBMGR_HISTORY_ for call-history entries, 0 for contacts
};

enum class Outgoing { Answer, Busy, Wait };

struct Scenario {
  std::string file;
  std::string name;
  uint64_t address = 0;
  uint32_t classOfDevice = 0x5A020C;
  uint32_t profiles = 0;
  bool phoneBook = false;  // offers phone-book download
  bool paired = false;     // the unit already holds a link key for it
  Outgoing outgoing = Outgoing::Answer;
  uint32_t answerDelayMs = 0;
  uint32_t downloadPaceMs = 0;  // between two record batches of a download
  std::vector<Card> contacts, received, missed, dialed, history;

  bool Offers(uint32_t profile) const { return (profiles & profile) != 0; }
  uint32_t ServiceMask() const;  // BT_SERVICE_ bits
};

// A scenario, or an error naming the file and line ("full.phone:12: unknown key 'foo'").
struct ScenarioResult {
  std::optional<Scenario> scenario;
  std::string error;
};

ScenarioResult ParseScenario(std::string_view text, const std::string& file);
ScenarioResult LoadScenario(const std::string& path);

}  // namespace btsim
