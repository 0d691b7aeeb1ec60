// The screen in an SDL window of 800 x 480 on the host's desktop; what its events mean is
// sdl_events.h's.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "display.h"
#include "mcu_control.h"
#include "sdl_events.h"
#include "x11_window_loss.h"

namespace winserver {
namespace {

class SdlDisplay final : public Display {
public:
  bool Open() {
    // Only the desktop's own drivers are tried: SDL would otherwise fall back to a window nobody
    // sees, and its probe of a desktop that is not there leaves lines of its libraries on the
    // terminal. One asked for by name (SDL_VIDEODRIVER, as tests name the offscreen one) is taken.
    if (!std::getenv("SDL_VIDEODRIVER"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    m_window = SDL_CreateWindow("head unit", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 480, 0);
    if (!m_window) return false;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) return false;
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 800, 480);
    if (!m_texture) return false;
    // Once the renderer stands: making its context sets error handlers of its own for a while.
    EndWhenX11WindowIsLost(m_window);
    return true;
  }
  ~SdlDisplay() override {
    StopWatchingX11Window();
    if (X11WindowLost()) return;
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
  }

  // SDL's events are polled; the watch of the window's end wakes the server at once.
  int EventFd() const override { return X11WindowWatchFd(); }
  int PollIntervalMs() const override { return 10; }

  std::vector<hu::desk::Input> TakeInput() override {
    TakeX11WindowNews();
    std::vector<hu::desk::Input> input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const SdlAction action = m_events.On(e);
      switch (action.kind) {
        case SdlAction::kTouch: input.push_back(action.touch); break;
        case SdlAction::kCarKey:
          if (!SendToMcu(action.control)) std::fprintf(stderr, "winserver: no MCU simulator for the car's keys\n");
          break;
        // The server ends on SIGTERM, which it takes through its signal descriptor; the set's
        // script then ends the rest, as it does for Ctrl-C.
        case SdlAction::kClose: kill(getpid(), SIGTERM); break;
        case SdlAction::kRedraw: Redraw(); break;
        case SdlAction::kNothing: break;
      }
    }
    return input;
  }

  void Show(const hu::Surface& frame) override {
    if (frame.width != 800 || frame.height != 480 || X11WindowLost()) return;
    SDL_UpdateTexture(m_texture, nullptr, frame.pixels.data(), 800 * 4);
    Redraw();
  }

private:
  void Redraw() {
    if (X11WindowLost()) return;
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
  }

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  SdlEvents m_events;
};

}  // namespace

std::unique_ptr<Display> MakeSdlDisplay() {
  auto display = std::make_unique<SdlDisplay>();
  if (!display->Open()) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "winserver: no window on the desktop (DISPLAY=%s, WAYLAND_DISPLAY=%s): %s\n", x ? x : "",
                 wayland ? wayland : "", SDL_GetError());
    return nullptr;
  }
  return display;
}

}  // namespace winserver
