// "0x" and lowercase hexadecimal, the way the driver log writes handles and codes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace hu::device {

inline std::string Hex(uintmax_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%jx", value);
  return text;
}

}  // namespace hu::device
