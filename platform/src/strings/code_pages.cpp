/*
 * Converts text between a code page and UTF-16 for Win32 callers. Both calls check their
 * arguments, settle the input length and leave the conversion to Decode or Encode. The flags are
 * ignored, and 0 is returned with the last error set on failure.
 */
#include "transcoder.h"
#include "win/errors.h"
#include "win/strings.h"

#include <cstring>
#include <string>

using hu::strings::Charset;

namespace {

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR text, int cbMultiByte, LPWSTR out, int cchWideChar) {
  const auto charset = hu::strings::CharsetOfCodePage(codePage);
  if (!charset || !text || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !out))
    return Fail(ERROR_INVALID_PARAMETER);
  // A count of -1 means the text ends in NUL, and the NUL is converted too: "abc" gives a length
  // of 4.
  const size_t length = cbMultiByte == -1 ? std::strlen(text) + 1 : static_cast<size_t>(cbMultiByte);
  // An output size of 0 passes a null buffer, even if the caller gave one.
  const auto units =
      hu::strings::Decode(*charset, {text, length}, cchWideChar > 0 ? out : nullptr, static_cast<size_t>(cchWideChar));
  if (!units) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(*units);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR text, int cchWideChar, LPSTR out, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const auto charset = hu::strings::CharsetOfCodePage(codePage);
  if (!charset || !text || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !out))
    return Fail(ERROR_INVALID_PARAMETER);
  // UTF-8 can encode every character, so a default character has no meaning there and asking for
  // one is refused.
  if (*charset == Charset::Utf8 && (defaultChar || usedDefaultChar)) return Fail(ERROR_INVALID_PARAMETER);
  const size_t length =
      cchWideChar == -1 ? std::char_traits<char16_t>::length(text) + 1 : static_cast<size_t>(cchWideChar);
  bool replaced = false;
  const auto bytes = hu::strings::Encode(*charset, {text, length}, cbMultiByte > 0 ? out : nullptr,
                                         static_cast<size_t>(cbMultiByte), defaultChar ? *defaultChar : '?', &replaced);
  // Set before the result is checked, so the caller's flag is written even when the buffer is too
  // small.
  if (usedDefaultChar) *usedDefaultChar = replaced ? TRUE : FALSE;
  if (!bytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(*bytes);
}
