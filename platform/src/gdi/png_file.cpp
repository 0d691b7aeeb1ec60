// PNG files of frames, through libpng: 8-bit RGB, no alpha.
#include "hu/screen.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace hu::screen {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

// Writes the low 24 bits of each pixel as R, G, B. An error after the file is opened returns false
// and leaves what was written so far at the path.
bool WritePng(const Surface& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Made before setjmp because libpng reports errors with longjmp, which runs no destructors: an
  // object created between the jump point and the error would not be cleaned up properly.
  std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    const uint32_t* in = frame.Row(y);
    for (int x = 0; x < frame.width; ++x) {
      row[3 * static_cast<size_t>(x)] = static_cast<png_byte>(in[x] >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<png_byte>(in[x] >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here brings out a late write error, such as a full disk, while it can still be
  // returned.
  return std::fflush(file.get()) == 0;
}

std::optional<Surface> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // The size comes from the file, so it is limited before memory is taken for it: at 4 bytes a
  // pixel the largest picture needs 1 GiB.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGRA;  // in memory: one little-endian 0xAARRGGBB word a pixel
  Surface s(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 means rows packed at the image's width, top row first, which is how the
  // surface's pixels must lie.
  if (!png_image_finish_read(&image, nullptr, s.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Alpha is dropped, not blended: 0x80FF0000 becomes 0x00FF0000.
  for (auto& p : s.pixels) p &= 0xFFFFFFu;
  return s;
}

}  // namespace hu::screen
