// The screen in an SDL window of 800 x 480 on the host's desktop; the left mouse button is the finger.
#include <SDL.h>

#include <cstdio>

#include "display.h"

namespace winserver {
namespace {

class SdlDisplay final : public Display {
public:
  bool Open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    m_window = SDL_CreateWindow("head unit", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 480, 0);
    if (!m_window) return false;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) return false;
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 800, 480);
    return m_texture != nullptr;
  }
  ~SdlDisplay() override {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
  }

  int PollIntervalMs() const override { return 10; }

  std::vector<hu::desk::Input> TakeInput() override {
    std::vector<hu::desk::Input> input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      using hu::desk::Touch;
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        m_down = true;
        input.push_back({Touch::Press, e.button.x, e.button.y});
      } else if (e.type == SDL_MOUSEMOTION && m_down) {
        input.push_back({Touch::Move, e.motion.x, e.motion.y});
      } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && m_down) {
        m_down = false;
        input.push_back({Touch::Release, e.button.x, e.button.y});
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Redraw();
      }
    }
    return input;
  }

  void Show(const hu::Surface& frame) override {
    if (frame.width != 800 || frame.height != 480) return;
    SDL_UpdateTexture(m_texture, nullptr, frame.pixels.data(), 800 * 4);
    Redraw();
  }

private:
  void Redraw() {
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
  }

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  bool m_down = false;
};

}  // namespace

std::unique_ptr<Display> MakeSdlDisplay() {
  auto display = std::make_unique<SdlDisplay>();
  if (!display->Open()) {
    std::fprintf(stderr, "winserver: no SDL display: %s\n", SDL_GetError());
    return nullptr;
  }
  return display;
}

}  // namespace winserver
