// The formatting entry points: each decides only its limit and its terminator.
#include "format_engine.h"
#include "win/strings.h"

#include <algorithm>
#include <climits>

namespace {

// wsprintf's buffer is documented as 1024 long; we count it in characters, terminator included,
// so a WCHAR[1024] buffer is never overrun.
constexpr size_t kWsprintfBuffer = 1024;

// Lengths above INT_MAX are reported as INT_MAX instead of turning negative.
int AsResult(size_t length) { return static_cast<int>(std::min<size_t>(length, INT_MAX)); }

}  // namespace

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
  const size_t room = kWsprintfBuffer - 1;
  // FormatWide returns the full length even when the text was cut, so min gives the index for the
  // terminator. A cut text is reported as 1023 units, not as an error.
  const size_t stored = std::min(hu::strings::FormatWide(out, room, format, args), room);
  out[stored] = 0;
  return AsResult(stored);
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int result = wvsprintfW(out, format, args);
  va_end(args);
  return result;
}

int vswprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args) {
  // A null out with count 0 measures the text; a real buffer of size 0 has no place even for the
  // terminator.
  if (count == 0) return out ? -1 : AsResult(hu::strings::FormatWide(nullptr, 0, format, args));
  const size_t length = hu::strings::FormatWide(out, count - 1, format, args);
  out[std::min(length, count - 1)] = 0;
  // The text is complete only if its terminator fits too: "hello" with count 5 stores "hell" and
  // returns -1.
  return length < count ? AsResult(length) : -1;
}

int swprintf(WCHAR* out, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vswprintf(out, count, format, args);
  va_end(args);
  return result;
}

// Unlike vswprintf, a text of exactly count units is a success without a terminator. With count 5,
// "hello" returns 5 unterminated, while "hello!" stores the same five units and returns -1.
int _vsnwprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args) {
  if (!out && count == 0) return AsResult(hu::strings::FormatWide(nullptr, 0, format, args));
  const size_t length = hu::strings::FormatWide(out, count, format, args);
  if (length < count) out[length] = 0;
  return length <= count ? AsResult(length) : -1;
}

int _snwprintf(WCHAR* out, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnwprintf(out, count, format, args);
  va_end(args);
  return result;
}
