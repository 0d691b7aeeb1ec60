// The boot-logo store: the boot picture lives on the block device "DSK9:". It is composed from
// the background \ResidentFlash2\app\logo\logobg.bin (an 8-byte header, then 800 x 480 RGB 5-6-5
// pixels, rows from the top) and a logo of 400 x 250 laid in at x 200, y 100, or it is the
// default picture default.bin, written as it is.
#pragma once

#include <windows.h>

#include <vector>

#define BOOT_LOGO_WIDTH 400
#define BOOT_LOGO_HEIGHT 250
#define BOOT_LOGO_ROW_BYTES (BOOT_LOGO_WIDTH * 2)
#define BOOT_LOGO_SD 101  // the logo number of the picture imported from the SD card

// Writes logo nLogo ("%04d.bin", an 8-byte header and 250 rows) over the background and reads
// it back, or with bDefault default.bin as it is. TRUE when the device accepted the picture
// and, for a logo, returned it unchanged. A file that is missing or short changes nothing.
BOOL WriteBootLogo(int nLogo, BOOL bDefault);

// Lays the logo's rows (250 rows of 400 pixels, top first) over the background and writes the
// picture; with bReadBack the device must also return it unchanged. TRUE when written.
BOOL WriteLogoOverBackground(const BYTE* pLogoRows, BOOL bReadBack);

// Reads a file of the logo store or the card whole, when it holds minSize..maxSize bytes.
// FALSE, traced as the store traces its failures, when it cannot.
BOOL ReadLogoFile(LPCWSTR pszPath, DWORD minSize, DWORD maxSize, std::vector<BYTE>& data);

// Held around each composition and device write, so the UI thread's writes and the SD-card
// thread's import never interleave on logobg.bin or the device. The number of the logo in use
// (g_nLogoIndex, [setting] logo) is changed only under it too: the SD import stores its number
// under it, and a screen that writes a logo holds it across WriteBootLogo and its own store, so
// the picture on the device and the recorded number always agree. It may be taken again by the
// thread that holds it.
class CBootLogoLock {
public:
  CBootLogoLock();
  ~CBootLogoLock();
  CBootLogoLock(const CBootLogoLock&) = delete;
  CBootLogoLock& operator=(const CBootLogoLock&) = delete;
};
