// How values, records and events read in the stand-in's log (README.md shows the lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace btsim {

// A plain number: decimal, or hexadecimal when bit 31 is set.
std::string Number(uint32_t value);
// A status by name ("OK", "LINK_LOSS"), other values in decimal, or in hexadecimal when bit 31 is set.
std::string Value(uint32_t value);
std::string Hex(uint32_t value);
// Text in double quotes, with '"', '\' and control characters escaped; NULL reads NULL.
std::string Quoted(std::string_view text);
std::string Quoted(const char* text);
std::string Quoted(const char16_t* text);
// "cnf NAME PARAM DATA" or "ind NAME PARAM DATA".
std::string EventLine(uint32_t code, uint32_t param, const void* data);

}  // namespace btsim
