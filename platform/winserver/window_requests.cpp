// The window registry's requests, answered from the one registry implementation of the layer
// (the same that serves a program running on its own), and the routing of touches.
#include "hu/clock.h"
#include "hu/screen.h"
#include "hu/window_record.h"
#include "server.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace winserver {

using namespace hu::desk;

// A top-level window's handle, while the program and the device are within their windows; 0 past
// them, which fails the program's CreateWindow and no one else's.
uint64_t Server::NewTopLevelHandle(Session& session) {
  if (session.windows.size() >= kMaxWindowsPerProgram || m_windowsHeld >= kMaxWindowsTotal) {
    if (!session.refusedWindows)
      std::fprintf(stderr,
                   "winserver: process %d asked for more windows than it may hold (%zu of its own, %zu in all)\n",
                   session.pid, session.windows.size(), m_windowsHeld);
    session.refusedWindows = true;
    return 0;
  }
  const uint64_t hwnd = FromHwnd(hu::Registry().NewHandle(true));
  session.windows.insert(hwnd);
  ++m_windowsHeld;
  return hwnd;
}

Session* Server::SessionOfWindow(uint64_t hwnd) {
  hu::TopLevelWindow w;
  if (!hu::Registry().Get(ToHwnd(hwnd), &w)) return nullptr;
  return SessionOfProcess(w.processId);
}

Reply<NewHandle> Server::On(Session& session, uint32_t, const NewHandle& request) {
  return HandleAnswer{request.topLevel ? NewTopLevelHandle(session) : FromHwnd(hu::Registry().NewHandle(false))};
}

bool Server::On(Session& session, const AddWindow& request) {
  ++session.orderChanges;
  Record(session, request.window, true);
  TellOrder();
  return true;
}

bool Server::On(Session& session, const UpdateWindow& request) {
  Record(session, request.window, false);
  return true;
}

// A program speaks for its own windows only, under the handles it was given for them.
void Server::Record(Session& session, const WindowRecord& window, bool adding) {
  hu::WindowRegistry& registry = hu::Registry();
  const uint32_t pid = static_cast<uint32_t>(session.pid);
  hu::TopLevelWindow w = FromRecord(window);
  w.processId = pid;
  hu::TopLevelWindow old;
  const bool known = registry.Get(w.hwnd, &old);
  if (known ? old.processId != pid : !adding || !session.windows.count(window.hwnd)) return;
  if (known) {
    registry.Update(w, &m_uncovered);
    TellUncovered();
    if (!w.visible) m_screen.Hidden(window.hwnd);
  } else {
    registry.Add(w);
  }
  Changed();
}

bool Server::On(Session& session, const RemoveWindow& request) {
  hu::WindowRegistry& registry = hu::Registry();
  ++session.orderChanges;
  if (session.windows.erase(request.hwnd)) --m_windowsHeld;
  hu::TopLevelWindow w;
  if (registry.Get(ToHwnd(request.hwnd), &w) && w.processId == static_cast<uint32_t>(session.pid)) {
    registry.Remove(w.hwnd, &m_uncovered);
    TellUncovered();
    m_screen.Detach(request.hwnd);
    Changed();
  }
  TellOrder();
  return true;
}

Reply<GetWindow> Server::On(Session&, uint32_t, const GetWindow& request) {
  WindowAnswer answer;
  hu::TopLevelWindow w;
  answer.found = hu::Registry().Get(ToHwnd(request.hwnd), &w);
  if (answer.found) answer.window = ToRecord(w);
  return answer;
}

Reply<PlaceWindow> Server::On(Session& session, uint32_t, const PlaceWindow& request) {
  hu::WindowRegistry& registry = hu::Registry();
  ++session.orderChanges;
  hu::TopLevelWindow w;
  if (registry.Get(ToHwnd(request.hwnd), &w) && w.processId == static_cast<uint32_t>(session.pid)) {
    registry.Place(w.hwnd, ToHwnd(request.insertAfter), &m_uncovered);
    TellUncovered();
    TellOwnedWindowsMoved(request.hwnd, session);
    Changed();
  }
  TellOrder();
  return OrderOf(session);
}

Reply<ListWindows> Server::On(Session&, uint32_t, const ListWindows&) {
  WindowList list;
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst()) list.windows.push_back(ToRecord(w));
  return list;
}

Reply<ListOrder> Server::On(Session& session, uint32_t, const ListOrder&) {
  session.hearsOrder = true;
  WindowOrder order{session.orderChanges, m_news, {}};
  for (const hu::WindowPlace& w : hu::Registry().PlacesTopFirst())
    order.windows.push_back(OrderEntry{FromHwnd(w.hwnd), w.processId, w.topmost});
  return order;
}

Reply<WindowAt> Server::On(Session&, uint32_t, const WindowAt& request) {
  return HandleAnswer{FromHwnd(hu::Registry().WindowAt(POINT{request.x, request.y}))};
}

Reply<GetActive> Server::On(Session&, uint32_t, const GetActive&) {
  return HandleAnswer{FromHwnd(hu::Registry().Active())};
}

Reply<SetActive> Server::On(Session&, uint32_t, const SetActive& request) {
  return HandleAnswer{FromHwnd(hu::Registry().SetActive(ToHwnd(request.hwnd)))};
}

Reply<RegisterMessage> Server::On(Session&, uint32_t, const RegisterMessage& request) {
  return NumberAnswer{hu::Registry().RegisterMessage(request.name)};
}

bool Server::On(Session& session, const AttachSurface& request, int file) {
  hu::TopLevelWindow w;
  if (hu::Registry().Get(ToHwnd(request.hwnd), &w) && w.processId == static_cast<uint32_t>(session.pid)) {
    m_screen.Attach(request.hwnd, file, request.width, request.height);
    Changed();
  }
  return true;
}

// Told at most once a refresh by each program drawing into a window, also while it holds the DC:
// its drawing until the refresh after the notice is in that refresh's frame, even when the refresh
// due before comes late and composes in between.
bool Server::On(Session& session, const SurfaceChanged& request) {
  hu::TopLevelWindow w;
  // A notice that crossed the window's hiding on the way is of a picture no longer shown.
  if (hu::Registry().Get(ToHwnd(request.hwnd), &w) && w.processId == static_cast<uint32_t>(session.pid) && w.visible) {
    m_screen.Drawn(request.hwnd);
    m_boot.Drew();
    m_drawingDueMs = std::max(m_drawingDueMs, hu::screen::NextRefreshMs(hu::clock::NowMs()));
    Changed();
  }
  return true;
}

bool Server::On(Session& session, const AttachOverlay& request, int file) {
  if (request.buffer > 1 || request.width != hu::screen::kWidth || request.height != hu::screen::kHeight) return false;
  // A new owner starts hidden, with its own buffers only.
  if (m_overlayOwner != &session) {
    m_screen.DetachOverlay();
    m_overlayOwner = &session;
  }
  const bool mapped = m_screen.AttachOverlay(request.buffer, file);
  Changed();
  return mapped;
}

bool Server::On(Session& session, const SetOverlay& request) {
  if (request.front > 1) return false;
  if (m_overlayOwner == &session) {
    m_screen.SetOverlay(request.shown != 0, request.front, request.key);
    Changed();
  }
  return true;
}

// Answered at the refresh that shows the new front; at once when the program's plane is not on
// the screen, as there is nothing to wait for.
Reply<FlipOverlay> Server::On(Session& session, uint32_t id, const FlipOverlay& request) {
  if (!On(session, static_cast<const SetOverlay&>(request))) return Reply<FlipOverlay>::Malformed();
  if (m_overlayOwner != &session) return Ack{};
  m_flips.push_back(AtRefresh{&session, id});
  return Reply<FlipOverlay>::Later();
}

// The finger goes to the process that owns the topmost window under the press, and stays with
// it until the release; the process hears which of its windows is under the point (none when the
// finger moved off them) and which window is active, so that it posts the touch without asking.
void Server::RouteInput(const Input& input) {
  hu::WindowRegistry& registry = hu::Registry();
  const HWND under = registry.WindowAt(POINT{input.x, input.y});
  Session* to = m_touchTarget;
  if (input.touch == Touch::Press || !to) to = under ? SessionOfWindow(FromHwnd(under)) : nullptr;
  m_touchTarget = input.touch == Touch::Release ? nullptr : to;
  if (!to) return;
  hu::TopLevelWindow w;
  const bool ours = under && registry.Get(under, &w) && w.processId == static_cast<uint32_t>(to->pid);
  const TouchNotice notice{input.touch, input.x, input.y, ours ? FromHwnd(under) : 0, FromHwnd(registry.Active())};
  Queue(*to, Frame(notice, 0), -1, input.touch == Touch::Move);
}

WindowOrder Server::OrderOf(const Session& session) {
  WindowOrder order{session.orderChanges, m_news, {}};
  for (const hu::WindowPlace& w : hu::Registry().PlacesTopFirst())
    if (w.processId == static_cast<uint32_t>(session.pid))
      order.windows.push_back(OrderEntry{FromHwnd(w.hwnd), w.processId, w.topmost});
  return order;
}

// Windows owned by the placed one move with it; when they belong to other processes, those
// processes hear of their windows' new order.
void Server::TellOwnedWindowsMoved(uint64_t hwnd, const Session& placer) {
  const std::vector<hu::TopLevelWindow> windows = hu::Registry().WindowsTopFirst();
  std::set<uint64_t> tree{hwnd};
  for (bool grew = true; grew;) {
    grew = false;
    for (const hu::TopLevelWindow& w : windows)
      if (tree.count(FromHwnd(w.owner)) && tree.insert(FromHwnd(w.hwnd)).second) grew = true;
  }
  std::set<uint32_t> moved;
  for (const hu::TopLevelWindow& w : windows)
    if (tree.count(FromHwnd(w.hwnd)) && w.processId != static_cast<uint32_t>(placer.pid)) moved.insert(w.processId);
  for (uint32_t pid : moved)
    if (Session* other = SessionOfProcess(pid)) Queue(*other, Frame(OrderOf(*other), 0));
}

// A notice after every change a program made, to it as well: its own changes count in each, so
// that it knows when the server has taken them all in.
void Server::TellOrder(const Session* gone) {
  OrderNotice notice;
  notice.news = ++m_news;
  for (const hu::WindowPlace& w : hu::Registry().PlacesTopFirst())
    notice.windows.push_back(OrderEntry{FromHwnd(w.hwnd), w.processId, w.topmost});
  for (auto& [fd, session] : m_sessions) {
    if (!session->hearsOrder || session->dropping || session.get() == gone) continue;
    notice.changes = session->orderChanges;
    Queue(*session, Frame(notice, 0));
  }
}

// Each program paints what a change uncovered of its windows, as the device's do: told with a
// notice, whoever made the change.
void Server::TellUncovered(const Session* gone) {
  for (const hu::UncoveredPart& part : m_uncovered) {
    Session* owner = SessionOfProcess(part.processId);
    if (!owner || owner == gone) continue;
    const RECT& r = part.rect;
    Queue(*owner, Frame(UncoveredNotice{FromHwnd(part.hwnd), r.left, r.top, r.right, r.bottom}, 0));
  }
  m_uncovered.clear();
}

// A program that ends takes its windows along, uncovering the others' as a program's end does
// on the device.
void Server::WindowsGoneWith(Session& session) {
  hu::WindowRegistry& registry = hu::Registry();
  bool removed = false;
  for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) {
    if (w.processId != static_cast<uint32_t>(session.pid)) continue;
    registry.Remove(w.hwnd, &m_uncovered);
    m_screen.Detach(FromHwnd(w.hwnd));
    Changed();
    removed = true;
  }
  TellUncovered(&session);
  if (removed) TellOrder(&session);
}

}  // namespace winserver
