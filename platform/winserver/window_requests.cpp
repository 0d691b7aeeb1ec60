// The window registry's requests, answered from the one registry implementation of the layer
// (the same that serves a program running on its own), and the routing of touches.
#include <unistd.h>

#include <cstdio>
#include <set>

#include "hu/screen.h"
#include "hu/window_record.h"
#include "server.h"

namespace winserver {

using namespace hu::desk;

// A top-level window's handle, while the program and the device are within their windows; 0 past
// them, which fails the program's CreateWindow and no one else's.
uint64_t Server::NewTopLevelHandle(Session& session) {
  if (session.windows.size() >= kMaxWindowsPerProgram || m_windowsHeld >= kMaxWindowsTotal) {
    if (!session.refusedWindows)
      std::fprintf(stderr, "winserver: process %d asked for more windows than it may hold (%zu of its own, %zu in all)\n",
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

bool Server::HandleWindowRequest(Session& session, const FrameHeader& header, const uint8_t* body) {
  hu::WindowRegistry& registry = hu::Registry();
  const uint32_t pid = static_cast<uint32_t>(session.pid);
  switch (static_cast<Op>(header.op)) {
    case Op::NewHandle: {
      hu::desk::NewHandle request;
      if (!Decode(body, header.length, request)) return false;
      Answer(session, header.id, HandleAnswer{request.topLevel ? NewTopLevelHandle(session) : FromHwnd(registry.NewHandle(false))});
      return true;
    }
    case Op::AddWindow:
    case Op::UpdateWindow: {
      AddWindow request;
      if (!Decode(body, header.length, request)) return false;
      const bool adding = static_cast<Op>(header.op) == Op::AddWindow;
      if (adding) ++session.orderChanges;
      // A program speaks for its own windows only, under the handles it was given for them.
      request.window.processId = pid;
      hu::TopLevelWindow w = FromRecord(request.window);
      hu::TopLevelWindow old;
      const bool known = registry.Get(w.hwnd, &old);
      if (known ? old.processId != pid : !adding || !session.windows.count(request.window.hwnd)) return true;
      if (known) {
        registry.Update(w, &m_uncovered);
        TellUncovered();
      } else {
        registry.Add(w);
      }
      Changed();
      return true;
    }
    case Op::RemoveWindow: {
      WindowCall call;
      if (!Decode(body, header.length, call)) return false;
      ++session.orderChanges;
      if (session.windows.erase(call.hwnd)) --m_windowsHeld;
      hu::TopLevelWindow w;
      if (registry.Get(ToHwnd(call.hwnd), &w) && w.processId == pid) {
        registry.Remove(w.hwnd, &m_uncovered);
        TellUncovered();
        m_screen.Detach(call.hwnd);
        Changed();
      }
      return true;
    }
    case Op::GetWindow: {
      WindowCall call;
      if (!Decode(body, header.length, call)) return false;
      WindowAnswer answer;
      hu::TopLevelWindow w;
      answer.found = registry.Get(ToHwnd(call.hwnd), &w);
      if (answer.found) answer.window = ToRecord(w);
      Answer(session, header.id, answer);
      return true;
    }
    case Op::PlaceWindow: {
      PlaceWindow request;
      if (!Decode(body, header.length, request)) return false;
      ++session.orderChanges;
      hu::TopLevelWindow w;
      if (registry.Get(ToHwnd(request.hwnd), &w) && w.processId == pid) {
        registry.Place(w.hwnd, ToHwnd(request.insertAfter), &m_uncovered);
        TellUncovered();
        TellOwnedWindowsMoved(request.hwnd, session);
        Changed();
      }
      Answer(session, header.id, OrderOf(session));
      return true;
    }
    case Op::ListWindows: {
      WindowList list;
      for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) list.windows.push_back(ToRecord(w));
      Answer(session, header.id, list);
      return true;
    }
    case Op::ListOrder: {
      WindowOrder order{session.orderChanges, {}};
      for (const hu::WindowPlace& w : registry.PlacesTopFirst())
        order.windows.push_back(OrderEntry{FromHwnd(w.hwnd), w.processId, w.topmost});
      Answer(session, header.id, order);
      return true;
    }
    case Op::WindowAt: {
      WindowAt request;
      if (!Decode(body, header.length, request)) return false;
      Answer(session, header.id, HandleAnswer{FromHwnd(registry.WindowAt(POINT{request.x, request.y}))});
      return true;
    }
    case Op::GetActive:
      Answer(session, header.id, HandleAnswer{FromHwnd(registry.Active())});
      return true;
    case Op::SetActive: {
      WindowCall call;
      if (!Decode(body, header.length, call)) return false;
      Answer(session, header.id, HandleAnswer{FromHwnd(registry.SetActive(ToHwnd(call.hwnd)))});
      return true;
    }
    case Op::RegisterMessage: {
      RegisterMessage request;
      if (!Decode(body, header.length, request)) return false;
      Answer(session, header.id, NumberAnswer{registry.RegisterMessage(request.name)});
      return true;
    }
    case Op::AttachSurface: {
      AttachSurface request;
      if (!Decode(body, header.length, request) || session.fds.empty()) return false;
      int fd = session.fds.front();
      session.fds.erase(session.fds.begin());
      hu::TopLevelWindow w;
      if (registry.Get(ToHwnd(request.hwnd), &w) && w.processId == pid) {
        m_screen.Attach(request.hwnd, fd, request.width, request.height);
        Changed();
      }
      ::close(fd);
      return true;
    }
    case Op::SurfaceChanged:
      Changed();
      return true;
    case Op::AttachOverlay: {
      AttachOverlay request;
      if (!Decode(body, header.length, request) || session.fds.empty() || request.buffer > 1 ||
          request.width != hu::screen::kWidth || request.height != hu::screen::kHeight) {
        return false;
      }
      int fd = session.fds.front();
      session.fds.erase(session.fds.begin());
      // A new owner starts hidden, with its own buffers only.
      if (m_overlayOwner != &session) {
        m_screen.DetachOverlay();
        m_overlayOwner = &session;
      }
      bool mapped = m_screen.AttachOverlay(request.buffer, fd);
      ::close(fd);
      Changed();
      return mapped;
    }
    case Op::SetOverlay: {
      SetOverlay request;
      if (!Decode(body, header.length, request) || request.front > 1) return false;
      if (m_overlayOwner == &session) {
        m_screen.SetOverlay(request.shown != 0, request.front, request.key);
        Changed();
        if (header.id) m_flips.push_back(AtRefresh{&session, header.id});
      } else if (header.id) {
        Answer(session, header.id, Ack{});  // not on the screen: nothing to wait for
      }
      return true;
    }
    default:
      return false;
  }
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
  WindowOrder order{session.orderChanges, {}};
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
    if (Session* other = SessionOfProcess(pid)) Answer(*other, 0, OrderOf(*other));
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
  for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) {
    if (w.processId != static_cast<uint32_t>(session.pid)) continue;
    registry.Remove(w.hwnd, &m_uncovered);
    m_screen.Detach(FromHwnd(w.hwnd));
    Changed();
  }
  TellUncovered(&session);
}

}  // namespace winserver
