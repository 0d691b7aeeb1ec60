#include "SdLogoImport.h"

#include "libs/ini/ini_file.h"
#include "shell/core/base/BootLogo.h"
#include "shell/core/base/SdLogoBitmap.h"
#include "shell/core/base/shell_config.h"

#include <vector>

namespace {

constexpr DWORD kBmpHeadersBytes = 54;
// A 400 x 250 picture at 32 bits with the largest headers is far below this; a bigger file
// is not the card's logo.
constexpr DWORD kLargestSdLogo = 1024 * 1024;

}  // namespace

BOOL ImportLogoFromSd() {
  std::vector<BYTE> file;
  if (!ReadLogoFile(u"\\SDMMC\\logo.bmp", kBmpHeadersBytes, kLargestSdLogo, file)) return FALSE;
  std::vector<BYTE> rows(BOOT_LOGO_ROW_BYTES * BOOT_LOGO_HEIGHT);
  if (!DecodeSdLogo(file.data(), static_cast<DWORD>(file.size()), rows.data())) return FALSE;

  // The number is recorded only for a picture the device took, and under the store's lock, so
  // that a logo written from a screen meanwhile cannot leave the two disagreeing.
  CBootLogoLock lock;
  if (!WriteLogoOverBackground(rows.data(), FALSE)) return FALSE;
  g_nLogoIndex = BOOT_LOGO_SD;
  SaveIniInt("setting", "logo", BOOT_LOGO_SD, CONFIG_INI_PATH);
  return TRUE;
}
