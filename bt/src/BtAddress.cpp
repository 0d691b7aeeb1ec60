/*
 * Converts Bluetooth addresses to lower-case hex text and back: 0x1A2B becomes "1a2b", with no
 * prefix or leading zeros, and parsing accepts either case and an optional 0x.
 */
#include "bt/include/BtAddress.h"

#include <cinttypes>
#include <cstdio>

void FormatAddressText(uint64_t address, char (&out)[17]) { std::snprintf(out, sizeof out, "%" PRIx64, address); }

uint64_t ParseAddressText(const char* text) {
  if (!text) return 0;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  uint64_t value = 0;
  for (;; ++text) {
    const char c = *text;
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      // The first non-hex character ends the number, the terminator included.
      return value;
    }
    value = value << 4 | static_cast<uint64_t>(digit);
  }
}
