/*
 * Holds the shell's settings and moves them between config.ini and global variables. ReadConfigIni
 * fills the logo, the navigation path, the launcher order and the wallpaper index. The order goes
 * through ParseMainIndex, which leaves either a complete order from the text or the default one,
 * not a mix. SaveMainIndex writes the array back in the form that the parser accepts.
 */
#include "shell_config.h"

#include "libs/ini/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

WCHAR g_szAppDir[260] = {};
int g_nLogoIndex = 100;
char g_szNaviPath[256] = {};
int g_anMainIndex[MAIN_INDEX_COUNT] = {};
HBITMAP g_hWallpaper = nullptr;

namespace {

void SetDefaultMainIndex() {
  for (int i = 0; i < MAIN_INDEX_COUNT; ++i) g_anMainIndex[i] = i + 1;
}

// An order that names an icon twice leaves another without a place: that function could no
// longer be reached from the launcher.
bool IsEveryIconOnce() {
  // Indexed by icon number, so slot 0 is unused and the numbers must already be within 1..19.
  // Nineteen such numbers without a repeat are necessarily all of them.
  bool placed[MAIN_INDEX_COUNT + 1] = {};
  for (int icon : g_anMainIndex) {
    if (placed[icon]) return false;
    placed[icon] = true;
  }
  return true;
}

// Reads one number of one or two digits' text ending at `end`; -1 when it does not fit.
int ParseIconNumber(const char* begin, const char* end) {
  const ptrdiff_t length = end - begin;
  if (length < 1 || length > 2) return -1;
  char digits[3] = {};
  memcpy(digits, begin, static_cast<size_t>(length));
  return atoi(digits);
}

}  // namespace

void ParseMainIndex(const char* text) {
  // A full order needs at least 49 characters (9 one-digit and 10 two-digit numbers, 18 commas, 2
  // braces), so this drops only hopeless text, such as an empty setting.
  if (strlen(text) <= 20) {
    SetDefaultMainIndex();
    return;
  }
  const char* cursor = strchr(text, '{');
  if (!cursor) {
    SetDefaultMainIndex();
    return;
  }
  ++cursor;
  for (int i = 0; i < MAIN_INDEX_COUNT; ++i) {
    // Only the 19th number ends at the brace. In a list of twenty the last piece would be "19,20",
    // too long for a number, and the default order is used.
    const char separator = i + 1 < MAIN_INDEX_COUNT ? ',' : '}';
    const char* end = strchr(cursor, separator);
    const int icon = end ? ParseIconNumber(cursor, end) : -1;
    if (icon < 1 || icon > MAIN_INDEX_COUNT) {
      SetDefaultMainIndex();
      return;
    }
    g_anMainIndex[i] = icon;
    cursor = end + 1;
  }
  if (!IsEveryIconOnce()) SetDefaultMainIndex();
}

void SaveMainIndex() {
  // 60 bytes: 19 two-digit numbers, 18 commas, two braces and the terminator take 59.
  char text[MAIN_INDEX_COUNT * 3 + 3] = "{";
  for (int i = 0; i < MAIN_INDEX_COUNT; ++i) {
    const size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, i + 1 < MAIN_INDEX_COUNT ? "%d," : "%d", g_anMainIndex[i]);
  }
  strncat(text, "}", sizeof text - strlen(text) - 1);
  SaveIniString("MainIndex", "index", text, CONFIG_INI_PATH);
}

void ReadConfigIni() {
  g_nLogoIndex = ReadIniInt("setting", "logo", 100, CONFIG_INI_PATH);
  ReadIniString("navigation", "softpath", g_szNaviPath, sizeof g_szNaviPath, nullptr, CONFIG_INI_PATH);
  char mainIndex[260] = {};
  ReadIniString("MainIndex", "index", mainIndex, 256, nullptr, CONFIG_INI_PATH);
  ParseMainIndex(mainIndex);
  // The cast keeps the low byte only: 256 in the file becomes 0.
  g_nWallpaper = static_cast<BYTE>(ReadIniInt("setting", "mainbmpindex", 0, CONFIG_INI_PATH));
}

void ReadLanguage() { g_nLanguage = ReadIniInt("language", "lan", 1, CONFIG_INI_PATH); }
