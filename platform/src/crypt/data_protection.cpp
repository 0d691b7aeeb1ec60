// CryptProtectData over AES-256-GCM with the device's own key.
//
// The key stands for the secret a head unit keeps in its hardware: 32 random bytes in the device
// root's dev/protect.key (mode 0600), made by the first program that seals anything. Two
// programs that seal at once agree on one key: each writes a candidate beside it and links it
// into place, and the one that loses reads the winner's.
//
// Sealed form: "HUDP", version 1, a 12-byte nonce, the 16-byte tag, then the ciphertext. The
// header and the caller's entropy are authenticated with it.
#include "hu/device_path.h"
#include "hu/write_all.h"
#include "win/crypt.h"
#include "win/errors.h"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kKeyFile[] = "dev/protect.key";
constexpr BYTE kMagic[4] = {'H', 'U', 'D', 'P'};
constexpr BYTE kVersion = 1;
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kHeaderSize = sizeof kMagic + 1;
constexpr size_t kOverhead = kHeaderSize + kNonceSize + kTagSize;

using DeviceKey = std::array<unsigned char, kKeySize>;

bool ReadExactly(int fd, unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // A longer file is not a key of ours.
  unsigned char extra;
  return read(fd, &extra, 1) == 0;
}

bool Random(unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = getrandom(data + done, size - done, 0);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<DeviceKey> ReadKey(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DeviceKey key;
  const bool ok = ReadExactly(fd, key.data(), key.size());
  close(fd);
  if (!ok) return std::nullopt;
  return key;
}

// A new key, linked into place only if no other program got there first.
bool CreateKey(const std::string& path) {
  DeviceKey key;
  if (!Random(key.data(), key.size())) return false;
  std::string candidate = path + ".XXXXXX";
  const int fd = mkostemp(candidate.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = fchmod(fd, 0600) == 0 && hu::WriteAll(fd, key.data(), key.size()) && fsync(fd) == 0;
  close(fd);
  const bool linked = written && (link(candidate.c_str(), path.c_str()) == 0 || errno == EEXIST);
  unlink(candidate.c_str());
  return linked;
}

// The device key; made on first use when create is set.
std::optional<DeviceKey> LoadDeviceKey(bool create) {
  const std::string root = hu::DeviceRoot();
  if (root.empty()) return std::nullopt;
  const std::string path = root + "/" + kKeyFile;
  if (auto key = ReadKey(path)) return key;
  if (!create) return std::nullopt;
  mkdir((root + "/dev").c_str(), 0700);
  if (!CreateKey(path)) return std::nullopt;
  return ReadKey(path);
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

bool AddAad(EVP_CIPHER_CTX* c, bool encrypt, const BYTE* header, const DATA_BLOB* entropy) {
  int n = 0;
  auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  if (!update(c, nullptr, &n, header, static_cast<int>(kHeaderSize))) return false;
  if (entropy && entropy->cbData && !update(c, nullptr, &n, entropy->pbData, static_cast<int>(entropy->cbData)))
    return false;
  return true;
}

bool Seal(const DeviceKey& key, const DATA_BLOB& in, const DATA_BLOB* entropy, std::vector<BYTE>& out) {
  out.assign(kOverhead + in.cbData, 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  out[sizeof kMagic] = kVersion;
  BYTE* nonce = out.data() + kHeaderSize;
  BYTE* tag = nonce + kNonceSize;
  BYTE* body = tag + kTagSize;
  if (!Random(nonce, kNonceSize)) return false;
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0;
  return c && EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) &&
         AddAad(c.get(), true, out.data(), entropy) &&
         (in.cbData == 0 || EVP_EncryptUpdate(c.get(), body, &n, in.pbData, static_cast<int>(in.cbData))) &&
         EVP_EncryptFinal_ex(c.get(), body + n, &n) &&
         EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag);
}

bool Open(const DeviceKey& key, const DATA_BLOB& in, const DATA_BLOB* entropy, std::vector<BYTE>& out) {
  if (in.cbData < kOverhead || std::memcmp(in.pbData, kMagic, sizeof kMagic) != 0 ||
      in.pbData[sizeof kMagic] != kVersion)
    return false;
  const BYTE* nonce = in.pbData + kHeaderSize;
  const BYTE* tag = nonce + kNonceSize;
  const BYTE* body = tag + kTagSize;
  const size_t size = in.cbData - kOverhead;
  out.assign(size, 0);
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0;
  const bool ok =
      c && EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) &&
      AddAad(c.get(), false, in.pbData, entropy) &&
      (size == 0 || EVP_DecryptUpdate(c.get(), out.data(), &n, body, static_cast<int>(size))) &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), const_cast<BYTE*>(tag)) &&
      EVP_DecryptFinal_ex(c.get(), out.data() + n, &n) > 0;
  if (!ok) OPENSSL_cleanse(out.data(), out.size());
  return ok;
}

BOOL Hand(std::vector<BYTE>& bytes, DATA_BLOB* out) {
  void* memory = LocalAlloc(LMEM_FIXED, bytes.size() ? bytes.size() : 1);
  if (!memory) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!bytes.empty()) std::memcpy(memory, bytes.data(), bytes.size());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  out->pbData = static_cast<BYTE*>(memory);
  out->cbData = static_cast<DWORD>(bytes.size());
  return TRUE;
}

bool ValidBlob(const DATA_BLOB* blob) { return blob && (blob->cbData == 0 || blob->pbData); }

}  // namespace

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR, DATA_BLOB* pOptionalEntropy, PVOID, PVOID, DWORD,
                      DATA_BLOB* pDataOut) {
  if (!ValidBlob(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidBlob(pOptionalEntropy))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::optional<DeviceKey> key = LoadDeviceKey(true);
  if (!key) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::vector<BYTE> sealed;
  if (!Seal(*key, *pDataIn, pOptionalEntropy, sealed)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return Hand(sealed, pDataOut);
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID, PVOID, DWORD,
                        DATA_BLOB* pDataOut) {
  if (ppszDataDescr) *ppszDataDescr = nullptr;
  if (!ValidBlob(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidBlob(pOptionalEntropy))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without a key nothing was ever sealed here: the bytes cannot be this device's.
  const std::optional<DeviceKey> key = LoadDeviceKey(false);
  std::vector<BYTE> plain;
  if (!key || !Open(*key, *pDataIn, pOptionalEntropy, plain)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return Hand(plain, pDataOut);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  return (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
