// Where the composed screen goes and where touches come from: a window on the host's desktop
// (sdl: the mouse is the finger) or nothing at all (none: headless, for tests and servers).
#pragma once

#include "hu/desktop_protocol.h"
#include "hu/surface.h"

#include <memory>
#include <string>
#include <vector>

namespace winserver {

class Display {
public:
  virtual ~Display() = default;
  // A descriptor that becomes readable when input is waiting, or -1 to be polled.
  virtual int EventFd() const { return -1; }
  // How often the server looks for input when there is no descriptor; -1 never.
  virtual int PollIntervalMs() const { return -1; }
  virtual std::vector<hu::desk::Input> TakeInput() { return {}; }
  virtual void Show(const hu::Surface& frame) {}
};

// "none" or "sdl"; null with a message on stderr for anything else or a display that fails.
std::unique_ptr<Display> MakeDisplay(const std::string& name);

}  // namespace winserver
