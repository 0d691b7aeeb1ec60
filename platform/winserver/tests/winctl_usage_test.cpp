// winctl's refusals come before it looks for a window server: a wrong command or argument is told
// what was wrong, then the usage (every command with what it does); a raw point off the panel, a
// shot name of another format or a time to wait that is no time is refused with why.
#include "platform/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Said {
  int code;
  std::string text;  // the first line
  std::string rest;  // the lines after it
};

// With no server anywhere: a desktop and a device root that do not exist.
Said Winctl(const std::string& args) {
  const std::string line = "HU_DESKTOP=/nonexistent/desktop HU_ROOT=/nonexistent/device " +
                           hu::testing::BuildProgram("winctl").string() + " " + args + " 2>&1";
  FILE* out = popen(line.c_str(), "r");
  std::string text;
  char chunk[256];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  const int status = pclose(out);
  const size_t end = text.find('\n');
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, end),
          end == std::string::npos ? std::string() : text.substr(end + 1)};
}

TEST(WinctlUsage, WrongCommandsAndArgumentsAreRefusedBeforeAnyServerIsLookedFor) {
  const std::string usage = "usage: winctl COMMAND [ARGS...]   the screen and windows of the running unit (HU_DESKTOP)";
  const struct {
    const char* args;
    int code;
    std::string first;
    bool usageFollows = false;
  } cases[] = {
      {"tap 400", 2, "winctl: tap takes X Y", true},
      {"frob", 2, "winctl: no command \"frob\"", true},
      {"tap 400 x", 2, "winctl: tap: \"x\" is not a number", true},
      {"swipe 1 2 3 4", 2, "winctl: swipe takes X1 Y1 X2 Y2 MS", true},
      {"windows now", 2, "winctl: windows takes no arguments", true},
      {"send 0x20 5 0", 2, "winctl: send takes HWND MSG WPARAM LPARAM", true},
      {"send window 5 0 0", 2, "winctl: send: \"window\" is not a number", true},
      {"post 0x20 HU_MSG 0 x", 2, "winctl: post: \"x\" is not a number", true},
      {"broadcast HU_MSG zero 0", 2, "winctl: broadcast: \"zero\" is not a number", true},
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
    EXPECT_EQ(said.rest.rfind(usage, 0) == 0, c.usageFollows) << c.args << ": " << said.rest;
  }
}

}  // namespace
