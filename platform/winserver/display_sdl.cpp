// The screen in an SDL window on the host's desktop, 800 x 480 times HU_SCALE, which a person
// may resize (panel_view.h); what its events mean is sdl_events.h's.
#include "desktop_refusal.h"
#include "display.h"
#include "hu/screen.h"
#include "mcu_control.h"
#include "panel_view.h"
#include "sdl_events.h"
#include "x11_window_loss.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <signal.h>
#include <unistd.h>

namespace winserver {
namespace {

using hu::screen::kHeight;
using hu::screen::kWidth;

class SdlDisplay final : public Display {
public:
  // False when no window can be had; a window that the desktop took away while it was being made
  // is had, and lost.
  bool Open(double scale) {
    // Only the desktop's own drivers are tried: SDL would otherwise fall back to a window nobody
    // sees, and its probe of a desktop that is not there leaves lines of its libraries on the
    // terminal. One asked for by name (SDL_VIDEODRIVER, as tests name the offscreen one) is taken.
    if (!std::getenv("SDL_VIDEODRIVER"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (!ConnectDespiteRefusals([] { return SDL_Init(SDL_INIT_VIDEO) == 0; })) return false;
    // The desktop may take the window away from its first moment on.
    CatchX11WindowErrors();
    int width = static_cast<int>(std::lround(kWidth * scale));
    int height = static_cast<int>(std::lround(kHeight * scale));
    m_window = SDL_CreateWindow("head unit", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window) return false;
    NoteX11Window(m_window);
    // Making the renderer's context may make the desktop's window anew.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer)
      m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    WatchX11Window(m_window);
    if (X11WindowLostByNow()) return true;
    if (!m_texture) return false;
    ShowWatchedWindow(m_window);
    // What the desktop made of the size asked for; later changes come as events.
    SDL_GetWindowSize(m_window, &width, &height);
    m_events = SdlEvents(width, height);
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
    if (frame.width != kWidth || frame.height != kHeight || X11WindowLost()) return;
    SDL_UpdateTexture(m_texture, nullptr, frame.pixels.data(), kWidth * 4);
    Redraw();
  }

private:
  void Redraw() {
    if (X11WindowLost()) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const PanelPlace place = PanelPlaceIn(width, height);
    const SDL_Rect picture{place.x, place.y, place.width, place.height};
    // Whole multiples of the panel keep its pixels sharp; other sizes are smoothed.
    const bool whole = place.width % kWidth == 0 && place.height % kHeight == 0;
    SDL_SetTextureScaleMode(m_texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &picture);
    SDL_RenderPresent(m_renderer);
  }

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  SdlEvents m_events;
};

}  // namespace

std::unique_ptr<Display> MakeSdlDisplay() {
  // A factor mistyped costs the size, not the unit: the window opens as the panel is.
  const char* scaleText = std::getenv("HU_SCALE");
  std::optional<double> scale = scaleText && *scaleText ? ScaleNamed(scaleText) : 1.0;
  if (!scale) {
    std::fprintf(stderr,
                 "winserver: HU_SCALE=%s is no factor from %g to %g (such as 2 or 1.5); the window opens at %d x %d\n",
                 scaleText, kLeastScale, kMostScale, kWidth, kHeight);
    scale = 1.0;
  }
  auto display = std::make_unique<SdlDisplay>();
  if (!display->Open(*scale)) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "winserver: no window on the desktop (DISPLAY=%s, WAYLAND_DISPLAY=%s): %s\n", x ? x : "",
                 wayland ? wayland : "", SDL_GetError());
    return nullptr;
  }
  return display;
}

}  // namespace winserver
