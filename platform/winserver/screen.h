// The device's screen in the server: the programs' window surfaces (shared memory they draw
// into) composed in z-order, by the layer's own composition, into the 800 x 480 frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "hu/surface.h"

namespace winserver {

class Screen {
public:
  Screen();
  // Maps the surface that the window's process passed; a later one replaces it.
  void Attach(uint64_t hwnd, int fd, int width, int height);
  void Detach(uint64_t hwnd);
  // Composes the registry's visible windows into the frame.
  void Compose();
  const hu::Surface& Frame() const { return m_frame; }

private:
  std::unordered_map<uint64_t, std::shared_ptr<hu::Surface>> m_surfaces;
  hu::Surface m_frame;
};

}  // namespace winserver
