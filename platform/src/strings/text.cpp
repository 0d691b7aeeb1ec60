#include "hu/text.h"

#include "transcoder.h"

// Each conversion is sized by the most output its input can give, so it runs once:
// a byte never gives more than one UTF-16 unit, a unit never more than three UTF-8 bytes
// or two bytes of the system code page.

namespace hu {

namespace {

std::u16string DecodeWhole(strings::Charset charset, std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(strings::Decode(charset, text, out.data(), out.size()).value());
  return out;
}

std::string EncodeWhole(strings::Charset charset, std::u16string_view text, size_t bytesPerUnit) {
  std::string out(text.size() * bytesPerUnit, '\0');
  out.resize(strings::Encode(charset, text, out.data(), out.size(), '?', nullptr).value());
  return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) { return EncodeWhole(strings::Charset::Utf8, text, 3); }

std::u16string FromUtf8(std::string_view text) { return DecodeWhole(strings::Charset::Utf8, text); }

std::string ToSystemCodePage(std::u16string_view text) {
  return EncodeWhole(strings::Charset::SystemCodePage, text, 2);
}

std::u16string FromSystemCodePage(std::string_view text) { return DecodeWhole(strings::Charset::SystemCodePage, text); }

}  // namespace hu
