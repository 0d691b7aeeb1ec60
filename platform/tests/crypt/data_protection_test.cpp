// Sealed secrets: they open on the device that sealed them, with the same entropy, unchanged;
// anything else is refused and gives nothing back.
#include <windows.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The blob points into the string itself, so the string has to outlive the call and cannot be a
// temporary.
DATA_BLOB Blob(std::string& bytes) { return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())}; }

// Copies the bytes out before freeing the buffer the call allocated; the blob must not be used
// afterwards.
std::string Take(DATA_BLOB& blob) {
  std::string bytes(reinterpret_cast<char*>(blob.pbData), blob.cbData);
  LocalFree(blob.pbData);
  return bytes;
}

std::string Protect(std::string plain, std::string entropy = "use") {
  DATA_BLOB in = Blob(plain), extra = Blob(entropy), out{};
  EXPECT_TRUE(CryptProtectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
  return Take(out);
}

// The plain bytes, or "<refused N>" with the last error.
std::string Unprotect(std::string sealed, std::string entropy = "use") {
  DATA_BLOB in = Blob(sealed), extra = Blob(entropy), out{};
  // Starts as a non-null value, so the check below shows that the call itself set it to null:
  // Protect seals without a description.
  LPWSTR description = reinterpret_cast<LPWSTR>(1);
  if (!CryptUnprotectData(&in, &description, &extra, nullptr, nullptr, 0, &out))
    return "<refused " + std::to_string(GetLastError()) + ">";
  EXPECT_EQ(description, nullptr);
  return Take(out);
}

TEST(DataProtection, SealedBytesOpenOnlyAsTheyWereSealed) {
  hu::testing::TempDeviceRoot root;
  const std::string secret = "0123456789abcdef0123";
  const std::string sealed = Protect(secret);
  EXPECT_EQ(sealed.find(secret), std::string::npos);
  EXPECT_NE(Protect(secret), sealed) << "every seal has a fresh nonce";
  EXPECT_EQ(Unprotect(sealed), secret);
  EXPECT_EQ(Unprotect(Protect("")), "");

  const std::string refused = "<refused " + std::to_string(ERROR_INVALID_DATA) + ">";
  EXPECT_EQ(Unprotect(sealed, "other use"), refused);
  // Flips the lowest bit of one byte at a time, so a change anywhere in the sealed data has to be
  // noticed.
  for (size_t i = 0; i < sealed.size(); ++i) {
    std::string changed = sealed;
    changed[i] ^= 0x01;
    EXPECT_EQ(Unprotect(changed), refused) << "byte " << i;
  }
  // One byte short, never sealed, and empty: all give the same error as a wrong entropy.
  EXPECT_EQ(Unprotect(sealed.substr(0, sealed.size() - 1)), refused);
  EXPECT_EQ(Unprotect("plain text"), refused);
  EXPECT_EQ(Unprotect(""), refused);
}

TEST(DataProtection, TheKeyBelongsToTheDevice) {
  // Declared outside the block so that the sealed bytes outlive the first device root and can be
  // tried under the second.
  std::string sealed;
  {
    hu::testing::TempDeviceRoot root;
    sealed = Protect("link key");
    const auto key = root.Path() / "dev" / "protect.key";
    ASSERT_TRUE(std::filesystem::exists(key));
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    // Masked to the permission bits this is 0600: the owner alone reads and writes the key.
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Unprotect(sealed), "link key");
  }
  hu::testing::TempDeviceRoot other;
  EXPECT_EQ(Unprotect(sealed), "<refused " + std::to_string(ERROR_INVALID_DATA) + ">");
  EXPECT_FALSE(std::filesystem::exists(other.Path() / "dev" / "protect.key")) << "opening makes no key";
}

// Eight threads seal under a root where nothing was sealed before; if two of them used different
// keys, some secrets would not open afterwards.
TEST(DataProtection, ThreadsSealingAtOnceShareOneKey) {
  hu::testing::TempDeviceRoot root;
  // Sized before the threads start, so each writes an element of its own and nothing is
  // reallocated under them.
  std::vector<std::string> sealed(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < sealed.size(); ++i)
    threads.emplace_back([&, i] { sealed[i] = Protect("secret " + std::to_string(i)); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < sealed.size(); ++i) EXPECT_EQ(Unprotect(sealed[i]), "secret " + std::to_string(i));
}

TEST(DataProtection, MissingBlobsAreRefused) {
  hu::testing::TempDeviceRoot root;
  DATA_BLOB out{};
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Claims 4 bytes but points at none: a bad parameter, unlike the empty input above, which counts
  // as bad data.
  DATA_BLOB broken{4, nullptr};
  EXPECT_FALSE(CryptUnprotectData(&broken, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
