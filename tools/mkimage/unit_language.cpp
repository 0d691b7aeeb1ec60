/*
 * Keeps one process-wide map from a label as written to its Chinese text: UseChineseLabels fills
 * it, InUnitLanguage and LabelsInChinese read it. The table has to be loaded before labels are
 * looked up, since a lookup made earlier gives the label back unchanged. A UnitLanguage value does
 * not switch the map; here it only decides what WriteUnitLanguage puts in the settings file.
 */
#include "unit_language.h"

#include "hu/text.h"
#include "label_table.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

std::map<std::u16string, std::u16string>& Labels() {
  static std::map<std::u16string, std::u16string> labels;
  return labels;
}

}  // namespace

bool LabelsInChinese() { return !Labels().empty(); }

bool ParseUnitLanguage(const std::string& name, UnitLanguage& language) {
  if (name == "english")
    language = UnitLanguage::English;
  else if (name == "chinese")
    language = UnitLanguage::Chinese;
  else
    return false;
  return true;
}

bool UseChineseLabels(const std::string& tablePath) {
  std::ifstream in(tablePath);
  if (!in) return false;
  for (const auto& [english, chinese] : ReadLabelTable(in)) Labels()[hu::FromUtf8(english)] = hu::FromUtf8(chinese);
  return true;
}

// On a miss the result is the caller's own argument, so it lives no longer than that.
const std::u16string& InUnitLanguage(const std::u16string& label) {
  const auto it = Labels().find(label);
  return it == Labels().end() ? label : it->second;
}

bool WriteUnitLanguage(const std::string& configIniPath, UnitLanguage language) {
  std::ifstream in(configIniPath);
  if (!in) return false;
  std::ostringstream out;
  bool inLanguage = false;
  for (std::string line; std::getline(in, line);) {
    // Each section header sets the flag anew, so a "lan=" line under another section stays as it
    // is.
    if (!line.empty() && line[0] == '[') inLanguage = line.rfind("[language]", 0) == 0;
    if (inLanguage && line.rfind("lan=", 0) == 0) line = language == UnitLanguage::Chinese ? "lan=1" : "lan=0";
    out << line << "\n";
  }
  // The whole text is in `out` by now; opening the same path for writing empties the file.
  in.close();
  std::ofstream(configIniPath) << out.str();
  return true;
}
