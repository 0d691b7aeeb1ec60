#include "Src/PAL/Win/include/GKal.h"

namespace {

// UTF-8 to UTF-16 for at most maxChars characters, whose units may take at most maxBytes bytes
// (the terminator's two bytes come on top). Three-byte forms are the longest supported.
int32_t Utf8ToUtf16(const unsigned char* in, char16_t* out, int32_t maxChars, int32_t maxBytes) {
  int32_t bytes = 0;
  for (; maxChars > 0 && *in; --maxChars) {
    bytes += 2;
    if (bytes > maxBytes) return -1;
    const unsigned lead = *in++;
    if (lead < 0x80) {
      *out++ = static_cast<char16_t>(lead);
    } else if (lead < 0xC0 || lead >= 0xF0) {
      return 0;
    } else if (lead < 0xE0) {
      if (!in[0]) return -1;
      *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (in[0] & 0x3F));
      in += 1;
    } else {
      if (!in[0] || !in[1]) return -1;
      *out++ = static_cast<char16_t>((lead << 12 & 0xFFFF) | (in[0] & 0x3F) << 6 | (in[1] & 0x3F));
      in += 2;
    }
  }
  *out = 0;
  return bytes + 2;
}

// UTF-16 to UTF-8 from at most inBytes / 2 units into a buffer of size bytes. Surrogates and
// 0xFFFF are refused, not combined.
int32_t Utf16ToUtf8(const char16_t* in, unsigned char* out, int32_t size, int32_t inBytes) {
  if (!in || !out) return -1;
  int32_t bytes = 0;
  for (int32_t units = inBytes / 2; units > 0 && *in; --units) {
    const char16_t u = *in++;
    if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFF) return -1;
    const int32_t length = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    if (bytes + length + 1 > size) return -1;
    if (length == 1) {
      out[bytes++] = static_cast<unsigned char>(u);
    } else if (length == 2) {
      out[bytes++] = static_cast<unsigned char>(0xC0 | u >> 6);
      out[bytes++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      out[bytes++] = static_cast<unsigned char>(0xE0 | u >> 12);
      out[bytes++] = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
      out[bytes++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  // Even the terminator alone must fit: an empty input used to be written into a buffer of 0 bytes.
  if (bytes + 1 > size) return -1;
  out[bytes] = 0;
  return bytes + 1;
}

}  // namespace

int32_t GStrConv(uint32_t mode, char* utf8, char16_t* utf16, int32_t a, int32_t b) {
  switch (mode) {
    case 0: return Utf8ToUtf16(reinterpret_cast<const unsigned char*>(utf8), utf16, a, b);
    case 1: return Utf16ToUtf8(utf16, reinterpret_cast<unsigned char*>(utf8), a, b);
    default: return -1;
  }
}

// Bytes widen as signed 8-bit values: 0x80-0xFF become 0xFF80-0xFFFF, as on the device.
void GAcStr2WcStr(const char* src, char16_t* dst) {
  do { *dst++ = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(*src))); } while (*src++);
}

// A unit whose low byte is 0 (0x0100 too) ends the copy.
void GWcStr2AcStr(const char16_t* src, char* dst) {
  for (;; ++src) {
    const char low = static_cast<char>(static_cast<uint8_t>(*src & 0xFF));
    *dst++ = low;
    if (!low) return;
  }
}
