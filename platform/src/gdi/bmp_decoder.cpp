/*
 * Turns the bytes of a bitmap file into an upright Surface in two stages. ReadHeader checks the
 * headers, masks, palette and pixel range against the byte count and returns a Header, or nothing.
 * DecodeRow then reads pixels with no bounds checks on its input, so it may only be given a Header
 * that ReadHeader accepted. DecodeBmp runs the two in that order and settles which picture row
 * each file row lands in.
 */
#include "bmp_decoder.h"

#include "gdi_objects.h"

#include <bit>
#include <cstring>
#include <new>

namespace hu::gdi {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

// Copied with memcpy because fields may sit at unaligned offsets, such as 10 in the file header.
// The file stores its numbers little-endian, so the result is right only on a little-endian host.
uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its top bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Refuses a mask that is zero, has gaps or reaches past the pixel. For 0x07E0 the channel gets
  // shift 5 and 6 bits.
  static std::optional<Channel> From(uint32_t mask, int bitsPerPixel) {
    if (mask == 0) return std::nullopt;
    Channel c{mask, std::countr_zero(mask), std::popcount(mask)};
    // Shifted down, an unbroken run of ones shares no bit with itself plus one: 0x1F & 0x20 is 0,
    // while 0x5 & 0x6 leaves 4 and is refused.
    bool contiguous = ((mask >> c.shift) & ((mask >> c.shift) + 1)) == 0;
    if (!contiguous || c.shift + c.bits > bitsPerPixel) return std::nullopt;
    return c;
  }
  uint32_t Extract(uint32_t pixel) const {
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) {
      int room = 8 - filled;
      // With 5 bits and v = 22 (10110), the first pass gives 22 << 3 = 176 and the second fills
      // the 3 bits left with 22 >> 2 = 5, which makes 181. A full 31 becomes 255.
      out |= room >= bits ? v << (room - bits) : v >> (bits - room);
    }
    return out;
  }
};

// The channels are set only for 16 and 32 bits per pixel, the palette only for 8 and fewer.
struct Header {
  int width = 0;
  int height = 0;  // upright height
  bool bottomUp = true;
  int bitsPerPixel = 0;
  size_t pixelOffset = 0;
  size_t rowBytes = 0;
  Channel red, green, blue;
  std::vector<uint32_t> palette;
};

std::optional<Header> ReadHeader(const uint8_t* data, size_t size) {
  if (size < kFileHeaderBytes + kInfoHeaderBytes || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  Header h;
  h.pixelOffset = U32(data + 10);
  const uint8_t* info = data + kFileHeaderBytes;
  uint32_t infoSize = U32(info);
  // All fields read below lie within the first 40 bytes, so one set of offsets serves every
  // accepted header size.
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return std::nullopt;
  size_t tableStart = kFileHeaderBytes + infoSize;
  if (tableStart > size) return std::nullopt;

  int32_t width = static_cast<int32_t>(U32(info + 4));
  int32_t height = static_cast<int32_t>(U32(info + 8));
  uint16_t planes = U16(info + 12);
  h.bitsPerPixel = U16(info + 14);
  uint32_t compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  // INT32_MIN has no positive counterpart, so it must be refused before the height is negated.
  if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  h.width = width;
  h.bottomUp = height > 0;
  h.height = h.bottomUp ? height : -height;
  if (h.width > kMaxBitmapSide || h.height > kMaxBitmapSide ||
      static_cast<long long>(h.width) * h.height > kMaxBitmapPixels) {
    return std::nullopt;
  }
  int bpp = h.bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  bool bitFields = compression == BI_BITFIELDS;
  if (compression != BI_RGB && !(bitFields && (bpp == 16 || bpp == 32))) return std::nullopt;

  // Ends up just past the masks or palette; the pixels may not begin before it.
  size_t tableEnd = tableStart;
  if (bpp == 16 || bpp == 32) {
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (bitFields) {
      // The masks follow a 40-byte header and lie inside the larger ones, at the same place.
      size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
      if (masksAt + 12 > size) return std::nullopt;
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + masksAt + 4 * static_cast<size_t>(i));
      if (infoSize == kInfoHeaderBytes) tableEnd += 12;
      if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return std::nullopt;
    }
    auto r = Channel::From(masks[0], bpp), g = Channel::From(masks[1], bpp), b = Channel::From(masks[2], bpp);
    if (!r || !g || !b) return std::nullopt;
    h.red = *r, h.green = *g, h.blue = *b;
  } else if (bpp <= 8) {
    uint32_t maxColors = 1u << bpp;
    // A count of zero stands for the full palette, 256 entries at 8 bits.
    uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
    if (count > maxColors) return std::nullopt;
    tableEnd += 4 * static_cast<size_t>(count);
    if (tableEnd > size) return std::nullopt;
    h.palette.resize(count);
    for (uint32_t i = 0; i < count; ++i) h.palette[i] = U32(data + tableStart + 4 * static_cast<size_t>(i)) & 0xFFFFFF;
  }
  if (h.pixelOffset < tableEnd) return std::nullopt;

  // Rows are padded to whole 4-byte words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes.
  h.rowBytes = (static_cast<size_t>(h.width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
  size_t needed = h.rowBytes * static_cast<size_t>(h.height);
  // The offset is compared first, because the unsigned subtraction would wrap if it lay past the
  // end.
  if (h.pixelOffset > size || size - h.pixelOffset < needed) return std::nullopt;
  return h;
}

void DecodeRow(const Header& h, const uint8_t* in, uint32_t* out) {
  // A palette may be shorter than the pixel bits can address; an index past its end gives black.
  auto fromPalette = [&](uint32_t index) { return index < h.palette.size() ? h.palette[index] : 0u; };
  auto fromFields = [&](uint32_t p) {
    return (h.red.Extract(p) << 16) | (h.green.Extract(p) << 8) | h.blue.Extract(p);
  };
  switch (h.bitsPerPixel) {
    case 1:
      // The leftmost pixel is the top bit of its byte.
      for (int x = 0; x < h.width; ++x) out[x] = fromPalette((in[x / 8] >> (7 - x % 8)) & 1);
      break;
    case 4:
      // Even pixels take the high half of the byte: x = 5 reads the low half of byte 2.
      for (int x = 0; x < h.width; ++x) out[x] = fromPalette((in[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
      break;
    case 8:
      for (int x = 0; x < h.width; ++x) out[x] = fromPalette(in[x]);
      break;
    case 16:
      for (int x = 0; x < h.width; ++x) out[x] = fromFields(U16(in + 2 * x));
      break;
    case 24: {
      // Blue, green, red in a row: a little-endian word read at each pixel holds it in its low
      // three bytes. The last pixel is read byte by byte: its word would run past the row.
      const int last = h.width - 1;
      for (int x = 0; x < last; ++x) out[x] = U32(in + 3 * x) & 0xFFFFFFu;
      const uint8_t* p = in + 3 * last;
      out[last] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
      break;
    }
    case 32:
      for (int x = 0; x < h.width; ++x) out[x] = fromFields(U32(in + 4 * x));
      break;
  }
}

}  // namespace

std::optional<Surface> DecodeBmp(const uint8_t* data, size_t size) {
  if (data == nullptr) return std::nullopt;
  auto header = ReadHeader(data, size);
  if (!header) return std::nullopt;
  // A picture of legal size may still be more than the memory left: a file like any it refuses.
  // Every pixel is decoded: the picture's memory is not cleared first.
  try {
    Surface picture(header->width, header->height, PixelAllocator::Unwritten());
    for (int row = 0; row < header->height; ++row) {
      // In a bottom-up file of height 10, file row 0 goes to picture row 9.
      int y = header->bottomUp ? header->height - 1 - row : row;
      DecodeRow(*header, data + header->pixelOffset + header->rowBytes * static_cast<size_t>(row), picture.Row(y));
    }
    return picture;
  } catch (const std::bad_alloc&) { return std::nullopt; }
}

}  // namespace hu::gdi
