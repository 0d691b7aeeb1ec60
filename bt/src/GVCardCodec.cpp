/*
 * Decodes vCard property values into UTF-16 text and converts between UTF-16, ANSI and hex forms.
 * DecodeVCardValue is the way in for a property: it first undoes the transfer encoding to get
 * bytes, then converts those by charset. The UCS2 hex form yields UTF-16 directly and skips the
 * charset step. Malformed input is skipped or shortened rather than reported.
 */
#include "bt/include/GVCardCodec.h"

#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <vector>

namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsPrintable(unsigned char ch) { return ch >= 33 && ch <= 126; }

int Base64Value(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  // Padding counts as zero bits, so "TQ==" decodes to "M" and two NUL bytes. The charset
  // conversions end the text at the first NUL, which removes them.
  if (ch == '=') return 0;
  return -1;
}

enum { ENC_QUOTED_PRINTABLE = 3, ENC_BASE64 = 4, ENC_UCS2 = 5, CHARSET_UTF8 = 2 };
constexpr uint32_t kUcs2ValueUnits = 128;

}  // namespace

int DecodeQuotedPrintable(std::string_view text, std::string& out) {
  // Blanks that open a line after a soft break are dropped: "ab=", CR LF, two blanks and "cd" give
  // "abcd". The first other character ends that state.
  bool bAfterSoftBreak = false;
  for (size_t i = 0; i < text.size();) {
    char ch = text[i];
    if (ch == '=') {
      bAfterSoftBreak = false;
      if (text.size() - i < 3) break;  // an "=" without its two characters ends the text
      if (text[i + 1] == '\r' && text[i + 2] == '\n') {
        bAfterSoftBreak = true;
        i += 3;
        continue;
      }
      int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi << 4 | lo));
        i += 3;
      } else {
        // Not an escape after all: the "=" stays, what follows is read as ordinary text.
        out.push_back('=');
        // Only the "=" is consumed, so "=4G" comes out unchanged, while "=41" becomes "A".
        i += 1;
      }
      continue;
    }
    if (IsPrintable(static_cast<unsigned char>(ch))) {
      bAfterSoftBreak = false;
      out.push_back(ch);
    } else if (IsBlank(ch) && !bAfterSoftBreak) {
      out.push_back(ch);
    }
    ++i;
  }
  return 1;
}

// Appends to out, three bytes for each four characters: "TWFu" gives "Man". Characters outside the
// alphabet, such as line breaks, are skipped, and an incomplete last group is dropped.
int DecodeBase64(std::string_view text, std::string& out) {
  int aValue[4];
  int n = 0;
  for (char ch : text) {
    int value = Base64Value(ch);
    if (value < 0) continue;
    aValue[n++] = value;
    if (n < 4) continue;
    out.push_back(static_cast<char>(aValue[0] << 2 | aValue[1] >> 4));
    out.push_back(static_cast<char>(aValue[1] << 4 | aValue[2] >> 2));
    out.push_back(static_cast<char>(aValue[2] << 6 | aValue[3]));
    n = 0;
  }
  return 1;
}

int DecodeUcs2Hex(std::string_view text, char16_t* pOut, uint32_t units) {
  if (!text.data() || !pOut) return 0;
  if (text.size() < 4) {
    if (units > 0) pOut[0] = 0;
    return 1;
  }
  size_t groups = text.size() / 4;
  // One unit is reserved for the terminator. On refusal pOut is left untouched, so the caller must
  // have initialised it.
  if (groups + 1 > units) return 0;
  for (size_t g = 0; g < groups; ++g) {
    uint32_t unit = 0;
    for (size_t k = 0; k < 4; ++k) {
      int digit = HexDigit(text[g * 4 + k]);
      // A character that is not a hex digit counts as 0, so "00G1" gives the unit 0x0001. Up to
      // three characters left over after the last full group are ignored.
      unit = unit << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
    }
    pOut[g] = static_cast<char16_t>(unit);
  }
  pOut[groups] = 0;
  return 1;
}

// Writes four digits per unit, high digit first, as DecodeUcs2Hex reads them: 0x4E2D becomes
// "4E2D".
void EncodeUcs2Hex(std::u16string_view wide, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char16_t unit : wide) {
    out.push_back(kHex[unit >> 12 & 0xF]);
    out.push_back(kHex[unit >> 8 & 0xF]);
    out.push_back(kHex[unit >> 4 & 0xF]);
    out.push_back(kHex[unit & 0xF]);
  }
}

std::u16string Utf8ToWide(std::string_view bytes) {
  // The converter wants a terminated input; it stops at an embedded NUL as the text would.
  std::string input(bytes);
  // UTF-8 never needs more UTF-16 units than it has bytes, and the extra zeroed unit is the
  // terminator.
  std::vector<char16_t> output(input.size() + 1, 0);
  int32_t size = static_cast<int32_t>(input.size());
  GStrConv(0, input.data(), output.data(), size, size * 2);
  // A refused sequence keeps the units converted before it; the buffer stays terminated.
  return std::u16string(output.data());
}

std::u16string AnsiToWide(std::string_view bytes) {
  // The Windows conversion fails on a length of zero, so empty text is answered here.
  if (bytes.empty()) return {};
  int size = static_cast<int>(bytes.size());
  std::u16string wide(bytes.size(), u'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size);
  wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
  // The text ends at its first NUL, as a terminated string would.
  if (size_t nul = wide.find(u'\0'); nul != std::u16string::npos) wide.resize(nul);
  return wide;
}

std::string WideToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  // A GBK character takes at most two bytes.
  std::string ansi(wide.size() * 2, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), size * 2, nullptr, nullptr);
  ansi.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (size_t nul = ansi.find('\0'); nul != std::string::npos) ansi.resize(nul);
  return ansi;
}

std::u16string DecodeVCardValue(std::string_view raw, uint32_t u4Encoding, uint32_t u4Charset) {
  std::string bytes;
  switch (u4Encoding) {
    case ENC_QUOTED_PRINTABLE: DecodeQuotedPrintable(raw, bytes); break;
    case ENC_BASE64: DecodeBase64(raw, bytes); break;
    case ENC_UCS2: {
      char16_t aUnits[kUcs2ValueUnits] = {};
      // The buffer holds 127 units and a terminator. From 512 hex digits on, the decoder refuses
      // and the zeroed buffer gives an empty text.
      DecodeUcs2Hex(raw, aUnits, kUcs2ValueUnits);
      return std::u16string(aUnits);
    }
    default: bytes.assign(raw); break;
  }
  return u4Charset == CHARSET_UTF8 ? Utf8ToWide(bytes) : AnsiToWide(bytes);
}
