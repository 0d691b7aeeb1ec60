/*
 * Converts Bluetooth addresses between six colon-separated hexadecimal pairs and a 48-bit number;
 * parsing takes either letter case, formatting writes capitals.
 */
#include "AddressText.h"

#include <cstdio>

namespace btsim {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint64_t> ParseAddress(std::string_view text) {
  // Six pairs and five colons make 17 characters, so every index below stays in range.
  if (text.size() != 17) return std::nullopt;
  uint64_t address = 0;
  for (size_t pair = 0; pair < 6; ++pair) {
    const size_t at = pair * 3;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0 || (pair < 5 && text[at + 2] != ':')) return std::nullopt;
    // The first pair ends up highest: 5C, then F3, gives 0x5CF3 after two rounds.
    address = address << 8 | static_cast<uint64_t>(high << 4 | low);
  }
  return address;
}

std::string FormatAddress(uint64_t address) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", unsigned(address >> 40 & 0xFF),
                unsigned(address >> 32 & 0xFF), unsigned(address >> 24 & 0xFF), unsigned(address >> 16 & 0xFF),
                unsigned(address >> 8 & 0xFF), unsigned(address & 0xFF));
  return text;
}

}  // namespace btsim
