#include "server.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "display.h"
#include "socket_io.h"

namespace winserver {

using namespace hu::desk;

namespace {

// A program that stops reading may fall this far behind before it is cut off.
constexpr size_t kMaxPendingOut = 64u << 20;
constexpr int kListenTag = -1;
constexpr int kSignalTag = -2;
constexpr int kDisplayTag = -3;

void Watch(int epollFd, int fd, int tag, uint32_t events) {
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = static_cast<uint64_t>(static_cast<uint32_t>(tag)) << 32 | static_cast<uint32_t>(fd);
  epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
}

}  // namespace

Server::Server(int listenFd, Display& display)
    : m_listenFd(listenFd),
      m_epollFd(epoll_create1(EPOLL_CLOEXEC)),
      m_display(display),
      m_objects([this](Session& s, std::vector<uint8_t> frame) { Queue(s, std::move(frame)); }) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  m_signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
  Watch(m_epollFd, m_listenFd, kListenTag, EPOLLIN);
  Watch(m_epollFd, m_signalFd, kSignalTag, EPOLLIN);
  if (int fd = m_display.EventFd(); fd >= 0) Watch(m_epollFd, fd, kDisplayTag, EPOLLIN);
}

Server::~Server() {
  for (auto& [fd, session] : m_sessions) ::close(fd);
  ::close(m_signalFd);
  ::close(m_epollFd);
}

void Server::Run() {
  epoll_event events[64];
  for (;;) {
    // The screen is presented when the loop is idle, so a burst of updates gives one frame.
    int timeout = m_dirty ? 0 : m_display.PollIntervalMs();
    int n = epoll_wait(m_epollFd, events, 64, timeout);
    if (n == 0) {
      if (m_dirty) Present();
      for (const Input& input : m_display.TakeInput()) RouteInput(input);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      int tag = static_cast<int>(events[i].data.u64 >> 32);
      int fd = static_cast<int>(events[i].data.u64 & 0xFFFFFFFFu);
      if (tag == kListenTag) {
        Accept();
      } else if (tag == kSignalTag) {
        return;
      } else if (tag == kDisplayTag) {
        for (const Input& input : m_display.TakeInput()) RouteInput(input);
      } else if (auto it = m_sessions.find(fd); it != m_sessions.end()) {
        Session& session = *it->second;
        if (events[i].events & EPOLLOUT) Flush(session);
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Read(session);
      }
    }
    // A program is cut off after the loop has finished with it, whichever event found the fault.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
      Session& session = *(it++)->second;
      if (session.dropping) Drop(session);
    }
  }
}

void Server::Accept() {
  for (;;) {
    int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    // Every program of the device runs as our user; nobody else gets in.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
      ::close(fd);
      continue;
    }
    auto session = std::make_unique<Session>();
    session->fd = fd;
    session->pid = cred.pid;
    Watch(m_epollFd, fd, 0, EPOLLIN);
    m_sessions.emplace(fd, std::move(session));
  }
}

void Server::Read(Session& session) {
  uint8_t buffer[65536];
  for (;;) {
    long n = ReceiveSome(session.fd, buffer, sizeof buffer, session.fds);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      session.dropping = true;
      return;
    }
    session.in.insert(session.in.end(), buffer, buffer + n);
    // A short read took all there was; the loop hears of more from epoll, without another call.
    if (static_cast<size_t>(n) < sizeof buffer) break;
  }
  size_t offset = 0;
  while (!session.dropping && session.in.size() - offset >= sizeof(FrameHeader)) {
    FrameHeader header;
    std::memcpy(&header, session.in.data() + offset, sizeof header);
    if (header.length > kMaxBody) {
      std::fprintf(stderr, "winserver: process %d sent an oversized frame; dropped\n", session.pid);
      session.dropping = true;
      return;
    }
    if (session.in.size() - offset - sizeof header < header.length) break;
    Handle(session, header, session.in.data() + offset + sizeof header);
    offset += sizeof header + header.length;
  }
  session.in.erase(session.in.begin(), session.in.begin() + static_cast<long>(offset));
}

void Server::Queue(Session& session, std::vector<uint8_t> frame) {
  if (session.dropping) return;
  session.outBytes += frame.size();
  session.out.push_back(std::move(frame));
  if (session.outBytes > kMaxPendingOut) {
    std::fprintf(stderr, "winserver: process %d stopped reading; dropped\n", session.pid);
    session.dropping = true;
    return;
  }
  if (session.out.size() == 1) Flush(session);
}

void Server::Flush(Session& session) {
  while (!session.out.empty()) {
    const std::vector<uint8_t>& front = session.out.front();
    ssize_t n = ::send(session.fd, front.data() + session.outOffset, front.size() - session.outOffset,
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      session.dropping = true;
      return;
    }
    session.outOffset += static_cast<size_t>(n);
    if (session.outOffset == front.size()) {
      session.outBytes -= front.size();
      session.out.pop_front();
      session.outOffset = 0;
    }
  }
  // Told to epoll only when it changes: most frames go out at once.
  const bool waiting = !session.out.empty();
  if (waiting == session.watchingOut) return;
  session.watchingOut = waiting;
  epoll_event ev{};
  ev.events = EPOLLIN | (waiting ? static_cast<uint32_t>(EPOLLOUT) : 0u);
  ev.data.u64 = static_cast<uint32_t>(session.fd);
  epoll_ctl(m_epollFd, EPOLL_CTL_MOD, session.fd, &ev);
}

void Server::Drop(Session& session) {
  int fd = session.fd;
  WindowsGoneWith(session);
  m_objects.Forget(session);
  // Sends waiting on this process end now; its own sends are answered to nobody.
  for (auto it = m_sends.begin(); it != m_sends.end();) {
    if (it->second.to == &session) {
      if (it->second.from != &session) Answer(*it->second.from, it->second.fromId, SendDoneNotice{0, 0});
      it = m_sends.erase(it);
    } else if (it->second.from == &session) {
      it = m_sends.erase(it);
    } else {
      ++it;
    }
  }
  if (m_touchTarget == &session) m_touchTarget = nullptr;
  if (m_overlayOwner == &session) {
    m_overlayOwner = nullptr;
    m_screen.DetachOverlay();
  }
  for (int passed : session.fds) ::close(passed);
  epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  m_sessions.erase(fd);
  m_dirty = true;
}

Session* Server::SessionOfProcess(uint32_t pid) {
  for (auto& [fd, session] : m_sessions)
    if (static_cast<uint32_t>(session->pid) == pid && session->greeted && !session->dropping) return session.get();
  return nullptr;
}

void Server::Handle(Session& session, const FrameHeader& header, const uint8_t* body) {
  const Op op = static_cast<Op>(header.op);
  auto fault = [&] {
    std::fprintf(stderr, "winserver: malformed request %u from process %d; dropped\n", header.op, session.pid);
    session.dropping = true;
  };
  if (!session.greeted) {
    Hello hello;
    if (op != Op::Hello || !Decode(body, header.length, hello)) return fault();
    bool ok = hello.version == kProtocolVersion;
    Answer(session, header.id, Ack{static_cast<uint8_t>(ok)});
    if (!ok) session.dropping = true;
    session.greeted = ok;
    return;
  }
  switch (op) {
    case Op::OpenObject: {
      OpenObject request;
      if (!Decode(body, header.length, request)) return fault();
      Answer(session, header.id, m_objects.Open(session, request));
      return;
    }
    case Op::CloseObject: {
      CloseObject request;
      if (!Decode(body, header.length, request)) return fault();
      m_objects.Close(session, request.object);
      return;
    }
    case Op::ObjectCall: {
      ObjectCall call;
      if (!Decode(body, header.length, call)) return fault();
      std::optional<int32_t> previous = m_objects.Call(session, call);
      if (header.id) Answer(session, header.id, ObjectCallAnswer{previous.has_value(), previous.value_or(0)});
      return;
    }
    case Op::GetClockOffset:
      Answer(session, header.id, ClockAnswer{m_clockOffsetMs});
      return;
    case Op::SetClockOffset: {
      SetClockOffset request;
      if (!Decode(body, header.length, request)) return fault();
      m_clockOffsetMs = request.offsetMs;
      Answer(session, header.id, Ack{});
      return;
    }
    case Op::Send: {
      Send send;
      if (!Decode(body, header.length, send)) return fault();
      RouteSend(session, header.id, std::move(send));
      return;
    }
    case Op::SendReply: {
      SendReply reply;
      if (!Decode(body, header.length, reply)) return fault();
      auto it = m_sends.find(reply.sendId);
      if (it == m_sends.end() || it->second.to != &session) return;  // the sender is gone
      Answer(*it->second.from, it->second.fromId, SendDoneNotice{1, reply.result});
      m_sends.erase(it);
      return;
    }
    case Op::Input: {
      Input input;
      if (!Decode(body, header.length, input)) return fault();
      RouteInput(input);
      Answer(session, header.id, Ack{});
      return;
    }
    case Op::Shot: {
      Present();
      const hu::Surface& frame = m_screen.Frame();
      ShotAnswer shot;
      shot.width = frame.width;
      shot.height = frame.height;
      shot.pixels.assign(reinterpret_cast<const uint8_t*>(frame.pixels.data()),
                         reinterpret_cast<const uint8_t*>(frame.pixels.data() + frame.pixels.size()));
      Answer(session, header.id, shot);
      return;
    }
    default:
      if (!HandleWindowRequest(session, header, body)) fault();
      return;
  }
}

void Server::Present() {
  m_dirty = false;
  m_screen.Compose();
  m_display.Show(m_screen.Frame());
}

}  // namespace winserver
