// The desktop window's event layer without a display: mouse to finger, keys to the car's keys
// as MCU control lines, the close button to the server's end; and the control line reaching the
// MCU simulator's socket.
#include "platform/winserver/sdl_events.h"

#include "platform/winserver/display.h"
#include "platform/winserver/mcu_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <signal.h>
#include <stdlib.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using winserver::SdlAction;
using winserver::SdlEvents;

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

TEST(SdlEvents, KeysOfTheKeyboardAreTheCarsKeys) {
  struct Case {
    SDL_Keycode key;
    const char* control;
  };
  const Case cases[] = {
      {SDLK_HOME, "key 1 13"},     {SDLK_ESCAPE, "key 1 13"},      {SDLK_m, "key 1 32"},
      {SDLK_PLUS, "volume up"},    {SDLK_EQUALS, "volume up"},     {SDLK_KP_PLUS, "volume up"},
      {SDLK_MINUS, "volume down"}, {SDLK_KP_MINUS, "volume down"},
  };
  SdlEvents events;
  for (const Case& c : cases) {
    const SdlAction action = events.On(Key(c.key));
    EXPECT_EQ(action.kind, SdlAction::kCarKey) << c.control;
    EXPECT_EQ(action.control, c.control);
  }
  EXPECT_EQ(events.On(Key(SDLK_a)).kind, SdlAction::kNothing);
  EXPECT_EQ(events.On(Key(SDLK_RETURN)).kind, SdlAction::kNothing);
}

TEST(SdlEvents, ReverseGearTogglesAndOnlyTheVolumeRepeats) {
  SdlEvents events;
  EXPECT_EQ(events.On(Key(SDLK_r)).control, "reverse on");
  EXPECT_EQ(events.On(Key(SDLK_r, true)).kind, SdlAction::kNothing) << "a held R stays in reverse";
  EXPECT_EQ(events.On(Key(SDLK_r)).control, "reverse off");
  EXPECT_EQ(events.On(Key(SDLK_r)).control, "reverse on");
  EXPECT_EQ(events.On(Key(SDLK_HOME, true)).kind, SdlAction::kNothing);
  EXPECT_EQ(events.On(Key(SDLK_m, true)).kind, SdlAction::kNothing) << "a held M mutes once";
  EXPECT_EQ(events.On(Key(SDLK_PLUS, true)).control, "volume up");
}

TEST(SdlEvents, TheLeftButtonIsTheFingerAndTheCloseButtonEndsTheServer) {
  using hu::desk::Touch;
  SdlEvents events;
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEMOTION, 5, 6)).kind, SdlAction::kNothing) << "no finger down";
  const SdlAction press = events.On(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_EQ(press.kind, SdlAction::kTouch);
  EXPECT_EQ(press.touch.touch, Touch::Press);
  EXPECT_EQ(press.touch.x, 10);
  const SdlAction move = events.On(Mouse(SDL_MOUSEMOTION, 30, 40));
  EXPECT_EQ(move.touch.touch, Touch::Move);
  EXPECT_EQ(move.touch.y, 40);
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEBUTTONUP, 30, 40)).touch.touch, Touch::Release);
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEBUTTONUP, 30, 40)).kind, SdlAction::kNothing) << "released once";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(events.On(quit).kind, SdlAction::kClose);
  EXPECT_EQ(events.On(Window(SDL_WINDOWEVENT_CLOSE)).kind, SdlAction::kClose);
  EXPECT_EQ(events.On(Window(SDL_WINDOWEVENT_EXPOSED)).kind, SdlAction::kRedraw);
}

// In a window twice the panel's size the doubled point is the panel's; resized, the picture's
// place moves with it. A press on a bar beside the picture is no touch, nor what follows it; a
// finger that slides off the picture stays at its edge until it lifts.
TEST(SdlEvents, TheMouseIsThePanelsPixelUnderItInAScaledWindow) {
  using hu::desk::Touch;
  SdlEvents events(1600, 960);
  SdlAction press = events.On(Mouse(SDL_MOUSEBUTTONDOWN, 850, 888));
  ASSERT_EQ(press.kind, SdlAction::kTouch);
  EXPECT_EQ(press.touch.x, 425);
  EXPECT_EQ(press.touch.y, 444);
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEBUTTONUP, 850, 888)).touch.touch, Touch::Release);

  SDL_Event resized = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  resized.window.data1 = 1000;  // the picture: 1000 x 600, 180 down
  resized.window.data2 = 960;
  EXPECT_EQ(events.On(resized).kind, SdlAction::kRedraw);
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEBUTTONDOWN, 500, 100)).kind, SdlAction::kNothing) << "the bar above";
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEMOTION, 500, 400)).kind, SdlAction::kNothing);
  EXPECT_EQ(events.On(Mouse(SDL_MOUSEBUTTONUP, 500, 400)).kind, SdlAction::kNothing);

  press = events.On(Mouse(SDL_MOUSEBUTTONDOWN, 188, 380));
  ASSERT_EQ(press.kind, SdlAction::kTouch);
  EXPECT_EQ(press.touch.x, 150);
  EXPECT_EQ(press.touch.y, 160);
  const SdlAction slid = events.On(Mouse(SDL_MOUSEMOTION, 1200, 50));
  EXPECT_EQ(slid.touch.touch, Touch::Move);
  EXPECT_EQ(slid.touch.x, 799);
  EXPECT_EQ(slid.touch.y, 0);
  const SdlAction lifted = events.On(Mouse(SDL_MOUSEBUTTONUP, -20, 900));
  EXPECT_EQ(lifted.touch.touch, Touch::Release);
  EXPECT_EQ(lifted.touch.x, 0);
  EXPECT_EQ(lifted.touch.y, 479);
}

// A listening socket where the device root's MCU simulator would be.
class McuSocket {
public:
  McuSocket() : m_root(std::filesystem::temp_directory_path() / ("hu-mcu-control-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_root / "dev");
    if (const char* root = getenv("HU_ROOT")) m_saved = root;
    setenv("HU_ROOT", m_root.c_str(), 1);
  }
  ~McuSocket() {
    if (m_listener >= 0) close(m_listener);
    if (m_saved.empty())
      unsetenv("HU_ROOT");
    else
      setenv("HU_ROOT", m_saved.c_str(), 1);
    std::filesystem::remove_all(m_root);
  }
  void Listen() {
    m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (m_root / "dev" / "mcusim.sock").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(m_listener, 1), 0);
  }
  // What the next connection sent until it closed.
  std::string Take() {
    const int client = accept(m_listener, nullptr, nullptr);
    if (client < 0) return "no connection";
    char line[64];
    std::string got;
    for (ssize_t n; (n = read(client, line, sizeof line)) > 0;) got.append(line, static_cast<size_t>(n));
    close(client);
    return got;
  }

private:
  std::filesystem::path m_root;
  std::string m_saved;
  int m_listener = -1;
};

// The real window on a display nobody sees: a key pressed in it reaches the MCU simulator, and
// its close ends the server as SIGTERM does.
TEST(SdlDisplay, AKeyReachesTheMcuAndTheCloseEndsTheServer) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video start loads the desktop's GL libraries, which lose blocks and are unloaded before
  // the leak check can name them; the event layer's tests above run under the sanitizers.
  GTEST_SKIP() << "the GL libraries SDL loads leak";
#endif
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  McuSocket mcu;
  mcu.Listen();
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &term, nullptr), 0);
  {
    const std::unique_ptr<winserver::Display> display = winserver::MakeDisplay("sdl");
    ASSERT_NE(display, nullptr);
    SDL_Event home = Key(SDLK_HOME);
    ASSERT_EQ(SDL_PushEvent(&home), 1);
    display->TakeInput();
    EXPECT_EQ(mcu.Take(), "key 1 13\n");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    display->TakeInput();
  }
  const timespec now{};
  EXPECT_EQ(sigtimedwait(&term, nullptr, &now), SIGTERM);
  sigprocmask(SIG_UNBLOCK, &term, nullptr);
  unsetenv("SDL_VIDEODRIVER");
}

// The line reaches the simulator's socket in the device root, as `mcusim ctl` sends it; with no
// simulator listening the key is reported as not taken.
TEST(McuControl, TheLineGoesToTheSimulatorOfTheDeviceRoot) {
  McuSocket mcu;
  EXPECT_FALSE(winserver::SendToMcu("key 1 13"));
  mcu.Listen();
  EXPECT_TRUE(winserver::SendToMcu("key 1 13"));
  EXPECT_EQ(mcu.Take(), "key 1 13\n");
}

}  // namespace
