/*
 * Reads a scenario text into a Scenario, stopping at the first error. LoadScenario fetches the
 * file and ParseScenario feeds its lines, numbered from 1, to a ScenarioParser. That parser starts
 * with 'key = value' lines; the first [list] line switches it for good to cards, which one
 * CardReader per list collects straight into the scenario's vectors. Finish closes the last list
 * and checks for required keys, and only then is the scenario moved into the result, so a caller
 * gets a fully parsed one or an error.
 */
#include "Scenario.h"

#include <blueman.h>
#include "AddressText.h"
#include "ScenarioCards.h"
#include "TextWords.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

namespace btsim {

namespace {

struct ProfileName {
  const char* word;
  uint32_t bit;
  uint32_t service;
};
constexpr ProfileName kProfiles[] = {
    {"hfp", kHfp, BT_SERVICE_HFP},       {"hsp", kHsp, BT_SERVICE_HSP}, {"a2dp", kA2dp, BT_SERVICE_A2DP},
    {"avrcp", kAvrcp, BT_SERVICE_AVRCP}, {"dun", kDun, BT_SERVICE_DUN},
};

std::optional<bool> YesNo(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// m_cards tells the state: null while keys are read, set once a list has begun. Keys therefore
// have to stand before the first list.
class ScenarioParser {
public:
  explicit ScenarioParser(Scenario& scenario) : m_scenario(scenario) {}

  std::string Line(std::string_view raw, int number) {
    // Only a # in the first column starts a comment, inside card lists too.
    if (!raw.empty() && raw.front() == '#') return {};
    if (m_cards) {
      const std::string_view text = Trim(raw);
      if (text.size() > 2 && text.front() == '[' && text.back() == ']') return Section(text, number);
      // The raw line goes on, since its leading blank marks a continued vCard line.
      return m_cards->Feed(raw, number);
    }
    const std::string_view text = Trim(raw);
    if (text.empty()) return {};
    if (text.front() == '[') return Section(text, number);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return At(number, "expected 'key = value' or a [list] line");
    const std::string key(Trim(text.substr(0, equals)));
    // emplace leaves an existing entry alone, so the map still holds the first line's number for
    // the message.
    if (!m_seen.emplace(key, number).second)
      return At(number, "'" + key + "' given twice (first on line " + std::to_string(m_seen[key]) + ")");
    return Key(key, Trim(text.substr(equals + 1)), number);
  }

  std::string Finish() {
    if (m_cards) {
      std::string error = m_cards->Finish();
      if (!error.empty()) return error;
    }
    // Checks presence only; each value was checked when its line was read.
    for (const char* key : {"name", "address", "profiles"})
      if (!m_seen.count(key)) return "missing key '" + std::string(key) + "'";
    return {};
  }

private:
  std::string Section(std::string_view text, int number) {
    // A list ends where the next begins, so an unfinished card is reported here before its reader
    // is replaced.
    if (m_cards) {
      std::string error = m_cards->Finish();
      if (!error.empty()) return error;
    }
    const std::string name(Trim(text.substr(1, text.size() - 2)));
    static const std::map<std::string, std::pair<std::vector<Card> Scenario::*, uint32_t>> kLists = {
        {"contacts", {&Scenario::contacts, 0}},
        {"received", {&Scenario::received, PBMGR_HISTORY_RECEIVED}},
        {"missed", {&Scenario::missed, PBMGR_HISTORY_MISSED}},
        {"dialed", {&Scenario::dialed, PBMGR_HISTORY_DIALED}},
        {"history", {&Scenario::history, PBMGR_HISTORY_OTHER}},
    };
    auto list = kLists.find(name);
    if (list == kLists.end())
      return At(number, "unknown list [" + name + "] (lists: contacts, received, missed, dialed, history)");
    if (!m_seenLists.emplace(name, number).second)
      return At(number, "[" + name + "] given twice (first on line " + std::to_string(m_seenLists[name]) + ")");
    // The reader keeps a reference to the scenario's vector, so the scenario must stay in place
    // until parsing ends.
    m_cards = std::make_unique<CardReader>(m_scenario.*(list->second.first), list->second.second);
    return {};
  }

  std::string Key(const std::string& key, std::string_view value, int number) {
    const std::string text(value);
    if (key == "name") {
      size_t characters = 0;
      for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Counts each lead byte once and a four-byte lead twice, continuation bytes not at all: C3
        // A9 gives 1, F0 9F 98 80 gives 2.
        characters += ((byte & 0xC0) != 0x80) + ((byte & 0xF8) == 0xF0);  // in UTF-16 units
      }
      if (characters == 0 || characters > 31) return At(number, "the name must have 1 to 31 characters");
      m_scenario.name = text;
    } else if (key == "address") {
      auto address = ParseAddress(value);
      if (!address) return At(number, "bad address '" + text + "' (six hexadecimal pairs like 5C:F3:70:12:34:56)");
      m_scenario.address = *address;
    } else if (key == "class") {
      char* end = nullptr;
      // Base 0 takes 0x5A020C and 5898764 alike; a leading 0 means octal. Trailing text leaves
      // *end set and is refused, as is a value above 24 bits.
      const unsigned long cod = std::strtoul(text.c_str(), &end, 0);
      if (text.empty() || *end || cod > 0xFFFFFF)
        return At(number, "bad class of device '" + text + "' (like 0x5A020C)");
      m_scenario.classOfDevice = static_cast<uint32_t>(cod);
    } else if (key == "profiles") {
      // Clear, then add: 'hfp a2dp' gives 1 | 4 = 5. An empty value is accepted and leaves no
      // profile.
      m_scenario.profiles = 0;
      for (const std::string& word : Words(value)) {
        uint32_t bit = 0;
        for (const auto& profile : kProfiles)
          if (word == profile.word) bit = profile.bit;
        if (!bit) return At(number, "unknown profile '" + word + "' (profiles: hfp hsp a2dp avrcp dun)");
        m_scenario.profiles |= bit;
      }
    } else if (key == "phonebook" || key == "paired") {
      auto flag = YesNo(value);
      if (!flag) return At(number, "'" + key + "' takes yes or no");
      (key == "phonebook" ? m_scenario.phoneBook : m_scenario.paired) = *flag;
    } else if (key == "outgoing") {
      return Outgoing(Words(value), number);
    } else if (key == "download-pace") {
      auto pace = ParseCount(value);
      if (!pace) return At(number, "'download-pace' takes milliseconds");
      m_scenario.downloadPaceMs = *pace;
    } else {
      return At(number, "unknown key '" + key +
                            "' (keys: name, address, class, profiles, phonebook, paired, outgoing, download-pace)");
    }
    return {};
  }

  // Before ::, name lookup skips functions, so Outgoing::Answer means the enum although this
  // method has the same name.
  std::string Outgoing(const std::vector<std::string>& words, int number) {
    const char* usage = "'outgoing' takes answer [SECONDS], busy or wait";
    if (words.empty() || words.size() > 2) return At(number, usage);
    if (words[0] == "answer") {
      m_scenario.outgoing = Outgoing::Answer;
      if (words.size() == 2) {
        auto seconds = ParseCount(words[1]);
        if (!seconds || *seconds > 600) return At(number, usage);
        // At most 600 seconds, so the product is at most 600000 and cannot overflow.
        m_scenario.answerDelayMs = *seconds * 1000;
      }
    } else if (words.size() == 1 && (words[0] == "busy" || words[0] == "wait")) {
      m_scenario.outgoing = words[0] == "busy" ? Outgoing::Busy : Outgoing::Wait;
    } else {
      return At(number, usage);
    }
    return {};
  }

  Scenario& m_scenario;
  std::unique_ptr<CardReader> m_cards;
  std::map<std::string, int> m_seen, m_seenLists;
};

}  // namespace

uint32_t Scenario::ServiceMask() const {
  uint32_t mask = phoneBook ? BT_SERVICE_PBAP : 0;
  for (const auto& profile : kProfiles)
    if (Offers(profile.bit)) mask |= profile.service;
  return mask;
}

ScenarioResult ParseScenario(std::string_view text, const std::string& file) {
  ScenarioResult result;
  Scenario scenario;
  scenario.file = file;
  ScenarioParser parser(scenario);
  int number = 0;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string error = parser.Line(text.substr(at, end - at), ++number);
    if (!error.empty()) {
      // The error already starts with its line number, so this makes 'full.phone:12: ...'.
      result.error = file + ":" + error;
      return result;
    }
    // Past the last line this exceeds text.size() and ends the loop; text ending in a newline
    // yields one more, empty line.
    at = end + 1;
  }
  std::string error = parser.Finish();
  if (!error.empty()) {
    // Errors of a line begin with its number; a missing key has none.
    result.error = file + (std::isdigit(static_cast<unsigned char>(error[0])) ? ":" : ": ") + error;
    return result;
  }
  result.scenario = std::move(scenario);
  return result;
}

ScenarioResult LoadScenario(const std::string& path) {
  const TextFile file = ReadText(path);
  return file.text ? ParseScenario(*file.text, path) : ScenarioResult{std::nullopt, path + ": " + file.error};
}

}  // namespace btsim
