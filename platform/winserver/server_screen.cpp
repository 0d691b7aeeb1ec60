#include "server_screen.h"

#include "hu/screen.h"
#include "hu/shared_surface.h"
#include "hu/window_registry.h"

#include <algorithm>

namespace winserver {

Screen::Screen() : m_frame(hu::screen::kWidth, hu::screen::kHeight) {}

// A window that is resized keeps its drawing in its new surface, and so stays composed.
void Screen::Attach(uint64_t hwnd, int fd, int width, int height) {
  m_windows[hwnd].surface = hu::MapSharedSurface(fd, width, height);
}

void Screen::Hidden(uint64_t hwnd) {
  if (auto window = m_windows.find(hwnd); window != m_windows.end()) window->second.drawn = false;
}

void Screen::Detach(uint64_t hwnd) { m_windows.erase(hwnd); }

bool Screen::AttachOverlay(int buffer, int fd) {
  // Mapped as 32-bit words, two 565 pixels each, so that the checks of a window surface apply.
  auto pixels = hu::MapSharedSurface(fd, hu::screen::kWidth / 2, hu::screen::kHeight);
  if (!pixels) return false;
  m_overlay.buffers[buffer] = std::move(pixels);
  return true;
}

void Screen::SetOverlay(bool shown, int front, uint16_t key) { m_overlay.next = Setting{shown, front, key}; }

void Screen::DetachOverlay() { m_overlay = {}; }

// Drawn once a switch: the picture stands still, as a test picture does.
void Screen::SetVideo(VideoSource source) { m_video = VideoPicture(source); }

void Screen::Compose() {
  // An unlit panel shows nothing at all, whatever is drawn on it; the programs go on drawing and
  // taking touches, so that a tap on the dark panel still reaches the window under it.
  if (!m_lit) {
    std::fill(m_frame.pixels.begin(), m_frame.pixels.end(), 0u);
    return;
  }
  // The loader holds the panel until the programs have it.
  if (!m_boot.pixels.empty()) {
    std::copy(m_boot.pixels.begin(), m_boot.pixels.end(), m_frame.pixels.begin());
    return;
  }
  // The MCU's switch gives the panel to the video: nothing of the windows shows.
  if (!m_video.pixels.empty()) {
    std::copy(m_video.pixels.begin(), m_video.pixels.end(), m_frame.pixels.begin());
    return;
  }
  std::vector<hu::ScreenLayer> layers;
  std::vector<hu::TopLevelWindow> windows = hu::Registry().WindowsTopFirst();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!it->visible) continue;
    auto window = m_windows.find(reinterpret_cast<uintptr_t>(it->hwnd));
    if (window == m_windows.end() || !window->second.surface || !window->second.drawn) continue;
    layers.push_back(hu::ScreenLayer{it->hwnd, it->rect, window->second.surface});
  }
  hu::screen::OverlayPicture overlay;
  const Setting& now = m_overlay.now;
  const auto& front = m_overlay.buffers[now.front];
  if (now.shown && front) overlay = {reinterpret_cast<const uint16_t*>(front->pixels.data()), now.key};
  hu::screen::ComposeInto(m_frame, layers, overlay);
}

}  // namespace winserver
