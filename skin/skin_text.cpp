/*
 * Turns attribute and element text into bounded numbers and fixed fields, treating a NULL element
 * like a missing value.
 */
#include "skin_text.h"

#include <tinyxml.h>

#include <cstring>

namespace {

int ParseBoundedDecimal(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Checking after each digit keeps the value at 1000000 or less before the next multiplication,
    // so the largest intermediate is 10000009, which fits a 32-bit long.
    if (value > kSkinNumberLimit) {
      value = kSkinNumberLimit;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

int SkinNumberAttribute(const TiXmlElement* element, const char* name, bool* pPresent) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (pPresent) *pPresent = text != nullptr;
  return text ? ParseBoundedDecimal(text) : 0;
}

bool CopySkinText(const TiXmlElement* element, char* field, size_t fieldSize) {
  const char* text = element ? element->GetText() : nullptr;
  if (!text || fieldSize == 0) return false;
  // One byte is kept back for the terminator; a 257-byte field takes 256 characters.
  const size_t length = strnlen(text, fieldSize - 1);
  memcpy(field, text, length);
  field[length] = '\0';
  return true;
}
