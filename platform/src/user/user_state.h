// The in-process half of the window system: the windows of this process and the message
// queues of its threads. One lock (the user lock) guards all of it; window procedures are
// always called with it released. The shared half (z-order, activation, ...) is hu::Registry().
#pragma once

#include "hu/surface.h"
#include "hu/waitable.h"
#include "hu/window_registry.h"
#include "win/user.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace hu::desk {
class TurnWanter;
}

namespace hu::user {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;

struct ThreadQueue;
struct SentMessage;

// What happens once a sent message has been handled, besides waking its sender: the answer to
// another process, the next window of a broadcast run. Called with the user lock held.
class SentCompletion {
public:
  virtual ~SentCompletion() = default;
  virtual void DoneLocked(LRESULT result) = 0;
};

// A message sent to a window of another thread, waiting in (or being handled by) its queue.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<ThreadQueue> sender;  // null for SendNotifyMessage: nobody waits
  LRESULT result = 0;
  bool done = false;
  bool replied = false;
  bool abandoned = false;                           // the sender gave up (time-out); the result goes nowhere
  std::shared_ptr<SentCompletion> completion;       // a send from another process
  DWORD fromProcess = 0;                            // its process, as the window system knows it
  LRESULT (*action)(const SentMessage&) = nullptr;  // runs in place of the window procedure
};

struct SentEntry {
  SentMessage* record;
  std::shared_ptr<SentMessage> keep;  // owns records that may outlive their sender's wait
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT periodMs;
  uint64_t dueMs;
  TIMERPROC proc;
};

struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  std::condition_variable wake;
  std::deque<SentEntry> sent;
  std::deque<MSG> posted;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<HWND> needPaint;                   // windows of this thread with an update region
  std::vector<SentMessage*> handling;            // sent messages being handled on this thread, innermost last
  bool idle = false;                             // blocked waiting for a message with nothing to deliver
  hu::Waiter* waiter = nullptr;                  // MsgWaitForMultipleObjects in progress: woken with the queue
  bool readsLink = false;                        // reading the links to the server and other programs
  std::shared_ptr<desk::TurnWanter> turnWanter;  // wakes the queue when the read turn is let go
  uint64_t lastPumpMs = 0;                       // platform clock: a busy thread that has not looked for 5 s is hung
  MSG lastMessage{};                             // for GetMessagePos / GetMessageTime
};

struct WindowClass {
  std::u16string name;
  WNDCLASSW wc{};  // lpszClassName points into name
  bool system = false;
};

struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
  bool modal = false;
  bool initialising = false;  // WM_INITDIALOG is being handled
  bool hiddenInInit = false;  // the initialisation hid the dialog: it is not shown after it
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  DWORD threadId = 0;
  std::shared_ptr<const WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // owned top-level windows
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::map<int, LONG_PTR> extra;  // GetWindowLong offsets within cbWndExtra
  std::u16string text;
  RECT rect{};  // screen coordinates for top-level windows, the parent's client coordinates for children
  RECT update{};
  bool hasUpdate = false;
  bool eraseUpdate = false;
  bool destroying = false;
  std::unique_ptr<DialogState> dialog;
  std::shared_ptr<Surface> surface;  // top-level windows only
  bool drawn = false;                // top-level: painted or drawn into while shown, since it was last hidden
  uint64_t toldRefreshMs = 0;        // top-level, linked: the refresh the server last heard of its drawing for
  std::vector<HWND> children;
  void* binding = nullptr;             // the framework object attached to the window
  std::shared_ptr<void> ownedBinding;  // a temporary framework object the window keeps alive
  bool IsTopLevel() const { return (style & WS_CHILD) == 0; }
};

struct UserState {
  std::mutex lock;  // the user lock: first in the order of the links' locks (desktop/program_links.h)
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::vector<std::shared_ptr<const WindowClass>> classes;
  HWND focus = nullptr;
  HWND capture = nullptr;
  POINT cursor{};  // where the last touch was, for the pt of every message
  UINT_PTR nextThreadTimerId = 0;
  std::condition_variable idleChanged;  // WaitThreadIdle
  uint64_t hungNews = 0;                // counts TellHungNews
};

UserState& State();

// The calling thread's queue, made on first use. Never null.
const std::shared_ptr<ThreadQueue>& CurrentQueue();
// Locked lookups.
Window* FindLocked(HWND hwnd);
std::shared_ptr<Window> FindShared(HWND hwnd);

// Top-level ancestor of a window (itself when top-level); lock held.
Window* RootLocked(Window* w);
RECT ScreenRectLocked(const Window* w);
// Mirrors a top-level window's attributes into the registry; lock held. A hidden window's
// picture is forgotten: shown again, it is composed from its next drawing, not its last showing.
void PublishLocked(Window& w);
// The registry's z-order and removals of this process's windows; lock not held. Like
// PublishLocked, they paint what the change uncovered of this process's windows where the
// registry is held in the process; a linked program hears of it from the server.
void PlaceInRegistry(HWND hwnd, HWND insertAfter);
void RemoveFromRegistry(HWND hwnd);

// The queue has something to do: wake its thread.
void WakeLocked(ThreadQueue& q);
// Another program was found hung (or keeping up again): every thread waiting for an answer of
// another program looks again at the program it waits for.
void TellHungNews();
void TellHungNewsLocked();
// Lock held on entry and return: waits up to timeoutMs (-1 no limit) for a WakeLocked of the
// queue. With readLink, a thread of a linked program reads the frames of its links meanwhile
// when no other thread does, so that what comes for it needs no hand-over between threads.
void WaitOnQueueLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q, int timeoutMs, bool readLink);

// Calls the window procedure with the lock released; 0 for a window that is gone.
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Paint bookkeeping (lock held).
void InvalidateLocked(Window& w, const RECT* rect, bool erase);
void ValidateLocked(Window& w, const RECT* rect);
// A part of a top-level window of this process that a change of the stacking uncovered, in
// the window's coordinates: erased and painted, as long as the window still shows.
void PaintUncoveredLocked(HWND hwnd, const RECT& rect);
void PaintUncoveredLocked(const UncoveredParts& parts);

// Activation helpers shared by show, destroy, input and dialogs. raise brings the window to the top of its band.
void ActivateWindow(HWND hwnd, WORD state, bool raise);
void ActivateOtherThan(HWND leaving);

// A top-level window's surface; in shared mode its pixels are shared with the server. Lock held.
std::shared_ptr<Surface> NewWindowSurfaceLocked(HWND hwnd, int width, int height);

}  // namespace hu::user
