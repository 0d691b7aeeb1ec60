#include "AccessCode.h"

#include <cstring>
#include <vector>

namespace {

// Binds the sealed code to this use: sealed bytes of another secret do not open as the code.
constexpr char kEntropy[] = "Orvane system information access code";
constexpr DWORD kMostStoredBytes = 1024;

DATA_BLOB Entropy() { return {sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))}; }

void Wipe(void* data, size_t size) {
  volatile BYTE* p = static_cast<volatile BYTE*>(data);
  while (size--) *p++ = 0;
}

// The code of exactly four decimal digits in text of n characters; FALSE for anything else.
template <class Char>
BOOL ParseCode(const Char* text, size_t n, DWORD& code) {
  if (n != ACCESS_CODE_DIGITS) return FALSE;
  code = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return FALSE;
    code = code * 10 + static_cast<DWORD>(text[i] - '0');
  }
  return TRUE;
}

BOOL Unseal(const std::vector<BYTE>& sealed, DWORD& code) {
  DATA_BLOB in{static_cast<DWORD>(sealed.size()), const_cast<BYTE*>(sealed.data())};
  DATA_BLOB entropy = Entropy();
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return FALSE;
  const BOOL parsed = ParseCode(reinterpret_cast<const char*>(out.pbData), out.cbData, code);
  Wipe(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return parsed;
}

// The code as the image set it, sealed in its place. Left as it is when it cannot be sealed: the
// unit still opens, and the next check tries again.
void SealInPlace(HKEY key, DWORD code) {
  char digits[ACCESS_CODE_DIGITS];
  for (int i = ACCESS_CODE_DIGITS - 1; i >= 0; --i, code /= 10) digits[i] = static_cast<char>('0' + code % 10);
  DATA_BLOB in{sizeof digits, reinterpret_cast<BYTE*>(digits)};
  DATA_BLOB entropy = Entropy();
  DATA_BLOB out{};
  const BOOL sealed = CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  Wipe(digits, sizeof digits);
  if (!sealed) return;
  RegSetValueExW(key, ACCESS_CODE_VALUE, 0, REG_BINARY, out.pbData, out.cbData);
  LocalFree(out.pbData);
}

}  // namespace

BOOL AccessCodeMatches(DWORD typed) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ACCESS_CODE_KEY, 0, 0, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0, size = 0;
  std::vector<BYTE> stored;
  if (RegQueryValueExW(key, ACCESS_CODE_VALUE, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      size <= kMostStoredBytes) {
    stored.resize(size);
    if (RegQueryValueExW(key, ACCESS_CODE_VALUE, nullptr, &type, stored.data(), &size) != ERROR_SUCCESS) stored.clear();
    stored.resize(size);
  }
  DWORD code = 0;
  BOOL known = FALSE;
  if (type == REG_BINARY) {
    known = Unseal(stored, code);
  } else if (type == REG_SZ && stored.size() >= sizeof(WCHAR)) {
    std::vector<WCHAR> text(stored.size() / sizeof(WCHAR) + 1, 0);
    std::memcpy(text.data(), stored.data(), stored.size() / sizeof(WCHAR) * sizeof(WCHAR));
    known = ParseCode(text.data(), static_cast<size_t>(lstrlenW(text.data())), code);
    Wipe(text.data(), text.size() * sizeof(WCHAR));
    if (known) SealInPlace(key, code);
  }
  Wipe(stored.data(), stored.size());
  RegCloseKey(key);
  const BOOL matches = known && code == typed;
  code = 0;
  return matches;
}
