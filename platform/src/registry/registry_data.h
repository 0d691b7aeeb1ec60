// The registry's keys and values in memory, and their text form in registry.txt:
//
//   [HKEY_LOCAL_MACHINE\Comm\Board]
//   "Desc"="text"                 REG_SZ (UTF-8 in the file, UTF-16 with its NUL to the programs)
//   "Mask"=dword:000000ff         REG_DWORD
//   "Data"=hex:01,02,ff           REG_BINARY
//   "Other"=hex(7):41,00,00,00    any other type, or a value whose bytes have no plainer form
//   @="..."                       the key's default (unnamed) value
//
// Names and texts are quoted with \\, \" and \xHH for control characters. Key names ignore
// ASCII letter case. Lines that do not parse are dropped; a file never breaks the registry.
#pragma once

#include "win/types.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hu::registry {

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string path;  // from the root name on, as first created ("HKEY_LOCAL_MACHINE\Comm")
  std::vector<Value> values;

  const Value* FindValue(std::u16string_view name) const;
  // True when the value changed.
  bool SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool DeleteValue(std::u16string_view name);
};

class Data {
public:
  static Data Parse(std::string_view text);
  std::string Format() const;

  // Root keys always exist.
  const Key* Find(std::u16string_view path) const;
  // The key, created with every missing key above it; `created` tells whether it was new.
  Key& Ensure(std::u16string_view path, bool* created = nullptr);

private:
  std::map<std::u16string, Key> keys_;  // by case-folded path
};

// The root name of a predefined key, or empty for any other handle value.
std::u16string_view RootName(HKEY key);
// path + "\" + subKey without empty components; false when a name holds a control character.
bool JoinPath(std::u16string_view path, const WCHAR* subKey, std::u16string& joined);

}  // namespace hu::registry
