// The window server: one thread, one epoll loop over the listening socket, the programs'
// sockets and the display. It holds the device's shared truth (the window registry, named
// objects, registered messages, the clock offset, the screen) and routes messages between
// the programs.
#pragma once

#include <memory>
#include <unordered_map>

#include "object_table.h"
#include "screen.h"
#include "session.h"

namespace winserver {

class Display;

class Server {
public:
  // listenFd: a bound, listening Unix socket.
  Server(int listenFd, Display& display);
  ~Server();
  // Runs until SIGTERM or SIGINT.
  void Run();

private:
  void Accept();
  void Read(Session& session);
  void Flush(Session& session);
  void Drop(Session& session);
  void Handle(Session& session, const hu::desk::FrameHeader& header, const uint8_t* body);
  bool HandleWindowRequest(Session& session, const hu::desk::FrameHeader& header, const uint8_t* body);
  void Queue(Session& session, std::vector<uint8_t> frame);
  template <class M>
  void Answer(Session& session, uint32_t id, const M& message) {
    Queue(session, hu::desk::Frame(message, id));
  }
  Session* SessionOfWindow(uint64_t hwnd);
  Session* SessionOfProcess(uint32_t pid);
  void RouteSend(Session& from, uint32_t id, hu::desk::Send&& send);
  void RouteInput(const hu::desk::Input& input);
  void WindowsGoneWith(Session& session);
  void Present();

  int m_listenFd;
  int m_epollFd;
  int m_signalFd;
  Display& m_display;
  Screen m_screen;
  std::unordered_map<int, std::unique_ptr<Session>> m_sessions;
  ObjectTable m_objects;
  int64_t m_clockOffsetMs = 0;

  struct PendingSend {
    Session* from;
    uint32_t fromId;
    Session* to;
  };
  std::unordered_map<uint32_t, PendingSend> m_sends;
  uint32_t m_nextSendId = 1;
  Session* m_overlayOwner = nullptr;  // the program whose overlay plane is on the screen
  Session* m_touchTarget = nullptr;  // the program that got the press keeps the finger until release
  bool m_dirty = true;
};

}  // namespace winserver
