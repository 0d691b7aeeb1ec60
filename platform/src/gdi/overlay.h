// The overlay plane's state, shared by its public calls and the composition.
#pragma once

#include <mutex>

#include "gdi_objects.h"

namespace hu::gdi {

struct Overlay {
  std::mutex lock;
  std::shared_ptr<Bitmap> front;
  std::shared_ptr<Bitmap> back;
  HBITMAP frontHandle = nullptr;
  HBITMAP backHandle = nullptr;
  bool shown = false;
  uint16_t key = 0;
};

// Made on first use, kept for the process.
Overlay& TheOverlay();

}  // namespace hu::gdi
