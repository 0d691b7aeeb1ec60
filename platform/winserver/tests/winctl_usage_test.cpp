// winctl's refusals come before it looks for a window server: a wrong command or argument gets
// the usage (every command with what it does), a raw point off the panel, a shot name of another format or a time to
// wait that is no time is refused with why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Said {
  int code;
  std::string text;
};

// With no server anywhere: a desktop and a device root that do not exist.
Said Winctl(const std::string& args) {
  const std::string line = "HU_DESKTOP=/nonexistent/desktop HU_ROOT=/nonexistent/device " + std::string(HU_BIN_DIR) +
                           "/winctl " + args + " 2>&1";
  FILE* out = popen(line.c_str(), "r");
  std::string text;
  char chunk[256];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  const int status = pclose(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, text.find('\n'))};
}

TEST(WinctlUsage, WrongCommandsAndArgumentsAreRefusedBeforeAnyServerIsLookedFor) {
  const std::string usage = "usage: winctl COMMAND [ARGS...]   the screen and windows of the running unit (HU_DESKTOP)";
  const struct {
    const char* args;
    int code;
    std::string first;
  } cases[] = {
      {"tap 400", 2, usage},
      {"frob", 2, usage},
      {"tap 400 x", 2, usage},
      {"swipe 1 2 3 4", 2, usage},
      {"windows now", 2, usage},
      {"tap 800 240", 2, "winctl: tap: a point off the 800x480 screen"},
      {"touchpanel push 5000 5000", 2, "winctl: touchpanel push: a raw point off the panel (0..4095 on each axis)"},
      {"touchpanel push -1 2048", 2, "winctl: touchpanel push: a raw point off the panel (0..4095 on each axis)"},
      {"shot x.jpg", 2, "winctl: shot writes PNG files: x.jpg does not end in .png"},
      {"shot png", 2, "winctl: shot writes PNG files: png does not end in .png"},
      {"wait-window Dialog soon", 2, "winctl: wait-window: SECONDS is a number of seconds from 0 up, not soon"},
      {"wait-window Dialog -1", 2, "winctl: wait-window: SECONDS is a number of seconds from 0 up, not -1"},
      {"wait-window Dialog 5s", 2, "winctl: wait-window: SECONDS is a number of seconds from 0 up, not 5s"},
      // Well formed: only now is the server missed.
      {"tap 400 240", 1, "winctl: no window server at /nonexistent/desktop/socket"},
      {"shot screen.PNG", 1, "winctl: no window server at /nonexistent/desktop/socket"},
      {"wait-window Dialog 0.5", 1, "winctl: no window server at /nonexistent/desktop/socket"},
  };
  for (const auto& c : cases) {
    const Said said = Winctl(c.args);
    EXPECT_EQ(said.code, c.code) << c.args;
    EXPECT_EQ(said.text, c.first) << c.args;
  }
}

}  // namespace
