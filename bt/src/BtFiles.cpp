/*
 * Helpers for ini values: one blanks control characters so that a value stays on its line, the
 * others keep 64-bit numbers as decimal text.
 */
#include "bt/include/BtFiles.h"

#include "libs/ini/ini_file.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

void MakeIniValue(char* text) {
  // The cast keeps bytes from 0x80 up, as in multibyte names, from comparing as negative and being
  // blanked.
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F) *text = ' ';
}

void SaveIniInt64(const char* section, const char* key, uint64_t value, const char* path) {
  char text[256] = {};
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  WriteIniString(section, key, text, path);
}

uint64_t ReadIniInt64(const char* section, const char* key, uint64_t def, const char* path) {
  char text[32] = {};
  if (!ReadIniString(section, key, text, sizeof text, nullptr, path)) return def;
  return static_cast<uint64_t>(std::strtoll(text, nullptr, 10));
}
