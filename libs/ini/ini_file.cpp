/*
 * Reads and writes single values of INI files. Each call loads the file afresh and runs the same
 * scan, FindIniEntry, which reports byte offsets. Reading copies the slice between two offsets;
 * writing splices the new text in there and replaces the whole file. The Save functions wrap the
 * writing and report its result only as debug output.
 */
#include "ini_file.h"

#include "hu/device_path.h"
#include "hu/file_rewrite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The test for 0 comes first, so text[-1] is never read.
bool IsLineStart(const char* text, int i) { return i == 0 || text[i - 1] == '\r' || text[i - 1] == '\n'; }

bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// Line breaks count as blank, so the skip after a section header also passes empty lines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The whole file; false when it cannot be opened. Every byte is kept, 0xFF and NUL included,
// so a rewrite never loses what follows them.
bool ReadIniText(const char* path, std::string& text) {
  FILE* file = hu::OpenDeviceFile(path, "rb");
  if (!file) return false;
  const bool ok = hu::ReadWholeFile(fileno(file), text);
  std::fclose(file);
  return ok;
}

std::string NewSection(const char* section, const char* key, const char* value) {
  return std::string("[") + section + "]\n" + key + "=" + value + "\n";
}

// Setting x to 25 in "[A]\nx=1\n" replaces only the bytes from 6 up to 7, so the line ending stays
// as it was. A new key goes in front of the section's first entry, and a new section goes at the
// end, after a line break that closes an unfinished last line.
std::string Rewritten(const std::string& old, const char* section, const char* key, const char* value) {
  int nameStart, bodyStart, keyStart, keyEnd, valueStart, lineEnd;
  if (FindIniEntry(section, key, old.c_str(), &nameStart, &bodyStart, &keyStart, &keyEnd, &valueStart, &lineEnd)) {
    return old.substr(0, valueStart) + value + old.substr(lineEnd);
  }
  if (bodyStart >= 0) return old.substr(0, bodyStart) + key + "=" + value + "\n" + old.substr(bodyStart);
  if (old.empty()) return NewSection(section, key, value);
  return old + "\n" + NewSection(section, key, value);
}

// Silences SaveIniString only; SaveIniInt traces regardless.
BOOL g_bTraceStringSaves = TRUE;

void TraceSaveResult(BOOL written) {
  WCHAR line[80];
  wsprintfW(line, u"----------------------------------------- SaveInidata = %d\r\n", written);
  OutputDebugStringW(line);
}

}  // namespace

// Offsets not reached stay -1, so FALSE with bodyStart set means the section exists but lacks the
// key. For key k in "[A]\nk=12\n", nameStart is 1, bodyStart and keyStart are 4, keyEnd is 4 (the
// key's last byte), valueStart is 6 and lineEnd is 8 (one past the value). Names are
// case-sensitive.
BOOL FindIniEntry(const char* section, const char* key, const char* text, int* nameStart, int* bodyStart, int* keyStart,
                  int* keyEnd, int* valueStart, int* lineEnd) {
  *nameStart = *bodyStart = *keyStart = *keyEnd = *valueStart = *lineEnd = -1;
  const size_t sectionLength = std::strlen(section);
  const size_t keyLength = std::strlen(key);
  int i = 0;
  while (text[i] != '\0') {
    // Only the exact name followed by ']' matches: a prefix match would take [DeviceItem10] for
    // [DeviceItem1] and read or write another section's key.
    if (!IsLineStart(text, i) || text[i] != '[' || std::strncmp(text + i + 1, section, sectionLength) != 0 ||
        text[i + 1 + sectionLength] != ']') {
      ++i;
      continue;
    }
    *nameStart = i + 1;
    i += static_cast<int>(sectionLength) + 2;
    while (IsBlank(text[i])) ++i;
    *bodyStart = i;
    // Only a '[' at the start of a line ends the section, so a value may contain one. The outer
    // loop then goes on from there, and a later section of the same name is searched too.
    while (text[i] != '\0' && text[i] != '[') {
      int end = i;
      while (!IsLineEnd(text[end])) ++end;
      if (end > i && text[i] != ';' && text[i] != '=') {
        // The first '=' must directly follow the key, so "k =1" does not match k, while further
        // '=' signs belong to the value.
        const char* equals = static_cast<const char*>(std::memchr(text + i, '=', static_cast<size_t>(end - i)));
        if (equals && static_cast<size_t>(equals - (text + i)) == keyLength &&
            std::strncmp(text + i, key, keyLength) == 0) {
          *keyStart = i;
          *keyEnd = i + static_cast<int>(keyLength) - 1;
          *valueStart = i + static_cast<int>(keyLength) + 1;
          *lineEnd = end;
          return TRUE;
        }
      }
      // Staying on the NUL stops both loops. After "\r\n" the leftover '\n' is seen as an empty
      // line and skipped.
      i = text[end] == '\0' ? end : end + 1;
    }
  }
  return FALSE;
}

BOOL ReadIniString(const char* section, const char* key, char* dst, int size, const char* def, const char* path) {
  std::string text;
  int nameStart, bodyStart, keyStart, keyEnd, valueStart, lineEnd;
  const bool found = ReadIniText(path, text) && FindIniEntry(section, key, text.c_str(), &nameStart, &bodyStart,
                                                             &keyStart, &keyEnd, &valueStart, &lineEnd);
  // A buffer of no bytes takes nothing, not even the NUL.
  if (size <= 0) return found;
  if (found) {
    // At most size - 1 bytes are copied over the zeros, so the result is terminated: "12345" in 4
    // bytes becomes "123".
    std::memset(dst, 0, static_cast<size_t>(size));
    std::memcpy(dst, text.data() + valueStart, std::min<size_t>(static_cast<size_t>(size - 1), lineEnd - valueStart));
    return TRUE;
  }
  // Without a default, dst is left untouched.
  if (def) {
    const size_t length = std::min<size_t>(std::strlen(def), static_cast<size_t>(size - 1));
    std::memmove(dst, def, length);
    dst[length] = '\0';
  }
  return FALSE;
}

// The default covers a missing key or file only; a value that does not start with a number gives
// 0.
int ReadIniInt(const char* section, const char* key, int def, const char* path) {
  char value[32] = {};
  if (!ReadIniString(section, key, value, sizeof value, nullptr, path)) return def;
  // atoi's result, without its undefined behaviour on numbers out of range.
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

BOOL WriteIniString(const char* section, const char* key, const char* value, const char* path) {
  const std::string host = hu::HostPath(path);
  // An unresolved path or a lock not obtained ends the call before any text is built.
  if (host.empty()) return FALSE;
  hu::FileRewrite rewrite(host);
  if (!rewrite.Locked()) return FALSE;
  std::string old;
  if (!rewrite.Read(old)) old.clear();  // a missing file gets the one section and key
  return rewrite.Replace(Rewritten(old, section, key, value)) ? TRUE : FALSE;
}

void SaveIniString(const char* section, const char* key, const char* value, const char* path) {
  const BOOL written = WriteIniString(section, key, value, path);
  if (g_bTraceStringSaves) TraceSaveResult(written);
}

void SetIniStringSaveTrace(BOOL bTrace) { g_bTraceStringSaves = bTrace; }

void SaveIniInt(const char* section, const char* key, int value, const char* path) {
  char text[256];
  std::snprintf(text, sizeof text, "%d", value);
  TraceSaveResult(WriteIniString(section, key, text, path));
}
