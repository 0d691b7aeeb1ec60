/*
 * Holds the registry in memory and converts it to and from lines of text. Parse reads section
 * lines through SectionKey and value lines through ReadValueLine, passing over what it cannot
 * read; Format writes the same forms back. Keys are filed under their case-folded path but keep
 * the spelling they were first given. Find and Ensure take full paths in the shape JoinPath
 * builds, with single separators and none at either end, so outside paths have to go through
 * JoinPath first.
 */
#include "registry_data.h"

#include "hu/ascii_case.h"
#include "hu/text.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace hu::registry {
namespace {

// The order is that of the predefined handles 0x80000000 to 0x80000003: RootName uses the
// difference as the index.
constexpr std::u16string_view kRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE",
                                          u"HKEY_USERS"};

std::u16string Folded(std::u16string_view text) {
  std::u16string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
  return folded;
}

bool IsRoot(std::u16string_view path) {
  return std::any_of(std::begin(kRoots), std::end(kRoots),
                     [&](std::u16string_view root) { return EqualIgnoringAsciiCase(root, path); });
}

// --- text form -------------------------------------------------------------------------------

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (const char c : ToUtf8(text)) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Four characters and the NUL, as in \x0a for a line feed. Escaping it keeps a value on one
      // line, which Parse relies on when it splits the text at line feeds.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// No lone surrogate: the text survives the trip through UTF-8 unchanged.
bool IsWellFormed(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
    const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    // The pair D83D DE00 passes and is skipped as a whole; D83D alone, or DE00 without a high half
    // before it, fails.
    if (low || (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) return false;
    if (high) ++i;
  }
  return true;
}

// A REG_SZ that is one well-formed UTF-16 text with its terminating NUL, as programs store it.
std::optional<std::u16string> PlainText(const std::vector<BYTE>& data) {
  // The bytes 41 00 00 00 give "A". An odd length, a missing final NUL or a NUL within the text
  // gives nothing, and AppendData then writes the bytes as hex so that none is lost.
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string text(data.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  if (text.back() != u'\0') return std::nullopt;
  text.pop_back();
  if (text.find(u'\0') != std::u16string::npos || !IsWellFormed(text)) return std::nullopt;
  return text;
}

void AppendData(std::string& out, const Value& value) {
  char number[16];
  if (value.type == REG_SZ) {
    // Text that the quoted form cannot carry exactly falls through to the typed hex form: 41 00
    // without a NUL becomes hex(1):41,00.
    if (auto text = PlainText(value.data)) return AppendQuoted(out, *text);
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    // Lowest byte first: 01 02 00 00 is written as dword:00000201. The top byte is widened before
    // the shift, as 0x80 << 24 does not fit an int. A REG_DWORD of another length goes out as hex.
    const DWORD d =
        value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
    std::snprintf(number, sizeof number, "dword:%08x", d);
    out += number;
    return;
  }
  if (value.type == REG_BINARY) {
    out += "hex:";
  } else {
    std::snprintf(number, sizeof number, "hex(%x):", value.type);
    out += number;
  }
  for (size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(number, sizeof number, i ? ",%02x" : "%02x", value.data[i]);
    out += number;
  }
}

// --- parsing: each reader takes what it understands from the front of `in` -----------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the text off `in` only on success. An unknown escape or a missing closing quote fails the
// whole text. Escapes are undone on the UTF-8 bytes, before the conversion to UTF-16.
bool ReadQuoted(std::string_view& in, std::u16string& text) {
  if (in.empty() || in.front() != '"') return false;
  std::string utf8;
  for (size_t i = 1; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '"') {
      text = FromUtf8(utf8);
      in.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      utf8 += c;
    } else if (i + 1 < in.size() && (in[i + 1] == '\\' || in[i + 1] == '"')) {
      utf8 += in[++i];
    } else if (i + 3 < in.size() && in[i + 1] == 'x' && HexDigit(in[i + 2]) >= 0 && HexDigit(in[i + 3]) >= 0) {
      utf8 += static_cast<char>(HexDigit(in[i + 2]) * 16 + HexDigit(in[i + 3]));
      i += 3;
    } else {
      return false;
    }
  }
  return false;
}

bool ReadHexNumber(std::string_view& in, uint64_t limit, uint64_t& number) {
  number = 0;
  size_t used = 0;
  for (; used < in.size() && HexDigit(in[used]) >= 0; ++used) {
    number = number * 16 + static_cast<uint64_t>(HexDigit(in[used]));
    // Checked after each digit, so the number cannot overflow however many digits follow: with a
    // limit of 0xFF, "100" fails at its third digit.
    if (number > limit) return false;
  }
  in.remove_prefix(used);
  return used > 0;
}

bool Consume(std::string_view& in, std::string_view prefix) {
  if (in.substr(0, prefix.size()) != prefix) return false;
  in.remove_prefix(prefix.size());
  return true;
}

// An empty list is a value without bytes, and a comma after the last byte is accepted.
bool ReadBytes(std::string_view in, std::vector<BYTE>& bytes) {
  while (!in.empty()) {
    uint64_t byte;
    if (!ReadHexNumber(in, 0xFF, byte)) return false;
    bytes.push_back(static_cast<BYTE>(byte));
    if (!in.empty() && !Consume(in, ",")) return false;
  }
  return true;
}

bool ReadData(std::string_view in, Value& value) {
  if (!in.empty() && in.front() == '"') {
    std::u16string text;
    if (!ReadQuoted(in, text) || !in.empty()) return false;
    value.type = REG_SZ;
    for (const char16_t c : text)
      value.data.insert(value.data.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
    // Puts back the terminating NUL that PlainText took off, so "A" is 41 00 00 00 again.
    value.data.insert(value.data.end(), {0, 0});
    return true;
  }
  uint64_t number;
  if (Consume(in, "dword:")) {
    if (!ReadHexNumber(in, 0xFFFFFFFF, number) || !in.empty()) return false;
    value.type = REG_DWORD;
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(number >> shift));
    return true;
  }
  if (Consume(in, "hex:")) {
    value.type = REG_BINARY;
    return ReadBytes(in, value.data);
  }
  if (Consume(in, "hex(") && ReadHexNumber(in, 0xFFFFFFFF, number) && Consume(in, "):")) {
    value.type = static_cast<DWORD>(number);
    return ReadBytes(in, value.data);
  }
  return false;
}

bool ReadValueLine(std::string_view line, Value& value) {
  // After @ the name stays empty, which is how the unnamed value is stored.
  if (!Consume(line, "@") && !ReadQuoted(line, value.name)) return false;
  return Consume(line, "=") && ReadData(line, value);
}

}  // namespace

namespace {
// A template so that it serves both the const lookup and the changing ones.
template <class Values>
auto FindIn(Values& values, std::u16string_view name) {
  return std::find_if(values.begin(), values.end(),
                      [&](const Value& v) { return EqualIgnoringAsciiCase(v.name, name); });
}
}  // namespace

const Value* Key::FindValue(std::u16string_view name) const {
  auto it = FindIn(values, name);
  return it == values.end() ? nullptr : &*it;
}

// Returns whether anything changed, which RegSetValueExW passes on to Update. A value that exists
// keeps its place and the spelling of its name.
bool Key::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  auto it = FindIn(values, name);
  if (it == values.end()) {
    values.push_back(Value{std::u16string(name), type, std::move(data)});
    return true;
  }
  if (it->type == type && it->data == data) return false;
  it->type = type;
  it->data = std::move(data);
  return true;
}

bool Key::DeleteValue(std::u16string_view name) {
  auto it = FindIn(values, name);
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

namespace {
// The key a section line names; null for one that we cannot hold, whose values are dropped with it.
Key* SectionKey(Data& data, std::string_view line) {
  // The last bracket closes the section, so a key name may contain one: [HKEY_USERS\a]b] names
  // HKEY_USERS\a]b.
  const size_t close = line.rfind(']');
  if (close == std::string_view::npos) return nullptr;
  std::u16string path;
  if (!JoinPath({}, FromUtf8(line.substr(1, close - 1)).c_str(), path)) return nullptr;
  return IsRoot(path.substr(0, path.find(u'\\'))) ? &data.Ensure(path) : nullptr;
}
}  // namespace

Data Data::Parse(std::string_view text) {
  Data data;
  Key* key = nullptr;
  while (!text.empty()) {
    // A last line without a line feed ends at the end of the text; the same bound below keeps
    // remove_prefix within it.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      key = SectionKey(data, line);
      continue;
    }
    Value value;
    // Below a refused section key is null and the lines are dropped, rather than added to the
    // section before. Of values with the same name the last one wins.
    if (key && ReadValueLine(line, value)) key->SetValue(value.name, value.type, std::move(value.data));
  }
  return data;
}

std::string Data::Format() const {
  std::string out =
      "; The device registry, shared by every program of the device.\n"
      "; [key] sections; \"name\"=\"text\", dword:hex, hex:bytes or hex(type):bytes; @ is the unnamed value.\n";
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    const Key& key = it->second;
    const auto next = std::next(it);
    // A key without values needs no section if the next entry lies beneath it, since Ensure
    // creates the parents on reading. With HKEY_USERS\a empty and HKEY_USERS\a\b next, only the
    // latter is written. The added backslash keeps HKEY_USERS\ab from passing for a child.
    const bool impliedByChild = next != keys_.end() && next->first.starts_with(it->first + u'\\');
    if (key.values.empty() && (impliedByChild || IsRoot(key.path))) continue;
    out += '[';
    out += ToUtf8(key.path);
    out += "]\n";
    for (const Value& value : key.values) {
      if (value.name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, value.name);
      }
      out += '=';
      AppendData(out, value);
      out += '\n';
    }
  }
  return out;
}

const Key* Data::Find(std::u16string_view path) const {
  auto it = keys_.find(Folded(path));
  if (it != keys_.end()) return &it->second;
  // A root counts as present even before anything is stored under it, so that it can be opened; it
  // then reads as a key without values.
  static const Key kEmptyRoot;
  return IsRoot(path) ? &kEmptyRoot : nullptr;
}

Key& Data::Ensure(std::u16string_view path, bool* created) {
  if (created) *created = false;
  Key* key = nullptr;
  // For HKEY_USERS\a\b the prefixes are HKEY_USERS, HKEY_USERS\a and the whole path, each created
  // if missing. The end at npos marks the whole path, the only one that sets *created.
  for (size_t end = path.find(u'\\');; end = path.find(u'\\', end + 1)) {
    const std::u16string_view prefix = path.substr(0, end);
    auto [it, inserted] = keys_.try_emplace(Folded(prefix));
    if (inserted) it->second.path = prefix;
    if (inserted && created && end == std::u16string_view::npos) *created = true;
    key = &it->second;
    if (end == std::u16string_view::npos) return *key;
  }
}

std::u16string_view RootName(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  if (value < 0x80000000u || value > 0x80000003u) return {};
  return kRoots[value - 0x80000000u];
}

bool JoinPath(std::u16string_view path, const WCHAR* subKey, std::u16string& joined) {
  joined = path;
  std::u16string_view rest = subKey ? subKey : u"";
  while (!rest.empty()) {
    const size_t end = std::min(rest.find(u'\\'), rest.size());
    const std::u16string_view name = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (name.empty()) continue;
    // Section lines carry names without escapes, so a line feed in one would break the text form.
    // On this return joined already holds the names before it and must not be used.
    if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; })) return false;
    if (!joined.empty()) joined += u'\\';
    joined += name;
  }
  return true;
}

}  // namespace hu::registry
