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

Session* Server::SessionOfWindow(uint64_t hwnd) {
  hu::TopLevelWindow w;
  if (!hu::Registry().Get(ToHwnd(hwnd), &w)) return nullptr;
  return SessionOfProcess(w.processId);
}

bool Server::HandleWindowRequest(Session& session, const FrameHeader& header, const uint8_t* body) {
  hu::WindowRegistry& registry = hu::Registry();
  const uint32_t pid = static_cast<uint32_t>(session.pid);
  switch (static_cast<Op>(header.op)) {
    case Op::NewHandle:
      Answer(session, header.id, HandleAnswer{FromHwnd(registry.NewHandle())});
      return true;
    case Op::AddWindow:
    case Op::UpdateWindow: {
      AddWindow request;
      if (!Decode(body, header.length, request)) return false;
      if (static_cast<Op>(header.op) == Op::AddWindow) ++session.orderChanges;
      // A program speaks for its own windows only.
      request.window.processId = pid;
      hu::TopLevelWindow w = FromRecord(request.window);
      hu::TopLevelWindow old;
      bool known = registry.Get(w.hwnd, &old);
      if (known && old.processId != pid) return true;
      if (static_cast<Op>(header.op) == Op::AddWindow && !known) {
        registry.Add(w);
      } else if (known) {
        registry.Update(w);
      }
      Changed();
      return true;
    }
    case Op::RemoveWindow: {
      WindowCall call;
      if (!Decode(body, header.length, call)) return false;
      ++session.orderChanges;
      hu::TopLevelWindow w;
      if (registry.Get(ToHwnd(call.hwnd), &w) && w.processId == pid) {
        registry.Remove(w.hwnd);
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
        registry.Place(w.hwnd, ToHwnd(request.insertAfter));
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
  Answer(*to, 0, TouchNotice{input.touch, input.x, input.y, ours ? FromHwnd(under) : 0, FromHwnd(registry.Active())});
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

void Server::WindowsGoneWith(Session& session) {
  hu::WindowRegistry& registry = hu::Registry();
  for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) {
    if (w.processId != static_cast<uint32_t>(session.pid)) continue;
    registry.Remove(w.hwnd);
    m_screen.Detach(FromHwnd(w.hwnd));
    Changed();
  }
}

}  // namespace winserver
