/*
 * Answers the two loader-version controls from the board settings. Each call is recorded before
 * anything is checked, so failing calls show up in the log as well. The code selects a settings
 * key, its text is parsed, and only a complete version is written to the caller's buffer.
 */
#include <pkfuncs.h>
#include "hex.h"
#include "hu/device_log.h"
#include "text_file.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// "major.minor", each 0..255, nothing else on the line.
std::optional<std::array<unsigned char, 2>> ParseVersion(std::string_view text) {
  std::array<unsigned char, 2> version{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  // "2.13" gives the bytes 2 and 13; "2", "2.256" and "2.13x" give nothing.
  for (size_t i = 0; i < version.size(); ++i) {
    if (i > 0) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
    unsigned value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || value > 255) return std::nullopt;
    version[i] = static_cast<unsigned char>(value);
    at = next;
  }
  if (at != end) return std::nullopt;
  return version;
}

const char* LoaderKey(DWORD code) {
  switch (code) {
    case IOCTL_HAL_GET_XLDR_VERSION: return "xldr";
    case IOCTL_HAL_GET_EBOOT_VERSION: return "eboot";
    default: return nullptr;
  }
}

}  // namespace

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned) {
  hu::device::RecordDriverCall("KernelIoControl(" + hu::device::Hex(code) + ", " + std::to_string(inSize) + ", " +
                               std::to_string(outSize) + ")");
  // Cleared up front, so every failure below reports zero bytes.
  if (bytesReturned) *bytesReturned = 0;
  const char* key = LoaderKey(code);
  if (!key) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // Checked after the code, so an unknown code gives ERROR_NOT_SUPPORTED even without a buffer.
  if (!out || outSize < 2) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const auto text = hu::device::ReadIniValue(hu::device::kBoardSettings, "loader", key);
  const auto version = text ? ParseVersion(*text) : std::nullopt;
  if (!version) {
    // The board does not report this loader: the image's settings lack it or spell it wrongly.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::memcpy(out, version->data(), 2);
  if (bytesReturned) *bytesReturned = 2;
  return TRUE;
}
