// Window surfaces in shared memory, drawn by their program and composed by the window server.
#pragma once

#include "surface.h"

#include <memory>

namespace hu {

// The shared memory file behind a surface made with PixelAllocator::Shared(), or -1.
int SharedPixelsFd(const Surface& surface);
int SharedPixelsFd(const void* pixels);  // the same, by the address of the first pixel
// The server's view of a surface that a program passed: width x height pixels of the file.
// Null when the file is smaller than that.
std::shared_ptr<Surface> MapSharedSurface(int fd, int width, int height);

}  // namespace hu
