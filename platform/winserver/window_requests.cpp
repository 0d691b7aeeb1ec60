// The window registry's requests, answered from the one registry implementation of the layer
// (the same that serves a program running on its own), and the routing of messages and touches.
#include <unistd.h>

#include <cstdio>

#include "hu/screen.h"
#include "hu/window_record.h"
#include "server.h"

namespace winserver {

using namespace hu::desk;

namespace {

constexpr uint64_t kBroadcast = 0xFFFF;

}  // namespace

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
      m_dirty = true;
      return true;
    }
    case Op::RemoveWindow: {
      WindowCall call;
      if (!Decode(body, header.length, call)) return false;
      hu::TopLevelWindow w;
      if (registry.Get(ToHwnd(call.hwnd), &w) && w.processId == pid) {
        registry.Remove(w.hwnd);
        m_screen.Detach(call.hwnd);
        m_dirty = true;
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
      registry.Place(ToHwnd(request.hwnd), ToHwnd(request.insertAfter));
      m_dirty = true;
      Answer(session, header.id, Ack{});
      return true;
    }
    case Op::ListWindows: {
      WindowList list;
      for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) list.windows.push_back(ToRecord(w));
      Answer(session, header.id, list);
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
    case Op::Post: {
      Post post;
      if (!Decode(body, header.length, post)) return false;
      if (post.hwnd == kBroadcast) {
        for (HWND h : registry.HandlesTopFirst()) {
          post.hwnd = FromHwnd(h);
          if (Session* to = SessionOfWindow(post.hwnd)) Answer(*to, 0, PostNotice{post, pid});
        }
      } else if (Session* to = SessionOfWindow(post.hwnd)) {
        Answer(*to, 0, PostNotice{post, pid});
      }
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
        m_dirty = true;
      }
      ::close(fd);
      return true;
    }
    case Op::SurfaceChanged:
      m_dirty = true;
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
      m_dirty = true;
      return mapped;
    }
    case Op::SetOverlay: {
      SetOverlay request;
      if (!Decode(body, header.length, request) || request.front > 1) return false;
      if (m_overlayOwner == &session) {
        m_screen.SetOverlay(request.shown != 0, request.front, request.key);
        m_dirty = true;
      }
      return true;
    }
    default:
      return false;
  }
}

void Server::RouteSend(Session& from, uint32_t id, Send&& send) {
  Session* to = SessionOfWindow(send.hwnd);
  if (!to) {
    Answer(from, id, SendDoneNotice{0, 0});
    return;
  }
  uint32_t sendId = m_nextSendId++;
  if (sendId == 0) sendId = m_nextSendId++;
  m_sends[sendId] = PendingSend{&from, id, to};
  Answer(*to, sendId, SendNotice{std::move(send), static_cast<uint32_t>(from.pid)});
}

void Server::RouteInput(const Input& input) {
  Session* to = m_touchTarget;
  if (input.touch == Touch::Press || !to) {
    hu::TopLevelWindow w;
    HWND hwnd = hu::Registry().WindowAt(POINT{input.x, input.y});
    to = hwnd && hu::Registry().Get(hwnd, &w) ? SessionOfProcess(w.processId) : nullptr;
  }
  m_touchTarget = input.touch == Touch::Release ? nullptr : to;
  if (to) Answer(*to, 0, input);
}

void Server::WindowsGoneWith(Session& session) {
  hu::WindowRegistry& registry = hu::Registry();
  for (const hu::TopLevelWindow& w : registry.WindowsTopFirst()) {
    if (w.processId != static_cast<uint32_t>(session.pid)) continue;
    registry.Remove(w.hwnd);
    m_screen.Detach(FromHwnd(w.hwnd));
  }
}

}  // namespace winserver
