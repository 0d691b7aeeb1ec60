// Creating and destroying windows, and the slots that tie framework objects to them.
#include "window_lifetime.h"

#include "hu/window_binding.h"
#include "hu/window_registry.h"
#include "remote_messages.h"
#include "win/errors.h"
#include "win/ids.h"
#include "window_class.h"

#include <algorithm>
#include <atomic>

namespace hu::user {
namespace {

constexpr DWORD kErrorCannotFindClass = 1407;

std::atomic<CreationHook> g_creationHook{nullptr};

// The whole tree under a window, children after their parent; lock held.
void CollectTreeLocked(Window* w, std::vector<HWND>& out) {
  out.push_back(w->hwnd);
  for (HWND c : w->children)
    if (Window* child = FindLocked(c)) CollectTreeLocked(child, out);
}

void ForgetLocked(Window& w) {
  UserState& s = State();
  ThreadQueue& q = *w.queue;
  std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == w.hwnd; });
  std::erase(q.needPaint, w.hwnd);
  // Nothing posted to a dead window is ever delivered; its handle is never reused.
  std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == w.hwnd; });
  if (Window* parent = FindLocked(w.parent)) std::erase(parent->children, w.hwnd);
  if (s.focus == w.hwnd) s.focus = nullptr;
  if (s.capture == w.hwnd) s.capture = nullptr;
}

}  // namespace

HWND CreateWindowPrepared(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, PrepareWindow prepare,
                          const void* context) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  UserState& s = State();
  // Taken before the lock: in shared mode the server hands out handles, and nothing waits for
  // the server with the user lock held. A top-level window counts against the program's windows.
  const bool topLevel = !(style & WS_CHILD);
  HWND hwnd = hu::Registry().NewHandle(topLevel);
  if (!hwnd) {
    SetLastError(ERROR_NO_MORE_USER_HANDLES);
    return nullptr;
  }
  {
    std::unique_lock<std::mutex> g(s.lock);
    auto cls = FindClassLocked(className);
    Window* parentWindow = parent ? FindLocked(parent) : nullptr;
    if (!cls || (parent && !parentWindow) || ((style & WS_CHILD) && !parentWindow)) {
      g.unlock();
      if (topLevel) hu::Registry().Remove(hwnd, nullptr);  // a window that is not made gives its handle back
      SetLastError(cls ? ERROR_INVALID_WINDOW_HANDLE : kErrorCannotFindClass);
      return nullptr;
    }
    auto w = std::make_shared<Window>();
    w->hwnd = hwnd;
    w->queue = queue;
    w->threadId = queue->threadId;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->style = style & ~WS_VISIBLE;  // shown below, once it has been created
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName ? windowName : u"";
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = kScreenWidth;
      height = kScreenHeight;
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<UINT_PTR>(menu);
      parentWindow->children.push_back(hwnd);
    } else {
      w->owner = parentWindow ? RootLocked(parentWindow)->hwnd : nullptr;
    }
    if (prepare) prepare(*w, context);
    s.windows.emplace(hwnd, w);
    if (w->IsTopLevel()) {
      TopLevelWindow t;
      t.hwnd = hwnd;
      t.processId = GetCurrentProcessId();
      t.threadId = w->threadId;
      t.topmost = (exStyle & WS_EX_TOPMOST) != 0;
      hu::Registry().Add(t);
      PublishLocked(*w);
      // After the registry knows the window: the server takes surfaces of known windows only.
      w->surface = NewWindowSurfaceLocked(hwnd, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    }
  }
  if (CreationHook hook = g_creationHook.load()) hook(hwnd);

  CREATESTRUCTW cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace hu::user

using namespace hu::user;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowPrepared(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param,
                              nullptr, nullptr);
}

BOOL DestroyWindow(HWND hwnd) {
  UserState& s = State();
  std::vector<HWND> owned;
  std::vector<HWND> tree;
  bool wasVisibleTopLevel;
  {
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;  // a handler of its own destruction asked again
    CollectTreeLocked(w, tree);
    for (HWND h : tree) FindLocked(h)->destroying = true;
    for (auto& [h, other] : s.windows)
      if (other->owner == hwnd && other->threadId == w->threadId) owned.push_back(h);
    wasVisibleTopLevel = w->IsTopLevel() && (w->style & WS_VISIBLE);
    if (wasVisibleTopLevel) {
      w->style &= ~WS_VISIBLE;
      PublishLocked(*w);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
  if (wasVisibleTopLevel) ActivateOtherThan(hwnd);

  for (HWND h : tree) SendMessageW(h, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SendMessageW(*it, WM_NCDESTROY, 0, 0);
    std::shared_ptr<Window> gone;  // released after the lock: it may own a framework object
    {
      std::lock_guard<std::mutex> g(s.lock);
      auto found = s.windows.find(*it);
      if (found == s.windows.end()) continue;
      gone = std::move(found->second);
      s.windows.erase(found);
      ForgetLocked(*gone);
    }
    if (gone->IsTopLevel()) RemoveFromRegistry(*it);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  // The placement values name no window. MFC's static placement objects ask at exit, when the
  // window server may be gone, and must not take the program down with a first connection.
  if (hwnd == HWND_BOTTOM || hwnd == HWND_TOPMOST || hwnd == HWND_NOTOPMOST) return FALSE;
  {
    std::lock_guard<std::mutex> g(State().lock);
    if (FindLocked(hwnd)) return TRUE;
  }
  return hwnd && LinkedToServer() && hu::Registry().Get(hwnd, nullptr);
}

namespace hu {

void SetCreationHook(CreationHook hook) { g_creationHook = hook; }

void* WindowBinding(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return w ? w->binding : nullptr;
}

void SetWindowBinding(HWND hwnd, void* object) {
  std::lock_guard<std::mutex> g(State().lock);
  if (Window* w = FindLocked(hwnd)) w->binding = object;
}

void* TemporaryBinding(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return w ? w->ownedBinding.get() : nullptr;
}

void SetTemporaryBinding(HWND hwnd, std::shared_ptr<void> object) {
  std::shared_ptr<void> old;
  std::lock_guard<std::mutex> g(State().lock);
  if (Window* w = FindLocked(hwnd)) {
    old = std::move(w->ownedBinding);
    w->ownedBinding = std::move(object);
  }
}

}  // namespace hu
