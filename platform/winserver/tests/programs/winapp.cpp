// A windowed program of the device for the window server's tests, told what to do by its
// command line; it reports through its exit code and files in the device root:
//   window NAME RRGGBB L T R B   a window of class and title NAME filled with the colour; taps
//                                 are written to tap-NAME; it answers the tests' messages, and
//                                 appends the bytes of each record (WM_COPYDATA tagged 0x5245) to
//                                 records-NAME, a line each, answering how many it has had
//   windows A B C...              a window of each name, made in that order, in one program
//   stack NAME L T R B ...        a window of each name and rectangle, made in that order (each goes
//                                 on top), in one program; each paint of each is logged to
//                                 paints-NAME, a line "L T R B ERASE" each
//   change NAME WHAT...           has window NAME's program change it (WHAT: hide, destroy, move L T
//                                 R B, below OTHER, raise), or make a window of its stack (make NAME
//                                 L T R B), or nothing (settle); then the program hears the server out
//                                 and paints what waits; 0 once it has
//   many N NAME                   N windows of class NAME (for the benchmarks)
//   dying NAME                    a window whose program ends inside its handler of the answer message
//   hang NAME                     a window that never returns from the tests' broadcast
//   stall NAME                    a window whose program never reads its queue again (stalled-NAME)
//   late NAME [MS]                a window that answers each message another program sends it only
//                                 after MS milliseconds, or without MS each time the named semaphore
//                                 Cue-NAME is released, taking no messages meanwhile
//   modal NAME [COUNT]            COUNT windows (NAME, NAME1, ...; 1 without COUNT): the first message
//                                 another program sends to one of them opens a box, a message loop of
//                                 its own inside that handler, taking every message meanwhile, until
//                                 WM_APP+7 is posted to it; then the handler goes on and answers
//   send A B                      sends the tests' answer message to window A, then to window B;
//                                 0 when A's send failed and B answered (a count above 0)
//   send-frozen A                 on a clock that stands still (so it never finds anyone hung
//                                 itself), posts WM_APP+5 to window A, which links the programs,
//                                 writes "linked" to frozen-A, then sends A the tests' answer
//                                 message; 0 when the send failed with ERROR_TIMEOUT: another
//                                 program found A's hung
//   send-destroyed A B            sends the answer message to window A, has A destroy itself, sends
//                                 to A again and then to B (a window of A's program); 0 when the send
//                                 to the destroyed window failed as one to no window and B answered
//   broadcast                     sends the tests' broadcast; exit code: the windows that answered
//   order-broadcast               a window Caster, then a broadcast after which every window has
//                                 written its name, one a line, to the file order
//   post-broadcast                a window Caster, then a posted broadcast after which every window
//                                 writes its name to the file order; 0 once Caster has handled it
//   flip-loop                     shows the overlay and flips for ever between frames filled red and
//                                 blue, each drawn in two halves with a pause between
//   copydata NAME                 sends "hello" to window NAME; 0 when it answered inside its handler
//                                 and each side learnt from the window system who sent to it
//   set-clock NAME HH MM          sets the device's local time to HH:MM, then sends window NAME the
//                                 tests' clock message, whose handler writes the local time it reads
//                                 ("HH:MM") to clock-NAME; 0 when it answered
//   make-then-count NAME          makes a window, then sends window NAME the tests' count message,
//                                 whose handler answers the top-level windows it enumerates; 0 when
//                                 it counted as many as this program does
//   redraw NAME RRGGBB            has window NAME fill its client area with the colour through GetDC
//                                 and ReleaseDC, outside WM_PAINT; 0 once it has
//   activate NAME                 brings window NAME of another program to the foreground
//   register FILE A B C...        registers the names and writes their numbers to FILE
//   receiver NAME                 a window that marks WM_APP+1 in-process only and WM_APP+2 without
//                                 parameters, and writes to received-NAME, once the posted WM_APP+9
//                                 came, each message of another program among the system's own and
//                                 WM_APP+1..3 that reached it ("MMMM wParam lParam", sorted)
//   foreign NAME                  gives window NAME of another program text and reads it back, then
//                                 sends and posts it the system's own messages, WM_APP+1..3 and the
//                                 posted WM_APP+9; 0 when the text went there and back and every
//                                 post of a pointer failed as one that must be sent
//   hog NAME                      makes windows until the window server refuses one; writes "N E"
//                                 to hog-NAME (the windows made, the error of the refusal)
//   touches NAME                  a full-screen window whose press handler waits until the release
//                                 is queued; at the release it writes "moves N at X Y" to
//                                 touched-NAME (the moves it handled, the last one's point)
//   overlay                       shows a green square (60,60)-(120,120) on the overlay, black around
//                                 it (overlay-1); on the named event OverlayFlip flips to a blue square
//                                 (300,60)-(360,120) (overlay-2); on OverlayHide hides it (overlay-3)
#include <windows.h>
#include "hu/clock.h"
#include "hu/device_path.h"
#include "hu/message_crossing.h"
#include "hu/message_sender.h"
#include "hu/screen.h"
#include "hu/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

UINT g_broadcast;  // "HU_TEST_BROADCAST": wParam is the sender's window, which gets an answer
UINT g_answer;     // "HU_TEST_ANSWER": counted by the sender
UINT g_destroy;    // "HU_TEST_DESTROY": the window destroys itself
UINT g_order;      // "HU_TEST_ORDER": the window appends its title to the file order
UINT g_redraw;     // "HU_TEST_REDRAW": the window fills its client area with the COLORREF wParam
UINT g_clock;      // "HU_TEST_CLOCK": the window writes the local time to clock-NAME
UINT g_count;      // "HU_TEST_COUNT": the window answers the count of top-level windows
COLORREF g_color;
std::string g_name;
bool g_hang = false;
bool g_modal = false;
bool g_boxOpened = false;  // modal: the box has been opened (once)
constexpr UINT kEndModal = WM_APP + 7;
bool g_late = false;
DWORD g_lateMs = 0;  // 0: on the cue
HANDLE g_cue = nullptr;
bool g_dying = false;
int g_answers = 0;
bool g_answerFromAnother = false;  // an answer came, sent from another program
bool g_receiver = false;
std::vector<std::string> g_received;
bool g_touches = false;
int g_moves = 0;
LPARAM g_lastMove = 0;
bool g_paintLog = false;
std::map<std::string, std::string> g_paints;  // the paint log of each window, by title
constexpr ULONG_PTR kChangeTag = 0x4348;      // WM_COPYDATA's tag of "change"
constexpr ULONG_PTR kRecordTag = 0x5245;      // WM_COPYDATA's tag of a record
int g_records = 0;

// What the system makes for a window itself, or points at memory: what another program tries.
constexpr UINT kSystemsOwn[] = {WM_CREATE, WM_DESTROY,    WM_NCCREATE,         WM_NCDESTROY,    WM_INITDIALOG,
                                WM_TIMER,  WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_SETTINGCHANGE};
constexpr UINT kReceiverDone = WM_APP + 9;

// Written beside the file and renamed over it: a test that sees the file sees all of its text.
void WriteFile(const std::string& name, const std::string& text) {
  const std::string path = hu::HostPath(name.c_str());
  std::ofstream(path + ".part") << text;
  std::rename((path + ".part").c_str(), path.c_str());
}

// RRGGBB, as the command line gives colours.
COLORREF ParseColor(const std::string& hex) {
  const unsigned rgb = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
  return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

void FillClient(HWND hwnd, HDC dc, COLORREF color) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

std::string Title(HWND hwnd) {
  WCHAR title[64];
  GetWindowTextW(hwnd, title, 64);
  return hu::ToUtf8(title);
}

void LogPaint(HWND hwnd, const PAINTSTRUCT& ps) {
  const std::string name = Title(hwnd);
  const RECT& r = ps.rcPaint;
  g_paints[name] += std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                    std::to_string(r.bottom) + " " + std::to_string(ps.fErase) + "\n";
  WriteFile("paints-" + name, g_paints[name]);
}

HWND MakeWindow(const std::string& name, RECT r);

LRESULT CountWindows() {
  LRESULT count = 0;
  EnumWindows([](HWND, LPARAM counted) { return ++*reinterpret_cast<LRESULT*>(counted), TRUE; },
              reinterpret_cast<LPARAM>(&count));
  return count;
}

// A change of the stacking that the tests ask of the window's program; then a round trip, so that
// the server has handled it (and what it tells this program has come), and the paints it left.
LRESULT Change(HWND hwnd, const std::string& command) {
  std::istringstream words(command);
  std::string what;
  words >> what;
  RECT r{};
  if (what == "hide") {
    ShowWindow(hwnd, SW_HIDE);
  } else if (what == "destroy") {
    DestroyWindow(hwnd);
  } else if (what == "move" && words >> r.left >> r.top >> r.right >> r.bottom) {
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  } else if (what == "below" && words >> what) {
    SetWindowPos(hwnd, FindWindowW(hu::FromUtf8(what).c_str(), nullptr), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (what == "raise") {
    BringWindowToTop(hwnd);
  } else if (what == "make" && words >> what >> r.left >> r.top >> r.right >> r.bottom) {
    MakeWindow(what, r);
  } else if (what != "settle") {
    return 0;
  }
  GetForegroundWindow();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
  return 1;
}

// A message the receiver records: one of the tests' own, or the system's from another program.
bool Recorded(UINT msg) {
  if (msg >= WM_APP + 1 && msg <= WM_APP + 3) return true;
  if (hu::SentMessageProcess() == GetCurrentProcessId()) return false;
  return std::find(std::begin(kSystemsOwn), std::end(kSystemsOwn), msg) != std::end(kSystemsOwn);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == g_answer && g_dying) _exit(0);
  if (g_late && InSendMessage() && hu::SentMessageProcess() != GetCurrentProcessId()) {
    if (g_lateMs)
      Sleep(g_lateMs);
    else
      WaitForSingleObject(g_cue, INFINITE);
  }
  if (g_modal && !g_boxOpened && msg != WM_NULL && InSendMessage() &&
      hu::SentMessageProcess() != GetCurrentProcessId()) {
    g_boxOpened = true;
    MSG queued;
    while (GetMessageW(&queued, nullptr, 0, 0) && queued.message != kEndModal) DispatchMessageW(&queued);
  }
  if (g_receiver && msg == kReceiverDone) {
    std::sort(g_received.begin(), g_received.end());
    std::string lines;
    for (const std::string& line : g_received) lines += line + "\n";
    WriteFile("received-" + g_name, lines);
    return 0;
  }
  if (g_receiver && Recorded(msg)) {
    char line[64];
    std::snprintf(line, sizeof line, "%04X %lld %lld", msg, static_cast<long long>(wParam),
                  static_cast<long long>(lParam));
    g_received.push_back(line);
    return 0;
  }
  if (g_touches) {
    switch (msg) {
      case WM_LBUTTONDOWN:
        // Busy until the finger has left: every move meanwhile waits in the queue.
        for (MSG queued; !PeekMessageW(&queued, hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE);) Sleep(1);
        return 0;
      case WM_MOUSEMOVE:
        ++g_moves;
        g_lastMove = lParam;
        return 0;
      case WM_LBUTTONUP:
        WriteFile("touched-" + g_name, "moves " + std::to_string(g_moves) + " at " +
                                           std::to_string(LOWORD(g_lastMove)) + " " +
                                           std::to_string(HIWORD(g_lastMove)));
        return 0;
    }
  }
  if (msg == g_answer) {
    g_answerFromAnother = g_answerFromAnother || hu::SentMessageProcess() != GetCurrentProcessId();
    return ++g_answers;
  }
  if (msg == g_destroy) return DestroyWindow(hwnd);
  if (msg == g_order) {
    std::ofstream(hu::HostPath("order"), std::ios::app) << Title(hwnd) << "\n";
    return 0;
  }
  if (msg == g_clock) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[sizeof "65535:65535"];  // whatever the two WORDs hold
    std::snprintf(text, sizeof text, "%02u:%02u", now.wHour, now.wMinute);
    WriteFile("clock-" + g_name, text);
    return 1;
  }
  if (msg == g_count) return CountWindows();
  if (msg == g_redraw) {
    HDC dc = GetDC(hwnd);
    FillClient(hwnd, dc, static_cast<COLORREF>(wParam));
    ReleaseDC(hwnd, dc);
    return 1;
  }
  if (msg == g_broadcast) {
    if (g_hang) {
      WriteFile("hanging", "1");
      for (;;) Sleep(INFINITE);
    }
    SendMessageW(reinterpret_cast<HWND>(wParam), g_answer, 0, 0);
    return 0;
  }
  switch (msg) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data->dwData == kChangeTag)
        return Change(hwnd, std::string(static_cast<const char*>(data->lpData), data->cbData));
      if (data->dwData == kRecordTag) {
        std::ofstream(hu::HostPath(("records-" + g_name).c_str()), std::ios::app)
            << std::string(static_cast<const char*>(data->lpData), data->cbData) << "\n";
        return ++g_records;
      }
      // The sender is the program of the window it names.
      DWORD sender = 0;
      GetWindowThreadProcessId(reinterpret_cast<HWND>(wParam), &sender);
      if (hu::SentMessageProcess() != sender) return 0;
      // Answers its sender while the sender still waits for this send.
      SendMessageW(reinterpret_cast<HWND>(wParam), g_answer, 0, 0);
      std::string text(static_cast<const char*>(data->lpData), data->cbData);
      return text == "hello" && data->dwData == 42 ? 1000 + static_cast<LRESULT>(data->cbData) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      FillClient(hwnd, BeginPaint(hwnd, &ps), g_color);
      EndPaint(hwnd, &ps);
      WriteFile("painted-" + g_name, "1");
      if (g_paintLog) LogPaint(hwnd, ps);
      return 0;
    }
    case WM_ACTIVATE:
      std::ofstream(hu::HostPath(("activation-" + g_name).c_str()), std::ios::app)
          << (LOWORD(wParam) == WA_INACTIVE ? "off\n" : "on\n");
      return 0;
    case WM_LBUTTONDOWN:
      WriteFile("tap-" + g_name, std::to_string(LOWORD(lParam)) + " " + std::to_string(HIWORD(lParam)));
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(const std::string& name, RECT r) {
  std::u16string wide = hu::FromUtf8(name);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = wide.c_str();
  RegisterClassW(&wc);
  return CreateWindowExW(0, wide.c_str(), wide.c_str(), WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

// The next overlay frame: black (clear) but for one square, drawn through a DC as the shell does.
void DrawOverlayFrame(COLORREF color, RECT square) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, hu::screen::OverlayBackBitmap());
  RECT all{0, 0, hu::screen::kWidth, hu::screen::kHeight};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0)), brush = CreateSolidBrush(color);
  FillRect(dc, &all, black);
  FillRect(dc, &square, brush);
  DeleteObject(black);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Tells the test that a stage is on the screen: a round trip first, so that the server has
// handled everything this program sent before.
void OverlayStage(int stage) {
  GetForegroundWindow();
  WriteFile("overlay-" + std::to_string(stage), "1");
}

int ShowOverlayStages() {
  HANDLE flip = CreateEventW(nullptr, TRUE, FALSE, u"OverlayFlip");
  HANDLE hide = CreateEventW(nullptr, TRUE, FALSE, u"OverlayHide");
  DrawOverlayFrame(RGB(0, 255, 0), RECT{60, 60, 120, 120});
  hu::screen::FlipOverlay();
  hu::screen::ShowOverlay(true);
  OverlayStage(1);
  WaitForSingleObject(flip, INFINITE);
  DrawOverlayFrame(RGB(0, 0, 255), RECT{300, 60, 360, 120});
  hu::screen::FlipOverlay();
  OverlayStage(2);
  WaitForSingleObject(hide, INFINITE);
  hu::screen::ShowOverlay(false);
  OverlayStage(3);
  WaitForSingleObject(CreateEventW(nullptr, TRUE, FALSE, nullptr), INFINITE);
  return 0;
}

// Every frame is one colour; a screenshot showing two never saw a finished frame.
int FlipForEver() {
  hu::screen::ShowOverlay(true);
  for (int frame = 0;; ++frame) {
    uint16_t* back = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
    const uint16_t color = frame % 2 ? 0xF800 : 0x001F;
    const int half = hu::screen::kWidth * hu::screen::kHeight / 2;
    std::fill_n(back, half, color);
    Sleep(3);
    std::fill_n(back + half, half, color);
    hu::screen::FlipOverlay();
  }
}

// What another program may and may not do to window `to`; true when the text went there and
// back and every post of a pointer failed as one that must be sent.
bool TryForeign(HWND to) {
  if (!to || !SendMessageW(to, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"from afar"))) return false;
  WCHAR text[64] = {};
  if (SendMessageW(to, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text)) != 9 || std::u16string(text) != u"from afar")
    return false;
  WCHAR small[4] = {};
  if (SendMessageW(to, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)) != 3 || std::u16string(small) != u"fro")
    return false;
  bool ok = true;
  for (UINT msg : {UINT{WM_SETTEXT}, UINT{WM_GETTEXT}, UINT{WM_COPYDATA}, UINT{WM_WINDOWPOSCHANGED}}) {
    SetLastError(0);
    ok = ok && !PostMessageW(to, msg, 0x1234, 0x5678) && GetLastError() == ERROR_MESSAGE_SYNC_ONLY;
  }
  for (UINT msg : kSystemsOwn) {
    SendMessageW(to, msg, 0x1234, 0x5678);
    PostMessageW(to, msg, 0x1234, 0x5678);
  }
  PostMessageW(to, WM_APP + 1, 5, 6);
  SendMessageW(to, WM_APP + 1, 5, 6);
  PostMessageW(to, WM_APP + 2, 7, 8);
  SendMessageW(to, WM_APP + 2, 7, 8);
  PostMessageW(to, WM_APP + 3, 9, 10);
  PostMessageW(to, kReceiverDone, 0, 0);  // after every post, which keep their order
  return ok;
}

int Pump() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

int main() {
  std::istringstream words(hu::ToUtf8(GetCommandLineW()));
  std::string verb;
  words >> verb;
  g_broadcast = RegisterWindowMessageW(u"HU_TEST_BROADCAST");
  g_answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  g_destroy = RegisterWindowMessageW(u"HU_TEST_DESTROY");
  g_order = RegisterWindowMessageW(u"HU_TEST_ORDER");
  g_redraw = RegisterWindowMessageW(u"HU_TEST_REDRAW");
  g_clock = RegisterWindowMessageW(u"HU_TEST_CLOCK");
  g_count = RegisterWindowMessageW(u"HU_TEST_COUNT");
  if (verb == "window" || verb == "hang") {
    std::string color = "000000";
    RECT r{0, 0, 100, 100};
    words >> g_name;
    if (verb == "window") words >> color >> r.left >> r.top >> r.right >> r.bottom;
    g_hang = verb == "hang";
    g_color = ParseColor(color);
    MakeWindow(g_name, r);
    return Pump();
  }
  if (verb == "stack") {
    g_paintLog = true;
    std::string name;
    RECT r;
    while (words >> name >> r.left >> r.top >> r.right >> r.bottom) MakeWindow(name, r);
    return Pump();
  }
  if (verb == "change") {
    std::string target, command;
    words >> target;
    std::getline(words >> std::ws, command);
    COPYDATASTRUCT data{kChangeTag, static_cast<DWORD>(command.size()), command.data()};
    return SendMessageW(FindWindowW(hu::FromUtf8(target).c_str(), nullptr), WM_COPYDATA, 0,
                        reinterpret_cast<LPARAM>(&data)) == 1
               ? 0
               : 1;
  }
  if (verb == "windows") {
    std::string name;
    while (words >> name) MakeWindow(name, RECT{0, 0, 10, 10});
    return Pump();
  }
  if (verb == "dying") {
    words >> g_name;
    g_dying = true;
    MakeWindow(g_name, RECT{0, 0, 10, 10});
    return Pump();
  }
  if (verb == "late") {
    words >> g_name >> g_lateMs;
    g_late = true;
    if (!g_lateMs) g_cue = CreateSemaphoreW(nullptr, 0, 100, hu::FromUtf8("Cue-" + g_name).c_str());
    MakeWindow(g_name, RECT{0, 0, 10, 10});
    return Pump();
  }
  if (verb == "modal") {
    int count = 1;
    words >> g_name >> count;
    g_modal = true;
    for (int i = 0; i < std::max(count, 1); ++i)
      MakeWindow(i ? g_name + std::to_string(i) : g_name, RECT{0, 0, 10, 10});
    return Pump();
  }
  if (verb == "stall") {
    words >> g_name;
    MakeWindow(g_name, RECT{0, 0, 10, 10});
    WriteFile("stalled-" + g_name, "1");
    for (;;) Sleep(INFINITE);
  }
  if (verb == "send") {
    std::string a, b;
    words >> a >> b;
    LRESULT first = SendMessageW(FindWindowW(hu::FromUtf8(a).c_str(), nullptr), g_answer, 0, 0);
    LRESULT second = SendMessageW(FindWindowW(hu::FromUtf8(b).c_str(), nullptr), g_answer, 0, 0);
    return first == 0 && second > 0 ? 0 : 1;
  }
  if (verb == "send-frozen") {
    std::string a;
    words >> a;
    HWND target = FindWindowW(hu::FromUtf8(a).c_str(), nullptr);
    hu::clock::UseManual(0);
    if (!PostMessageW(target, WM_APP + 5, 0, 0)) return 1;
    WriteFile("frozen-" + a, "linked");
    SetLastError(0);
    SendMessageW(target, g_answer, 0, 0);
    return GetLastError() == ERROR_TIMEOUT ? 0 : 1;
  }
  if (verb == "send-destroyed") {
    std::string a, b;
    words >> a >> b;
    HWND first = FindWindowW(hu::FromUtf8(a).c_str(), nullptr);
    HWND second = FindWindowW(hu::FromUtf8(b).c_str(), nullptr);
    if (SendMessageW(first, g_answer, 0, 0) <= 0 || !SendMessageW(first, g_destroy, 0, 0)) return 1;
    SetLastError(0);
    const bool gone = SendMessageW(first, g_answer, 0, 0) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
    return gone && SendMessageW(second, g_answer, 0, 0) > 0 ? 0 : 1;
  }
  if (verb == "order-broadcast") {
    MakeWindow("Caster", RECT{0, 0, 10, 10});
    SendMessageW(HWND_BROADCAST, g_order, 0, 0);
    return 0;
  }
  if (verb == "post-broadcast") {
    MakeWindow("Caster", RECT{0, 0, 10, 10});
    if (!PostMessageW(HWND_BROADCAST, g_order, 0, 0)) return 1;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return 0;
  }
  if (verb == "flip-loop") return FlipForEver();
  if (verb == "many") {
    int count = 0;
    words >> count >> g_name;
    for (int i = 0; i < count; ++i) MakeWindow(g_name, RECT{i, i, i + 10, i + 10});
    return Pump();
  }
  if (verb == "broadcast") {
    g_name = "Caster";
    HWND me = MakeWindow(g_name, RECT{0, 0, 10, 10});
    SendMessageW(HWND_BROADCAST, g_broadcast, reinterpret_cast<WPARAM>(me), 0);
    return g_answers;
  }
  if (verb == "copydata") {
    std::string target;
    words >> target;
    g_name = "Sender";
    HWND me = MakeWindow(g_name, RECT{0, 0, 10, 10});
    HWND to = FindWindowW(hu::FromUtf8(target).c_str(), nullptr);
    char bytes[] = "hello";
    COPYDATASTRUCT data{42, 5, bytes};
    LRESULT r = SendMessageW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(me), reinterpret_cast<LPARAM>(&data));
    return r == 1005 && g_answers == 1 && g_answerFromAnother ? 0 : 1;
  }
  if (verb == "set-clock") {
    std::string target;
    SYSTEMTIME t;
    GetLocalTime(&t);
    words >> target >> t.wHour >> t.wMinute;
    t.wSecond = 0;
    t.wMilliseconds = 0;
    if (!SetLocalTime(&t)) return 1;
    return SendMessageW(FindWindowW(hu::FromUtf8(target).c_str(), nullptr), g_clock, 0, 0) == 1 ? 0 : 1;
  }
  if (verb == "make-then-count") {
    std::string target;
    words >> target;
    const HWND to = FindWindowW(hu::FromUtf8(target).c_str(), nullptr);
    MakeWindow("Counted", RECT{0, 0, 10, 10});
    return SendMessageW(to, g_count, 0, 0) == CountWindows() ? 0 : 1;
  }
  if (verb == "redraw") {
    std::string target, color;
    words >> target >> color;
    HWND to = FindWindowW(hu::FromUtf8(target).c_str(), nullptr);
    return SendMessageW(to, g_redraw, ParseColor(color), 0) == 1 ? 0 : 1;
  }
  if (verb == "activate") {
    std::string target;
    words >> target;
    return SetForegroundWindow(FindWindowW(hu::FromUtf8(target).c_str(), nullptr)) ? 0 : 1;
  }
  if (verb == "register") {
    std::string file, name;
    words >> file;
    std::ostringstream out;
    while (words >> name) out << name << "=" << RegisterWindowMessageW(hu::FromUtf8(name).c_str()) << "\n";
    WriteFile(file, out.str());
    return 0;
  }
  if (verb == "receiver") {
    words >> g_name;
    hu::MarkInProcessOnly(WM_APP + 1);
    hu::MarkCrossesWithoutParameters(WM_APP + 2);
    g_receiver = true;
    MakeWindow(g_name, RECT{0, 0, 10, 10});
    return Pump();
  }
  if (verb == "foreign") {
    std::string target;
    words >> target;
    return TryForeign(FindWindowW(hu::FromUtf8(target).c_str(), nullptr)) ? 0 : 1;
  }
  if (verb == "hog") {
    words >> g_name;
    int made = 0;
    while (MakeWindow(g_name, RECT{0, 0, 10, 10})) ++made;
    WriteFile("hog-" + g_name, std::to_string(made) + " " + std::to_string(GetLastError()));
    return Pump();
  }
  if (verb == "touches") {
    words >> g_name;
    g_touches = true;
    MakeWindow(g_name, RECT{0, 0, hu::screen::kWidth, hu::screen::kHeight});
    return Pump();
  }
  if (verb == "overlay") return ShowOverlayStages();
  return 100;
}
