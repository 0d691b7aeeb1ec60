// The device's screen in the server: the programs' window surfaces (shared memory they draw
// into) composed in z-order, by the layer's own composition, into the 800 x 480 frame, with the
// overlay plane of the program that owns it above them. What the overlay shows changes at the
// display's refreshes only, as a hardware plane's registers do. While the MCU's video switch puts
// a source on the panel, the panel shows that source's picture instead; while the MCU has its
// backlight off, the panel is dark (docs/devices.md). While the board's loader shows the boot
// picture, the panel shows that (boot_screen.h).
#pragma once

#include "hu/surface.h"
#include "video_picture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace winserver {

class Screen {
public:
  Screen();
  // Maps the surface that the window's process passed; a later one replaces it.
  void Attach(uint64_t hwnd, int fd, int width, int height);
  // The window was painted or drawn into: it is composed from now on. Until then its surface
  // (zero-filled when new) stays off the screen and what was under the window stays.
  void Drawn(uint64_t hwnd) { m_windows[hwnd].drawn = true; }
  // The window was hidden: its picture is of its last showing, so when it shows again it is
  // composed from its next drawing only, as a window that has just been made.
  void Hidden(uint64_t hwnd);
  void Detach(uint64_t hwnd);
  // The overlay's buffer 0 or 1 (an RGB 565 file of the screen's size); false when the file
  // does not hold that many pixels.
  bool AttachOverlay(int buffer, int fd);
  // What the overlay shows from the next refresh on.
  void SetOverlay(bool shown, int front, uint16_t key);
  void DetachOverlay();
  // A refresh: the overlay's last setting takes effect.
  void Refresh() { m_overlay.now = m_overlay.next; }
  // What the MCU's video switch puts on the panel from the next composition on.
  void SetVideo(VideoSource source);
  // Whether the panel's backlight is on, from the next composition on.
  void SetLit(bool lit) { m_lit = lit; }
  // The boot picture the loader shows, from the next composition on; none (empty) once it is gone.
  void SetBootPicture(hu::Surface picture) { m_boot = std::move(picture); }
  // Composes the registry's visible windows and the overlay as the last refresh left it, or the
  // boot picture or the video's picture while there is one; black while the panel is dark.
  void Compose();
  const hu::Surface& Frame() const { return m_frame; }

private:
  struct Window {
    std::shared_ptr<hu::Surface> surface;  // null: none passed, or one of no pixels
    bool drawn = false;
  };
  std::unordered_map<uint64_t, Window> m_windows;
  struct Setting {
    bool shown = false;
    int front = 0;
    uint16_t key = 0;
  };
  struct Overlay {
    std::shared_ptr<hu::Surface> buffers[2];  // two 565 pixels a word
    Setting now;                              // on the screen
    Setting next;                             // from the next refresh on
  } m_overlay;
  hu::Surface m_video;  // empty while the switch puts no video on the panel
  hu::Surface m_boot;   // empty once the loader has given the panel to the programs
  bool m_lit = true;
  hu::Surface m_frame;
};

}  // namespace winserver
