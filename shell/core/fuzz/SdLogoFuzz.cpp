// Fuzz target: any file as the SD card's logo.bmp through the bitmap checks and the conversion.
// The input is handed over in a buffer of exactly its size, so a read past the file shows.
#include "shell/core/base/BootLogo.h"
#include "shell/core/base/SdLogoBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> file(data, data + size);
  // One picture's rows for every input: the seed runner also hands over each prefix of every seed.
  static std::vector<BYTE> rows(BOOT_LOGO_ROW_BYTES * BOOT_LOGO_HEIGHT);
  DecodeSdLogo(file.data(), static_cast<DWORD>(file.size()), rows.data());
  return 0;
}
