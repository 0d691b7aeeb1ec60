/*
 * Turns a link key into text for the ini file and back, sealed with the Windows data protection
 * API. Sealing converts the key to bytes, encrypts them and writes the result as hex digits after
 * a prefix; opening undoes these steps in reverse. The prefix alone decides how a stored value is
 * read. Both directions must use the same entropy bytes, so changing that constant makes every key
 * sealed before unreadable. Failure in either direction ends in an empty key, not an error code.
 */
#include "bt/include/BtConnectKey.h"

#include <common.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

constexpr char kSealedPrefix[] = "sealed:";
constexpr size_t kPrefixLength = sizeof kSealedPrefix - 1;
// Binds the sealed bytes to this use: a sealed value copied from elsewhere does not open here.
constexpr char kEntropy[] = "HU_BlueDevice ConnectKey";

DATA_BLOB Entropy() { return {sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))}; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte: "3f" gives 3 << 4 | 15, which is 0x3f. An odd length or a character
// that is no hex digit returns false, possibly with bytes partly filled, so the caller must
// discard them. Empty text succeeds with no bytes.
bool FromHex(const char* text, std::vector<BYTE>& bytes) {
  const size_t length = std::strlen(text);
  if (length % 2) return false;
  bytes.resize(length / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<BYTE>(high << 4 | low);
  }
  return true;
}

void Wipe(void* data, size_t size) {
  // Writing through a volatile pointer keeps the compiler from dropping the stores to a buffer
  // that is not read again.
  volatile BYTE* p = static_cast<volatile BYTE*>(data);
  while (size--) *p++ = 0;
}

}  // namespace

std::string ProtectConnectKey(const char16_t* key) {
  if (!key || !key[0]) return {};
  char plain[BT_KEY_UNITS * 2] = {};
  const int length = UnicodeToMulti(plain, key);
  DATA_BLOB in{static_cast<DWORD>(length), reinterpret_cast<BYTE*>(plain)};
  DATA_BLOB entropy = Entropy();
  DATA_BLOB out{};
  // With UI forbidden the call fails where it would otherwise prompt, and a failure stores no key
  // rather than a plain one.
  const BOOL sealed = CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  Wipe(plain, sizeof plain);
  if (!sealed) {
    OutputDebugStringW(u"[KESTROM] the link key could not be sealed: it is not kept\r\n");
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stored(kSealedPrefix);
  for (DWORD i = 0; i < out.cbData; ++i) {
    stored += kHex[out.pbData[i] >> 4];
    stored += kHex[out.pbData[i] & 15];
  }
  LocalFree(out.pbData);
  return stored;
}

void UnprotectConnectKey(const char* stored, char16_t (&key)[BT_KEY_UNITS]) {
  std::memset(key, 0, sizeof key);
  if (std::strncmp(stored, kSealedPrefix, kPrefixLength) != 0) {
    // Without the prefix the value is taken as the key in plain text; the next SaveToIni passes it
    // through ProtectConnectKey.
    Multi_ToUnicode(key, stored);
    return;
  }
  std::vector<BYTE> sealed;
  DATA_BLOB entropy = Entropy();
  DATA_BLOB out{};
  if (!FromHex(stored + kPrefixLength, sealed)) sealed.clear();
  DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()};
  if (sealed.empty() ||
      !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    OutputDebugStringW(u"[KESTROM] a stored link key does not open on this device: it is dropped\r\n");
    return;
  }
  char plain[BT_KEY_UNITS * 2] = {};
  // At most one byte less than the buffer is copied, so the zero it was filled with still ends the
  // text.
  std::memcpy(plain, out.pbData, out.cbData < sizeof plain - 1 ? out.cbData : sizeof plain - 1);
  // The opened key lies in memory the API allocated, so it is wiped before LocalFree gives that
  // memory back.
  Wipe(out.pbData, out.cbData);
  LocalFree(out.pbData);
  Multi_ToUnicode(key, plain);
  Wipe(plain, sizeof plain);
}
