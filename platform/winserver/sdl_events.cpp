/*
 * Turns each window event into at most one action for the caller to carry out; nothing is sent
 * from here. Three things are remembered between events: where the picture lies, whether a finger
 * is down and whether reverse is on. Mouse points are converted with the current place, so size
 * changes must pass through On as well.
 */
#include "sdl_events.h"

namespace winserver {

using hu::desk::Touch;

SdlAction SdlEvents::On(const SDL_Event& e) {
  // A finger put down on the picture stays on it to its release, at its edge once it slid off.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    const std::optional<PanelPoint> at = PanelPointAt(m_place, e.button.x, e.button.y);
    // A press beside the picture leaves m_down false, so the motion and release that follow it
    // give no touch either.
    if (!at) return {};
    m_down = true;
    return Finger(Touch::Press, *at);
  }
  // Motion counts only between a press and its release, so a Move always follows a Press.
  if (e.type == SDL_MOUSEMOTION && m_down) return Finger(Touch::Move, PanelPointNear(m_place, e.motion.x, e.motion.y));
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && m_down) {
    m_down = false;
    return Finger(Touch::Release, PanelPointNear(m_place, e.button.x, e.button.y));
  }
  // A held key repeats only what repeats in a car: the volume.
  if (e.type == SDL_KEYDOWN) {
    SdlAction key = CarKey(e.key.keysym.sym);
    // The rfind from position 0 tests for the prefix "volume"; a key without a meaning has an
    // empty control and is dropped here too.
    if (e.key.repeat && key.control.rfind("volume", 0) != 0) return {};
    // Flipped after CarKey has chosen its line from the old value: the first R sends "reverse on",
    // the next "reverse off". Repeats returned above, so holding R flips it once.
    if (e.key.keysym.sym == SDLK_r) m_reverse = !m_reverse;
    return key;
  }
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
    return {SdlAction::kClose};
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) return {SdlAction::kRedraw};
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    // The new place applies from the next mouse event, also to a finger that is still down.
    m_place = PanelPlaceIn(e.window.data1, e.window.data2);
    return {SdlAction::kRedraw};
  }
  return {};
}

SdlAction SdlEvents::Finger(Touch touch, PanelPoint at) { return {SdlAction::kTouch, {touch, at.x, at.y}}; }

// Picks the line without changing any state; keys not listed give an action of kNothing.
SdlAction SdlEvents::CarKey(SDL_Keycode key) {
  const char* line = nullptr;
  switch (key) {
    case SDLK_HOME:
    case SDLK_ESCAPE: line = "key 1 13"; break;
    case SDLK_m: line = "key 1 32"; break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: line = "volume up"; break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: line = "volume down"; break;
    case SDLK_r: line = m_reverse ? "reverse off" : "reverse on"; break;
    default: return {};
  }
  return {SdlAction::kCarKey, {}, line};
}

}  // namespace winserver
