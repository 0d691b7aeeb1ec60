// A test's own copy of a device image, made in milliseconds: the pictures, nine tenths of the
// image's bytes, are hard links to the image's own files; everything else (the settings, the
// registry, the boot logos, the device's nodes) is a copy of its own. No program of the unit writes
// a picture, so the image stays as built; a test that changes a picture of its copy removes the
// link first, as a write through it would reach the image.
#pragma once

#include <filesystem>

namespace hu::testing {

enum class ImageLinks {
  Kept,     // a link of the image stays a link (a program started through one logs under its own name)
  Followed  // the file a link names is copied, as the device's flash holds it
};

inline void CopyDeviceImage(const std::filesystem::path& image, const std::filesystem::path& to,
                            ImageLinks links = ImageLinks::Kept) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(image)) {
    const fs::path copy = to / entry.path().lexically_relative(image);
    if (entry.is_symlink() && links == ImageLinks::Kept)
      fs::copy_symlink(entry.path(), copy);
    else if (entry.is_directory())
      fs::create_directory(copy);
    else if (entry.path().extension() == ".bmp")
      fs::create_hard_link(entry.path(), copy);
    else
      fs::copy_file(entry.path(), copy);
  }
}

}  // namespace hu::testing
