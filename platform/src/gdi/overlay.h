// The overlay plane's state, shared by its public calls and the composition.
#pragma once

#include "gdi_objects.h"

#include <mutex>

namespace hu::gdi {

struct Overlay {
  std::mutex lock;
  std::mutex flipping;  // one flip at a time, held while it waits for the refresh
  std::shared_ptr<Bitmap> front;
  std::shared_ptr<Bitmap> back;
  HBITMAP frontHandle = nullptr;
  HBITMAP backHandle = nullptr;
  bool shown = false;
  uint16_t key = 0;
  // Linked to the window server: the buffers live in shared memory that the server composes,
  // the first one attached as its buffer 0.
  bool linked = false;
  const void* buffer0 = nullptr;
};

// Made on first use, kept for the process.
Overlay& TheOverlay();
// Tells the window server what the plane shows now (lock held); nothing when running alone.
void Publish(const Overlay& o);

}  // namespace hu::gdi
