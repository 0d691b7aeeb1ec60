#include <language.h>
#include "hu/text.h"
#include "text_file.h"

#include <cstring>

namespace {

const char* LanguageFile() {
  return hu::device::ReadConfigInt("language", "lan", 1) == 0 ? "\\ResidentFlash2\\app\\language\\english.ini"
                                                              : "\\ResidentFlash2\\app\\language\\chinese.ini";
}

}  // namespace

// The texts are read at each call: screens ask for a handful while they are built, and the
// file on the device is the one truth, without a copy that could go stale.
WCHAR* GetLanCharacter(const char* section, const char* key) {
  if (!section || !key) return nullptr;
  const auto text = hu::device::ReadDeviceFile(LanguageFile());
  if (!text) return nullptr;
  std::string_view body = *text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);

  const std::string_view wantedSection(section);
  const std::string_view wantedKey(key);
  bool inSection = false;
  WCHAR* found = nullptr;
  hu::device::ForEachLine(body, [&](std::string_view line) {
    if (line.empty() || line.front() == ';') return false;
    if (line.front() == '[') {
      if (inSection) return true;
      inSection = line.size() == wantedSection.size() + 2 && line.back() == ']' &&
                  line.substr(1, wantedSection.size()) == wantedSection;
      return false;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos || line.substr(0, equals) != wantedKey) return false;
    const std::u16string value = hu::FromUtf8(line.substr(equals + 1));
    found = new WCHAR[value.size() + 1];
    std::memcpy(found, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
    return true;  // a key given twice keeps its first value
  });
  return found;
}
