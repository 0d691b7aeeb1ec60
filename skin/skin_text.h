// Reading values out of skin elements with the bounds of the records' fixed fields.
#pragma once

#include <cstddef>

class TiXmlElement;

// Decimal value of an attribute as atol reads it (leading blanks, a sign, digits up to the first
// other character), held within +-kSkinNumberLimit so that sums of coordinates cannot overflow.
// *pPresent (when given) tells whether the attribute exists; a missing one reads 0.
constexpr long kSkinNumberLimit = 1000000;
int SkinNumberAttribute(const TiXmlElement* element, const char* name, bool* pPresent = nullptr);

// Copies the element's text into a fixed field, cut to the field's size less one; an element
// without text leaves the field as it is. Returns whether there was text.
bool CopySkinText(const TiXmlElement* element, char* field, size_t fieldSize);

template <size_t N>
bool CopySkinText(const TiXmlElement* element, char (&field)[N]) {
  return CopySkinText(element, field, N);
}
