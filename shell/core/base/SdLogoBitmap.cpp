#include "SdLogoBitmap.h"

#include "BootLogo.h"

#include <cstring>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr DWORD kMaskBytes = 12;
constexpr DWORD kRedMask555 = 0x7C00, kGreenMask555 = 0x03E0, kBlueMask555 = 0x001F;

DWORD Dword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

WORD Rgb565(BYTE red, BYTE green, BYTE blue) {
  return static_cast<WORD>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

// What the headers say, once they have been checked against the file.
struct SdBitmap {
  const BYTE* pPixels;  // the bottom row's first byte
  DWORD stride;         // bytes from one row to the next
  WORD bitCount;
  BOOL b555;             // 16 bits: red, green and blue in 5 bits each
  BYTE palette[256][4];  // 8 bits: blue, green, red, reserved; entries past the file's count are black
};

BOOL Inside(DWORD offset, DWORD length, DWORD limit) { return offset <= limit && length <= limit - offset; }

BOOL ReadHeaders(const BYTE* pFile, DWORD size, SdBitmap& bmp) {
  if (size < kFileHeaderBytes + kInfoHeaderBytes || pFile[0] != 'B' || pFile[1] != 'M') return FALSE;
  const DWORD fileSize = Dword(pFile + 2);
  const DWORD offBits = Dword(pFile + 10);
  const BYTE* pInfo = pFile + kFileHeaderBytes;
  const DWORD infoSize = Dword(pInfo);
  const LONG width = static_cast<LONG>(Dword(pInfo + 4));
  const LONG height = static_cast<LONG>(Dword(pInfo + 8));
  const WORD bitCount = Word(pInfo + 14);
  const DWORD compression = Dword(pInfo + 16);
  const DWORD clrUsed = Dword(pInfo + 32);

  // A negative height would be rows from the top, which the card's format is not.
  if (width != BOOT_LOGO_WIDTH || height != BOOT_LOGO_HEIGHT) return FALSE;
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return FALSE;
  const BOOL bBitfields = compression == BI_BITFIELDS;
  if (compression != BI_RGB && !(bBitfields && (bitCount == 16 || bitCount == 32))) return FALSE;
  // The file's own size must be the bytes that are there, and the headers and the picture must
  // lie in it one after another.
  if (fileSize > size || infoSize < kInfoHeaderBytes || !Inside(kFileHeaderBytes, infoSize, offBits)) return FALSE;
  const DWORD tablesAt = kFileHeaderBytes + infoSize;

  bmp.bitCount = bitCount;
  bmp.stride = (BOOT_LOGO_WIDTH * bitCount + 31) / 32 * 4;
  if (!Inside(offBits, bmp.stride * BOOT_LOGO_HEIGHT, fileSize)) return FALSE;
  bmp.pPixels = pFile + offBits;

  std::memset(bmp.palette, 0, sizeof bmp.palette);
  if (bitCount == 8) {
    const DWORD colours = clrUsed ? clrUsed : 256;
    if (colours > 256 || !Inside(tablesAt, colours * 4, offBits)) return FALSE;
    std::memcpy(bmp.palette, pFile + tablesAt, colours * 4);
  }
  bmp.b555 = TRUE;
  if (bBitfields) {
    // The masks follow a 40-byte header; later headers hold them in the same place.
    const DWORD masksAt = kFileHeaderBytes + kInfoHeaderBytes;
    if (!Inside(masksAt, kMaskBytes, offBits)) return FALSE;
    const BYTE* pMasks = pFile + masksAt;
    bmp.b555 = Dword(pMasks) == kRedMask555 && Dword(pMasks + 4) == kGreenMask555 && Dword(pMasks + 8) == kBlueMask555;
  }
  return TRUE;
}

WORD ConvertPixel(const SdBitmap& bmp, const BYTE* p) {
  switch (bmp.bitCount) {
    case 8: {
      const BYTE* entry = bmp.palette[*p];
      return Rgb565(entry[2], entry[1], entry[0]);
    }
    case 16: {
      const WORD pixel = Word(p);
      return bmp.b555 ? static_cast<WORD>((pixel & 0x1F) + (pixel & 0xFFE0) * 2) : pixel;
    }
    default:  // 24 and 32 bits: blue, green, red first, whatever the 32-bit masks say
      return Rgb565(p[2], p[1], p[0]);
  }
}

}  // namespace

BOOL DecodeSdLogo(const BYTE* pFile, DWORD size, BYTE* pRows) {
  SdBitmap bmp;
  if (!ReadHeaders(pFile, size, bmp)) return FALSE;
  const DWORD pixelBytes = bmp.bitCount / 8;
  for (DWORD y = 0; y < BOOT_LOGO_HEIGHT; ++y) {
    const BYTE* pSource = bmp.pPixels + (BOOT_LOGO_HEIGHT - 1 - y) * bmp.stride;
    BYTE* pOut = pRows + y * BOOT_LOGO_ROW_BYTES;
    for (DWORD x = 0; x < BOOT_LOGO_WIDTH; ++x, pSource += pixelBytes) {
      const WORD pixel = ConvertPixel(bmp, pSource);
      pOut[2 * x] = static_cast<BYTE>(pixel);
      pOut[2 * x + 1] = static_cast<BYTE>(pixel >> 8);
    }
  }
  return TRUE;
}
