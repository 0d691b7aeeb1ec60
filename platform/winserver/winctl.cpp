// winctl: drives the device's screen and windows from outside, as a person at the screen would
// (`winctl help` lists its commands). The desktop is HU_DESKTOP, or build/run/desktop of the tree
// that holds this program.
#include <windows.h>
#include "connection_share.h"
#include "hu/desktop_link.h"
#include "hu/screen.h"
#include "hu/text.h"
#include "hu/window_record.h"
#include "winctl_touchpanel.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace hu::desk;

namespace {

// Every command with what it does: on standard output for `winctl help`, else on standard error
// after a command the tool does not know.
int Help(std::FILE* out) {
  std::fprintf(
      out,
      "usage: winctl COMMAND [ARGS...]   the screen and windows of the running unit (HU_DESKTOP)\n"
      "  tap X Y                         a finger's touch at (X 0..799, Y 0..479): press and release\n"
      "  double-tap X Y                  two touches at the point, as quick as a finger's double tap\n"
      "  press X Y, move X Y, release X Y  the finger put down, moved, lifted\n"
      "  swipe X1 Y1 X2 Y2 MS            the finger drawn from one point to the other in MS milliseconds\n"
      "  shot FILE.png                   what the screen shows, as a PNG file\n"
      "  windows                         the top-level windows, top first: handle, pid, program, \"class\",\n"
      "                                  \"title\", visible or hidden, left,top,right,bottom\n"
      "  wait-window NAME [SECONDS]      waits until a window of that class or title shows (10 s)\n"
      "  send HWND MSG WPARAM LPARAM     sends a message (MSG a number or a registered name), prints the result\n"
      "  post HWND MSG WPARAM LPARAM     posts a message\n"
      "  broadcast MSG WPARAM LPARAM     sends a message to every top-level window\n"
      "  touchpanel push X Y [COUNT [FLAGS]] | clear | queued | calibration\n"
      "                                  the touch panel's raw samples and calibration (winctl touchpanel)\n"
      "  help                            this list\n");
  return out == stdout ? 0 : 2;
}

int Usage() { return Help(stderr); }

bool Number(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 0);
  return end != text && *end == 0;
}

// A time to wait, in seconds: a number, fractions allowed, none below 0.
bool Seconds(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == 0 && std::isfinite(out) && out >= 0;
}

// A message number, or the name of a registered message.
bool MessageNumber(const char* text, uint32_t& out) {
  long long n;
  if (Number(text, n)) {
    out = static_cast<uint32_t>(n);
    return true;
  }
  auto answer = Call(RegisterMessage{hu::FromUtf8(text)});
  if (!answer || !answer->number) return false;
  out = answer->number;
  return true;
}

bool SendTouch(hu::desk::Touch touch, int x, int y) { return Call(Input{touch, x, y}).has_value(); }

bool Tap(int x, int y) { return SendTouch(Touch::Press, x, y) && SendTouch(Touch::Release, x, y); }

std::vector<WindowRecord> Windows() {
  auto list = Call(ListWindows{});
  return list ? list->windows : std::vector<WindowRecord>{};
}

int Swipe(int x1, int y1, int x2, int y2, int ms) {
  // One move every 10 ms of the gesture, as a finger reports it.
  int steps = std::max(1, ms / 10);
  if (!SendTouch(Touch::Press, x1, y1)) return 1;
  for (int i = 1; i <= steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms / steps));
    SendTouch(Touch::Move, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  }
  return SendTouch(Touch::Release, x2, y2) ? 0 : 1;
}

int SaveShot(const char* path) {
  auto shot = Call(hu::desk::Shot{});
  if (!shot || shot->pixels.size() != static_cast<size_t>(shot->width) * static_cast<size_t>(shot->height) * 4)
    return 1;
  hu::Surface frame(shot->width, shot->height);
  std::memcpy(frame.pixels.data(), shot->pixels.data(), shot->pixels.size());
  if (!hu::screen::WritePng(frame, path)) {
    std::fprintf(stderr, "winctl: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

// The program of a process of the unit, by its executable's name; the unit's windows share a class
// and often have no title, so the program is what tells them apart. "?" once the process is gone.
std::string ProgramOf(uint32_t pid) {
  const std::string program = winserver::ConnectionShare::ProgramOf(static_cast<pid_t>(pid));
  if (program.empty()) return "?";
  std::string name = std::filesystem::path(program).filename().string();
  // A word of its own in the line, whatever the file is called.
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) || c == '"'; }, '_');
  return name;
}

int ListTheWindows() {
  for (const WindowRecord& w : Windows()) {
    std::printf("0x%08llx %u %s \"%s\" \"%s\" %s %d,%d,%d,%d\n", static_cast<unsigned long long>(w.hwnd), w.processId,
                ProgramOf(w.processId).c_str(), hu::ToUtf8(w.className).c_str(), hu::ToUtf8(w.title).c_str(),
                w.visible ? "visible" : "hidden", w.left, w.top, w.right, w.bottom);
  }
  return 0;
}

int WaitWindow(const char* name, double seconds) {
  std::u16string wanted = hu::FromUtf8(name);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (const WindowRecord& w : Windows())
      if (w.visible && (w.className == wanted || w.title == wanted)) return 0;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "winctl: wait-window: no visible window of class or title \"%s\" within %g s\n", name,
                   seconds);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The first `count` numbers, taken as x, y pairs, all lie on the screen.
bool OnTheScreen(const std::vector<long long>& n, size_t count) {
  for (size_t i = 0; i + 1 < std::min(count, n.size()); i += 2)
    if (n[i] < 0 || n[i] >= hu::screen::kWidth || n[i + 1] < 0 || n[i + 1] >= hu::screen::kHeight) return false;
  return true;
}

bool PngName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.size() <= 4) return false;
  std::string ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".png";
}

void UseDefaultDesktop(const char* argv0) {
  if (std::getenv("HU_DESKTOP")) return;
  std::error_code error;
  auto exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) exe = std::filesystem::absolute(argv0);
  // <build>/bin/winctl -> <build>/run/desktop, as `make run` uses it.
  setenv("HU_DESKTOP", (exe.parent_path().parent_path() / "run" / "desktop").c_str(), 1);
}

// What each command takes: its arguments' names, and how many of them there are at least and at
// most; numbers: how many of the first ones are numbers (send's and post's MSG may be a name).
struct CommandForm {
  const char* name;
  const char* args;
  int least, most, numbers;
};
constexpr CommandForm kForms[] = {
    {"tap", "X Y", 2, 2, 2},
    {"double-tap", "X Y", 2, 2, 2},
    {"press", "X Y", 2, 2, 2},
    {"move", "X Y", 2, 2, 2},
    {"release", "X Y", 2, 2, 2},
    {"swipe", "X1 Y1 X2 Y2 MS", 5, 5, 5},
    {"shot", "FILE.png", 1, 1, 0},
    {"windows", "no arguments", 0, 0, 0},
    {"wait-window", "NAME [SECONDS]", 1, 2, 0},
    {"send", "HWND MSG WPARAM LPARAM", 4, 4, 1},
    {"post", "HWND MSG WPARAM LPARAM", 4, 4, 1},
    {"broadcast", "MSG WPARAM LPARAM", 3, 3, 0},
};

// What was wrong with the command line, then the usage; 2.
int Wrong(const std::string& what) {
  std::fprintf(stderr, "winctl: %s\n", what.c_str());
  return Usage();
}

// Why a command line is not one the tool runs; empty when it is.
std::string WhatIsWrong(const std::string& command, int argc, char** argv) {
  const CommandForm* form = nullptr;
  for (const CommandForm& f : kForms)
    if (command == f.name) form = &f;
  if (!form) return "no command \"" + command + "\"";
  const int given = argc - 2;
  if (given < form->least || given > form->most) return command + " takes " + form->args;
  // send and post: HWND, then MSG (a number or a name), then WPARAM and LPARAM.
  const bool message = command == "send" || command == "post";
  for (int i = 0; i < given; ++i) {
    const bool number = i < form->numbers || (message && i >= 2) || (command == "broadcast" && i >= 1);
    long long value;
    if (number && !Number(argv[2 + i], value)) return command + ": \"" + argv[2 + i] + "\" is not a number";
  }
  return {};
}

// Why a send or post to another program's window failed, in words.
std::string WhyNot(DWORD error, long long hwnd, const char* message) {
  char handle[32];
  std::snprintf(handle, sizeof handle, "0x%08llx", static_cast<unsigned long long>(hwnd));
  switch (error) {
    case ERROR_TIMEOUT:
      return std::string("window ") + handle + " did not answer " + message +
             " in time: its program is hung or busy (the message still reaches it when it goes on)";
    case ERROR_NOT_ENOUGH_QUOTA:
      return std::string("window ") + handle + "'s program has left too much unread: " + message + " was not posted";
    case ERROR_MESSAGE_SYNC_ONLY: return std::string(message) + " points at memory: it is only ever sent";
    case ERROR_INVALID_PARAMETER: return std::string(message) + " cannot leave this program";
    default: return std::string("no such window ") + handle;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (argc == 2 && std::strcmp(argv[1], "help") == 0) return Help(stdout);
  // The touch panel's samples lie in the device root: no window server is needed.
  if (std::strcmp(argv[1], "touchpanel") == 0) return TouchPanelVerb(argc - 2, argv + 2);
  std::string command = argv[1];
  // A command the tool does not know, or its arguments wrong, is told what was wrong and its usage
  // whether or not a server runs.
  if (const std::string wrong = WhatIsWrong(command, argc, argv); !wrong.empty()) return Wrong(wrong);
  std::vector<long long> n;
  for (int i = 2; i < argc; ++i) {
    long long value;
    if (Number(argv[i], value)) n.push_back(value);
  }
  const auto x = [&](size_t i) { return static_cast<int>(n[i]); };
  const bool touch =
      command == "tap" || command == "double-tap" || command == "press" || command == "move" || command == "release";
  // A touch off the screen would reach no window and do nothing: refused, with the reason.
  if ((touch || command == "swipe") && !OnTheScreen(n, command == "swipe" ? 4 : 2)) {
    std::fprintf(stderr, "winctl: %s: a point off the %dx%d screen\n", command.c_str(), hu::screen::kWidth,
                 hu::screen::kHeight);
    return 2;
  }
  double waitSeconds = 10.0;
  if (command == "wait-window" && argc == 4 && !Seconds(argv[3], waitSeconds)) {
    std::fprintf(stderr, "winctl: wait-window: SECONDS is a number of seconds from 0 up, not %s\n", argv[3]);
    return 2;
  }
  // The shot is a PNG: a name that says otherwise would be a file that lies about what it holds.
  if (command == "shot" && !PngName(argv[2])) {
    std::fprintf(stderr, "winctl: shot writes PNG files: %s does not end in .png\n", argv[2]);
    return 2;
  }
  UseDefaultDesktop(argv[0]);
  if (!TryLink()) {
    if (const auto refusal = RefusalOfServer())
      std::fprintf(stderr, "the window server refused the connection (%s)\n", hu::desk::WhyRefused(*refusal));
    else
      std::fprintf(stderr, "winctl: no window server at %s\n", SocketPathFromEnvironment().c_str());
    return 1;
  }

  if (command == "tap") return Tap(x(0), x(1)) ? 0 : 1;
  // From one process: two taps of two starts of the tool lie as far apart as it takes to start.
  if (command == "double-tap") return Tap(x(0), x(1)) && Tap(x(0), x(1)) ? 0 : 1;
  if (command == "press") return SendTouch(Touch::Press, x(0), x(1)) ? 0 : 1;
  if (command == "move") return SendTouch(Touch::Move, x(0), x(1)) ? 0 : 1;
  if (command == "release") return SendTouch(Touch::Release, x(0), x(1)) ? 0 : 1;
  if (command == "swipe") return Swipe(x(0), x(1), x(2), x(3), x(4));
  if (command == "shot") return SaveShot(argv[2]);
  if (command == "windows") return ListTheWindows();
  if (command == "wait-window") return WaitWindow(argv[2], waitSeconds);

  // Messages go as any program's do, straight to the program that owns the window.
  const bool toOne = command == "send" || command == "post";
  const char* named = argv[toOne ? 3 : 2];
  uint32_t message;
  if (!MessageNumber(named, message)) {
    std::fprintf(stderr, "winctl: %s: the window server gave no number for the message \"%s\"\n", command.c_str(),
                 named);
    return 1;
  }
  const WPARAM wParam = static_cast<WPARAM>(n[n.size() - 2]);
  const LPARAM lParam = static_cast<LPARAM>(n.back());
  if (command == "broadcast") {
    // Every window, top first, each handled before the next.
    SendMessageW(HWND_BROADCAST, message, wParam, lParam);
    return 0;
  }
  const long long hwnd = n.front();
  const HWND target = ToHwnd(static_cast<uint64_t>(hwnd));
  SetLastError(0);
  if (command == "post") {
    if (PostMessageW(target, message, wParam, lParam)) return 0;
  } else {
    // Waited for as any program waits: until the answer, or until its program is found hung.
    const LRESULT result = SendMessageW(target, message, wParam, lParam);
    if (GetLastError() == 0) {
      std::printf("%lld\n", static_cast<long long>(result));
      return 0;
    }
  }
  std::fprintf(stderr, "winctl: %s: %s\n", command.c_str(), WhyNot(GetLastError(), hwnd, named).c_str());
  return 1;
}
