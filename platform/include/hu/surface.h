// A 32-bit pixel surface (0x00RRGGBB per pixel, row-major, no padding): what a window,
// a memory bitmap and the screen draw into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace hu {

// Where a surface's pixels live: on the heap, or in a shared memory file that the window server
// maps as well (the window surfaces of a program linked to the server, hu/shared_surface.h).
// A copy of a surface is always private, on the heap.
//
// Pixels are never written on allocation: storage is made at its final size and never grown in
// place, and it starts black because its memory comes zeroed (calloc, whose fresh pages are zero
// already; a new shared file). Unwritten heap pixels are left as the heap gives them, for a
// picture whose every pixel is written before anyone reads it (a decoded file).
class PixelAllocator {
public:
  using value_type = uint32_t;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  template <class U>
  struct rebind {
    using other = PixelAllocator;  // pixels are words; nothing else is ever allocated
  };

  PixelAllocator() = default;
  static PixelAllocator Unwritten() { return PixelAllocator(Mode::Unwritten, nullptr); }
  // Pixels in a new shared memory file.
  static PixelAllocator Shared() { return PixelAllocator(Mode::Shared, nullptr); }
  // Pixels already mapped (size n words), taken over without being written.
  static PixelAllocator Adopt(void* mapping) { return PixelAllocator(Mode::Adopted, mapping); }

  uint32_t* allocate(std::size_t n);
  void deallocate(uint32_t* p, std::size_t n) noexcept;

  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  // A pixel starts as its memory holds it (see above).
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }

  PixelAllocator select_on_container_copy_construction() const { return PixelAllocator(); }
  bool operator==(const PixelAllocator& other) const { return m_mode == other.m_mode && m_mapping == other.m_mapping; }

private:
  enum class Mode : uint8_t { Heap, Unwritten, Shared, Adopted };
  PixelAllocator(Mode mode, void* mapping) : m_mode(mode), m_mapping(mapping) {}
  Mode m_mode = Mode::Heap;
  void* m_mapping = nullptr;
};

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t, PixelAllocator> pixels;

  Surface() = default;
  Surface(int w, int h)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), PixelAllocator()) {}
  Surface(int w, int h, PixelAllocator storage)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), storage) {}
  uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

}  // namespace hu
