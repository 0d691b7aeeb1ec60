#include "server.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "display.h"
#include "hu/clock.h"
#include "hu/screen.h"
#include "socket_io.h"

namespace winserver {

using namespace hu::desk;

namespace {

// A program that stops reading may fall this far behind before it is cut off.
constexpr size_t kMaxPendingOut = 64u << 20;
// An answer this large (a screenshot) keeps its buffer for the next one.
constexpr size_t kSpareFrameBytes = 1u << 20;
constexpr int kListenTag = -1;
constexpr int kSignalTag = -2;
constexpr int kDisplayTag = -3;
constexpr int kRefreshTag = -4;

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
      m_refreshFd(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)),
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
  Watch(m_epollFd, m_refreshFd, kRefreshTag, EPOLLIN);
  if (int fd = m_display.EventFd(); fd >= 0) Watch(m_epollFd, fd, kDisplayTag, EPOLLIN);
}

Server::~Server() {
  for (auto& [fd, session] : m_sessions) ::close(fd);
  ::close(m_refreshFd);
  ::close(m_signalFd);
  ::close(m_epollFd);
}

void Server::Run() {
  epoll_event events[64];
  for (;;) {
    // The screen changes at the display's refreshes only; the timer is set while something
    // waits for one, so an unchanging screen costs no wake-ups.
    if ((m_changed || !m_flips.empty() || !m_shots.empty()) && !m_refreshDue) {
      const uint64_t at = hu::screen::NextRefreshMs(hu::clock::NowMs());
      itimerspec when{};
      when.it_value.tv_sec = static_cast<time_t>(at / 1000);
      when.it_value.tv_nsec = static_cast<long>(at % 1000) * 1000000L;
      timerfd_settime(m_refreshFd, TFD_TIMER_ABSTIME, &when, nullptr);
      m_refreshDue = true;
    }
    int n = epoll_wait(m_epollFd, events, 64, m_display.PollIntervalMs());
    if (n == 0) {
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
      } else if (tag == kRefreshTag) {
        uint64_t expirations;
        [[maybe_unused]] ssize_t r = ::read(m_refreshFd, &expirations, sizeof expirations);
        Refresh();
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

// One read per wake: epoll tells again while more waits.
void Server::Read(Session& session) {
  const bool open = session.in.ReadAvailable(session.fd, &session.fds);
  FrameHeader header;
  const uint8_t* body = nullptr;
  while (!session.dropping) {
    const FrameBuffer::Next next = session.in.Take(header, body);
    if (next == FrameBuffer::Next::None) break;
    if (next == FrameBuffer::Next::Fault) {
      std::fprintf(stderr, "winserver: process %d sent an oversized frame; dropped\n", session.pid);
      session.dropping = true;
      return;
    }
    Handle(session, header, body);
  }
  if (!open) session.dropping = true;
}

void Server::Queue(Session& session, std::vector<uint8_t> frame, int passFd) {
  if (session.dropping) {
    if (passFd >= 0) ::close(passFd);
    return;
  }
  session.outBytes += frame.size();
  session.out.push_back(OutFrame{std::move(frame), passFd});
  if (session.outBytes > kMaxPendingOut) {
    std::fprintf(stderr, "winserver: process %d stopped reading; dropped\n", session.pid);
    session.dropping = true;
    return;
  }
  if (session.out.size() == 1) Flush(session);
}

void Server::Flush(Session& session) {
  while (!session.out.empty()) {
    OutFrame& front = session.out.front();
    // The descriptor goes with the frame's first byte and is ours to close once it went.
    const int passFd = session.outOffset == 0 ? front.fd : -1;
    const long n = SendSome(session.fd, front.bytes.data() + session.outOffset, front.bytes.size() - session.outOffset,
                            passFd);
    if (n < 0) {
      session.dropping = true;
      return;
    }
    if (n == 0) break;
    if (passFd >= 0) {
      ::close(passFd);
      front.fd = -1;
    }
    session.outOffset += static_cast<size_t>(n);
    if (session.outOffset == front.bytes.size()) {
      session.outBytes -= front.bytes.size();
      if (front.bytes.size() >= kSpareFrameBytes && m_spareFrame.empty()) m_spareFrame = std::move(front.bytes);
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
  std::erase_if(m_introduced, [&](const auto& pair) { return pair.first == &session || pair.second == &session; });
  std::erase_if(m_flips, [&](const AtRefresh& flip) { return flip.session == &session; });
  std::erase_if(m_shots, [&](const AtRefresh& shot) { return shot.session == &session; });
  if (m_touchTarget == &session) m_touchTarget = nullptr;
  if (m_overlayOwner == &session) {
    m_overlayOwner = nullptr;
    m_screen.DetachOverlay();
    Changed();
  }
  for (int passed : session.fds) ::close(passed);
  for (const OutFrame& frame : session.out)
    if (frame.fd >= 0) ::close(frame.fd);
  epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  m_sessions.erase(fd);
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
    case Op::Introduce: {
      hu::desk::Introduce request;
      if (!Decode(body, header.length, request)) return fault();
      Introduce(session, header.id, request.hwnd);
      return;
    }
    case Op::Input: {
      Input input;
      if (!Decode(body, header.length, input) || input.touch < Touch::Press || input.touch > Touch::Release)
        return fault();
      RouteInput(input);
      Answer(session, header.id, Ack{});
      return;
    }
    case Op::Shot:
      // The screen as the panel shows it: a change waits for the refresh that shows it.
      if (m_changed) {
        m_shots.push_back(AtRefresh{&session, header.id});
      } else {
        SendShot(session, header.id);
      }
      return;
    default:
      if (!HandleWindowRequest(session, header, body)) fault();
      return;
  }
}

// The two processes get the two ends of a socket pair once; the owner of the window hears of it
// first, so that its link is in place before the first message on it can matter.
void Server::Introduce(Session& from, uint32_t id, uint64_t hwnd) {
  Session* owner = SessionOfWindow(hwnd);
  if (!owner) return Answer(from, id, Introduction{0, 0, 0});
  const uint32_t ownerPid = static_cast<uint32_t>(owner->pid);
  const Session* a = &from;
  const Session* b = owner;
  const std::pair<const Session*, const Session*> pair = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  if (owner == &from || m_introduced.count(pair)) return Answer(from, id, Introduction{1, ownerPid, 0});
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Answer(from, id, Introduction{0, 0, 0});
  m_introduced.insert(pair);
  Answer(*owner, 0, Introduction{1, static_cast<uint32_t>(from.pid), 1}, ends[0]);
  Answer(from, id, Introduction{1, ownerPid, 1}, ends[1]);
}

void Server::Changed() { m_changed = true; }

// The display's refresh: the overlay takes its last setting, the frame is composed and shown,
// and the flips it shows are answered, so that their programs may draw into the buffer that
// just left the screen.
void Server::Refresh() {
  m_refreshDue = false;
  m_screen.Refresh();
  m_screen.Compose();
  m_display.Show(m_screen.Frame());
  m_changed = false;
  for (const AtRefresh& flip : m_flips) Answer(*flip.session, flip.id, Ack{});
  m_flips.clear();
  for (const AtRefresh& shot : m_shots) SendShot(*shot.session, shot.id);
  m_shots.clear();
}

// The frame as the display shows it, straight into the answer's buffer (kept for the next one).
void Server::SendShot(Session& session, uint32_t id) {
  const hu::Surface& frame = m_screen.Frame();
  const uint32_t bytes = static_cast<uint32_t>(frame.pixels.size() * sizeof(uint32_t));
  std::vector<uint8_t> out = std::move(m_spareFrame);
  m_spareFrame.clear();
  out.resize(sizeof(FrameHeader) + 3 * sizeof(uint32_t) + bytes);
  const FrameHeader header{static_cast<uint32_t>(out.size() - sizeof(FrameHeader)), static_cast<uint16_t>(Op::ShotAnswer),
                           0, id};
  const int32_t size[2] = {frame.width, frame.height};
  uint8_t* p = out.data();
  std::memcpy(p, &header, sizeof header);
  std::memcpy(p += sizeof header, size, sizeof size);
  std::memcpy(p += sizeof size, &bytes, sizeof bytes);
  std::memcpy(p + sizeof bytes, frame.pixels.data(), bytes);
  Queue(session, std::move(out));
}

}  // namespace winserver
