// The desktop window's event layer without a display: mouse to finger, keys to the car's keys
// as MCU control lines, the close button to the server's end; and the control line reaching the
// MCU simulator's socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/winserver/mcu_control.h"
#include "platform/winserver/sdl_events.h"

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
      {SDLK_HOME, "key 1 13"},     {SDLK_ESCAPE, "key 1 13"},    {SDLK_m, "key 1 32"},
      {SDLK_PLUS, "volume up"},    {SDLK_EQUALS, "volume up"},   {SDLK_KP_PLUS, "volume up"},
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

// The line reaches the simulator's socket in the device root, as `mcusim ctl` sends it; with no
// simulator listening the key is reported as not taken.
TEST(McuControl, TheLineGoesToTheSimulatorOfTheDeviceRoot) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("hu-mcu-control-" + std::to_string(getpid()));
  fs::create_directories(root / "dev");
  const std::string saved = getenv("HU_ROOT") ? getenv("HU_ROOT") : "";
  setenv("HU_ROOT", root.c_str(), 1);
  EXPECT_FALSE(winserver::SendToMcu("key 1 13"));

  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (root / "dev" / "mcusim.sock").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  EXPECT_TRUE(winserver::SendToMcu("key 1 13"));
  const int client = accept(listener, nullptr, nullptr);
  ASSERT_GE(client, 0);
  char line[64] = {};
  std::string got;
  for (ssize_t n; (n = read(client, line, sizeof line)) > 0;) got.append(line, static_cast<size_t>(n));
  EXPECT_EQ(got, "key 1 13\n");
  close(client);
  close(listener);
  if (saved.empty()) unsetenv("HU_ROOT");
  else setenv("HU_ROOT", saved.c_str(), 1);
  fs::remove_all(root);
}

}  // namespace
