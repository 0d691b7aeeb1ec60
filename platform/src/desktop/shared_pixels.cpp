/*
 * Provides the memory behind surfaces and lets one process show its pixels to another. A shared
 * allocation is a sealed memory file mapped for writing, and a locked table leads from the
 * mapping's address to its descriptor, which SharedPixelsFd looks up. On the other side
 * MapSharedSurface checks such a descriptor and maps it read-only. Memory has to be freed in the
 * mode it was allocated in, and with the same count.
 */
#include "hu/shared_surface.h"
#include "hu/surface.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace hu {
namespace {

struct SharedFiles {
  std::mutex lock;
  std::unordered_map<const void*, int> fds;  // mapping -> its file
};

SharedFiles& Files() {
  // Never destroyed, so surfaces freed while the process runs its static destructors can still use
  // the table.
  static auto* files = new SharedFiles;
  return *files;
}

}  // namespace

uint32_t* PixelAllocator::allocate(std::size_t n) {
  const std::size_t bytes = n * sizeof(uint32_t);
  switch (m_mode) {
    case Mode::Heap:
      // At least one element is asked for, since calloc may return null for zero and that would
      // look like a failure.
      if (void* zeroed = std::calloc(n ? n : 1, sizeof(uint32_t))) return static_cast<uint32_t*>(zeroed);
      throw std::bad_alloc();
    case Mode::Unwritten:
      if (void* unwritten = std::malloc(bytes ? bytes : 1)) return static_cast<uint32_t*>(unwritten);
      throw std::bad_alloc();
    case Mode::Adopted: return static_cast<uint32_t*>(m_mapping);
    case Mode::Shared: break;
  }
  int fd = memfd_create("hu-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::bad_alloc();
  }
  // The size is sealed so that the server's mapping can never run past the file's end.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
  // mmap refuses a length of zero, so an empty surface maps one byte; deallocate repeats the same
  // rule.
  void* mapping = mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) {
    ::close(fd);
    throw std::bad_alloc();
  }
  std::lock_guard<std::mutex> g(Files().lock);
  Files().fds[mapping] = fd;
  return static_cast<uint32_t*>(mapping);
}

void PixelAllocator::deallocate(uint32_t* p, std::size_t n) noexcept {
  const std::size_t bytes = n * sizeof(uint32_t);
  switch (m_mode) {
    case Mode::Heap:
    case Mode::Unwritten: std::free(p); return;
    case Mode::Adopted: munmap(p, bytes ? bytes : 1); return;
    case Mode::Shared: break;
  }
  // The entry goes before the unmapping. Once the address is free, another thread's allocation may
  // get it and enter its own file under it, which a later erase would remove.
  int fd = -1;
  {
    std::lock_guard<std::mutex> g(Files().lock);
    auto it = Files().fds.find(p);
    if (it != Files().fds.end()) {
      fd = it->second;
      Files().fds.erase(it);
    }
  }
  munmap(p, bytes ? bytes : 1);
  if (fd >= 0) ::close(fd);
}

int SharedPixelsFd(const Surface& surface) { return SharedPixelsFd(surface.pixels.data()); }

int SharedPixelsFd(const void* pixels) {
  std::lock_guard<std::mutex> g(Files().lock);
  auto it = Files().fds.find(pixels);
  // Heap and adopted pixels are not in the table and give -1. The descriptor stays the table's: it
  // is closed when the pixels are freed, so the caller must not close it.
  return it == Files().fds.end() ? -1 : it->second;
}

std::shared_ptr<Surface> MapSharedSurface(int fd, int width, int height) {
  // The limits also bound the product below: 4096 by 4096 pixels of 4 bytes is 67108864 bytes.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(uint32_t);
  struct stat st {};
  // A file smaller than it claims would fault the server on its first read.
  if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < bytes) return nullptr;
  int seals = fcntl(fd, F_GET_SEALS);
  // Without the shrink seal the file could be cut after the size check, and a read past its new
  // end would fault.
  if (seals < 0 || !(seals & F_SEAL_SHRINK)) return nullptr;
  void* mapping = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) return nullptr;
  // The surface takes over the mapping and unmaps it when its pixels are freed. The descriptor is
  // left open for the caller, and closing it does not end the mapping.
  return std::make_shared<Surface>(width, height, PixelAllocator::Adopt(mapping));
}

}  // namespace hu
