#include "server.h"

#include "device_folder.h"
#include "display.h"
#include "hu/clock.h"
#include "hu/screen.h"
#include "hu/socket_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace winserver {

using namespace hu::desk;

namespace {

// A program that stops reading may fall this far behind before it is cut off; past the first
// mark its requests wait until it has read what came before (notices still go to it). All the
// programs together may leave kMaxAllPendingOut unread: past it the one most behind is cut off.
// Each frame counts at what keeping it costs (hu::desk::KeepingCost), so that the bounds bound the
// server's memory, however small the frames.
constexpr size_t kMaxPendingOut = 8u << 20;
constexpr size_t kMaxAllPendingOut = 32u << 20;
constexpr size_t kPauseRequestsAt = 1u << 20;
// A connection that has not said Hello by then goes (HU_HANDSHAKE_MS sets another limit).
constexpr int64_t kHandshakeMs = 5000;
// A failed accept that is not about descriptors pauses taking connections for this long.
constexpr int64_t kAcceptPauseMs = 100;
// An answer this large (a screenshot) keeps its buffer for the next one.
constexpr size_t kSpareFrameBytes = 1u << 20;
constexpr int kListenTag = -1;
constexpr int kSignalTag = -2;
constexpr int kDisplayTag = -3;
constexpr int kRefreshTag = -4;
constexpr int kPanelTag = -5;

void Watch(int epollFd, int fd, int tag, uint32_t events) {
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = static_cast<uint64_t>(static_cast<uint32_t>(tag)) << 32 | static_cast<uint32_t>(fd);
  epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
}

int64_t SteadyMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t HandshakeMs() {
  static const int64_t limit = [] {
    const char* value = std::getenv("HU_HANDSHAKE_MS");
    const long long ms = value ? std::atoll(value) : 0;
    return ms > 0 ? static_cast<int64_t>(ms) : kHandshakeMs;
  }();
  return limit;
}

// Kept open for the moment the process runs out of descriptors: closed, it lets one pending
// connection be taken and refused, so that the listening socket never stays ready for nothing.
int SpareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

bool IsTouch(const Input& input) { return input.touch >= Touch::Press && input.touch <= Touch::Release; }

}  // namespace

Server::Server(int listenFd, Display& display)
    : m_listenFd(listenFd),
      m_epollFd(epoll_create1(EPOLL_CLOEXEC)),
      m_refreshFd(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)),
      m_spareFd(SpareDescriptor()),
      m_display(display),
      m_share(ConnectionShare::FolderOf(ConnectionShare::ProgramOf(getpid()))),
      m_objects([this](Session& s, std::vector<uint8_t> frame) { Queue(s, std::move(frame)); }) {
  // Held back since before the display opened (main.cpp), and taken here.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  m_signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
  Watch(m_epollFd, m_listenFd, kListenTag, EPOLLIN);
  Watch(m_epollFd, m_signalFd, kSignalTag, EPOLLIN);
  Watch(m_epollFd, m_refreshFd, kRefreshTag, EPOLLIN);
  if (int fd = m_display.EventFd(); fd >= 0) Watch(m_epollFd, fd, kDisplayTag, EPOLLIN);
  if (m_panel.Fd() >= 0) Watch(m_epollFd, m_panel.Fd(), kPanelTag, EPOLLIN);
  m_screen.SetVideo(m_panel.Video());
  m_screen.SetLit(m_panel.Lit());
  if (m_panel.Powered()) PowerOn();
}

Server::~Server() {
  for (auto& [fd, session] : m_sessions) ::close(fd);
  if (m_spareFd >= 0) ::close(m_spareFd);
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
    int n = epoll_wait(m_epollFd, events, 64, WaitMs());
    if (n == 0)
      for (const Input& input : m_display.TakeInput()) RouteInput(input);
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
      } else if (tag == kPanelTag) {
        const bool wasPowered = m_panel.Powered();
        if (m_panel.Update()) {
          m_screen.SetVideo(m_panel.Video());
          m_screen.SetLit(m_panel.Lit());
          if (m_panel.Powered() && !wasPowered) PowerOn();
          if (!m_panel.Powered()) {
            m_boot.PowerOff();
            m_screen.SetBootPicture({});
          }
          Changed();
        }
      } else if (tag == kDisplayTag) {
        for (const Input& input : m_display.TakeInput()) RouteInput(input);
      } else if (auto it = m_sessions.find(fd); it != m_sessions.end()) {
        Session& session = *it->second;
        if (events[i].events & EPOLLOUT) {
          Flush(session);
          // Its requests go on once it has taken what held them; never from inside another's
          // request, whose answer may be what flushed.
          if (session.readPaused && !Held(session)) HandleBuffered(session);
        }
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Read(session);
      }
    }
    LookAtTheClock();
    // A program is cut off after the loop has finished with it, whichever event found the fault.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
      Session& session = *(it++)->second;
      if (session.dropping) Drop(session);
    }
  }
}

// How long the loop may sleep: until the display wants a look, a handshake is due or taking
// connections may go on.
int Server::WaitMs() const {
  int64_t wait = m_display.PollIntervalMs();
  auto sooner = [&](int64_t dueMs) {
    const int64_t left = std::max<int64_t>(dueMs - SteadyMs(), 0);
    wait = wait < 0 ? left : std::min(wait, left);
  };
  if (m_ungreeted > 0)
    for (const auto& [fd, session] : m_sessions)
      if (!session->greeted) sooner(session->helloDueMs);
  if (m_acceptPausedUntilMs) sooner(m_acceptPausedUntilMs);
  if (const int64_t boot = m_boot.DueMs(); boot >= 0) sooner(boot);
  return static_cast<int>(std::min<int64_t>(wait, INT32_MAX));
}

// Connections that never said Hello go; taking connections goes on after a pause; the loader
// gives the panel to the programs.
void Server::LookAtTheClock() {
  const int64_t now = SteadyMs();
  if (m_boot.TakeAwayIfDue(now)) {
    m_screen.SetBootPicture({});
    Changed();
  }
  if (m_ungreeted > 0)
    for (auto& [fd, session] : m_sessions)
      if (!session->greeted && !session->dropping && now >= session->helloDueMs) {
        std::fprintf(stderr, "winserver: process %d did not say hello in time; dropped\n", session->pid);
        session->dropping = true;
      }
  if (m_acceptPausedUntilMs && now >= m_acceptPausedUntilMs) {
    m_acceptPausedUntilMs = 0;
    Watch(m_epollFd, m_listenFd, kListenTag, EPOLLIN);
  }
}

void Server::Accept() {
  for (;;) {
    int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if ((errno == EMFILE || errno == ENFILE) && m_spareFd >= 0) {
        // The one waiting is taken with the spare descriptor and refused at once.
        ::close(m_spareFd);
        fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) ::close(fd);
        m_spareFd = SpareDescriptor();
        Refuse("out of descriptors");
        if (fd >= 0) continue;
      }
      // Nothing to take it with: the listening socket rests a moment rather than wake the loop
      // for ever.
      epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
      m_acceptPausedUntilMs = SteadyMs() + kAcceptPauseMs;
      return;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    // Every program of the device runs as our user; nobody else gets in.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
      ::close(fd);
      continue;
    }
    std::string program = ConnectionShare::ProgramOf(cred.pid);
    if (const std::optional<Refusal> refusal = m_share.Admit(program)) {
      RefuseConnection(fd, *refusal);
      if (*refusal == Refusal::ProgramShare)
        std::fprintf(stderr, "winserver: program %s holds as many connections as it may; process %d is refused\n",
                     program.empty() ? "(ended)" : program.c_str(), cred.pid);
      else
        Refuse(*refusal == Refusal::Full ? "serving as many programs as it may"
                                         : "programs from outside the unit hold their whole share");
      continue;
    }
    m_refusing = false;
    auto session = std::make_unique<Session>();
    session->fd = fd;
    session->pid = cred.pid;
    session->program = std::move(program);
    session->helloDueMs = SteadyMs() + HandshakeMs();
    session->watched = EPOLLIN;
    ++m_ungreeted;
    Watch(m_epollFd, fd, 0, EPOLLIN);
    m_sessions.emplace(fd, std::move(session));
  }
}

// The program reads why before the end of the stream, rather than find its server gone.
void Server::RefuseConnection(int fd, Refusal why) {
  const std::vector<uint8_t> refused = Frame(Refused{why}, 0);
  SendSome(fd, refused.data(), refused.size());
  ::close(fd);
}

// Said once for a run of refusals, so that a program knocking on for ever fills no log.
void Server::Refuse(const char* why) {
  if (m_refusing) return;
  m_refusing = true;
  std::fprintf(stderr, "winserver: %s; new connections are refused\n", why);
}

// One read per wake: epoll tells again while more waits.
void Server::Read(Session& session) {
  const bool open = session.in.ReadAvailable(session.fd, &session.fds);
  // A program passes a descriptor with the frame that claims it; more waiting is no program's doing.
  if (session.fds.size() > 4) {
    std::fprintf(stderr, "winserver: process %d passed descriptors for nothing; dropped\n", session.pid);
    session.dropping = true;
    return;
  }
  HandleBuffered(session);
  if (!open) session.dropping = true;
}

// The requests read so far, while the program takes its answers.
void Server::HandleBuffered(Session& session) {
  FrameHeader header;
  const uint8_t* body = nullptr;
  while (!session.dropping && !Held(session)) {
    const FrameBuffer::Next next = session.in.Take(header, body);
    if (next == FrameBuffer::Next::None) break;
    if (next == FrameBuffer::Next::Fault) {
      std::fprintf(stderr, "winserver: process %d sent an oversized frame; dropped\n", session.pid);
      session.dropping = true;
      return;
    }
    Handle(session, header, body);
  }
  session.readPaused = Held(session);
  Rearm(session);
}

// A program's requests wait while it has a good deal to read, or a screenshot is still owed to it.
bool Server::Held(const Session& session) { return session.outBytes >= kPauseRequestsAt || session.shotDue; }

void Server::Queue(Session& session, std::vector<uint8_t> frame, int passFd, bool touchMove) {
  if (session.dropping) {
    if (passFd >= 0) ::close(passFd);
    return;
  }
  // As a queue of input keeps only the newest move of the pointer while it waits last.
  if (touchMove && !session.out.empty() && session.out.back().touchMove &&
      (session.out.size() > 1 || session.outOffset == 0)) {
    Forget(session, session.out.back());
    session.out.back().bytes = std::move(frame);
    Keep(session, session.out.back());
    return;
  }
  session.out.push_back(OutFrame{std::move(frame), passFd, touchMove});
  Keep(session, session.out.back());
  if (session.outBytes > kMaxPendingOut) {
    std::fprintf(stderr, "winserver: process %d stopped reading; dropped\n", session.pid);
    session.dropping = true;
    return;
  }
  if (m_outBytes > kMaxAllPendingOut) CutOffTheMostBehind();
  if (session.out.size() == 1 && !session.dropping) Flush(session);
}

void Server::Keep(Session& session, const OutFrame& frame) {
  session.outBytes += KeepingCost(frame.bytes);
  m_outBytes += KeepingCost(frame.bytes);
}

void Server::Forget(Session& session, const OutFrame& frame) {
  session.outBytes -= KeepingCost(frame.bytes);
  m_outBytes -= KeepingCost(frame.bytes);
}

// What all programs leave unread stays bounded however many stop reading: the one that has left
// the most goes first. What it left counts no more from now: it goes at the end of this turn, as
// does what a program already going this turn left (it was cut off at its own bound, or broke
// off), which is no reason to cut off another one.
void Server::CutOffTheMostBehind() {
  Session* most = nullptr;
  size_t staying = 0;
  for (auto& [fd, session] : m_sessions) {
    if (session->dropping) continue;
    staying += session->outBytes;
    if (!most || session->outBytes > most->outBytes) most = session.get();
  }
  if (!most || staying <= kMaxAllPendingOut) return;
  std::fprintf(stderr, "winserver: process %d stopped reading, furthest behind of all; dropped\n", most->pid);
  most->dropping = true;
  m_outBytes -= most->outBytes;
  most->outBytes = 0;
}

void Server::Flush(Session& session) {
  if (session.dropping) return;
  while (!session.out.empty()) {
    OutFrame& front = session.out.front();
    // The descriptor goes with the frame's first byte and is ours to close once it went.
    const int passFd = session.outOffset == 0 ? front.fd : -1;
    const long n =
        SendSome(session.fd, front.bytes.data() + session.outOffset, front.bytes.size() - session.outOffset, passFd);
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
      Forget(session, front);
      if (front.bytes.size() >= kSpareFrameBytes && m_spareFrame.empty()) m_spareFrame = std::move(front.bytes);
      session.out.pop_front();
      session.outOffset = 0;
    }
  }
  Rearm(session);
}

// Told to epoll only when it changes: most frames go out at once.
void Server::Rearm(Session& session) {
  const uint32_t events = (session.readPaused ? 0u : static_cast<uint32_t>(EPOLLIN)) |
                          (session.out.empty() ? 0u : static_cast<uint32_t>(EPOLLOUT));
  if (events == session.watched || session.dropping) return;
  session.watched = events;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = static_cast<uint32_t>(session.fd);
  epoll_ctl(m_epollFd, EPOLL_CTL_MOD, session.fd, &ev);
}

void Server::Drop(Session& session) {
  int fd = session.fd;
  if (!session.greeted) --m_ungreeted;
  m_windowsHeld -= session.windows.size();
  m_outBytes -= session.outBytes;
  WindowsGoneWith(session);
  m_objects.Forget(session);
  std::erase_if(m_introduced, [&](const auto& pair) { return pair.first == &session || pair.second == &session; });
  // What it found goes with it: what the hung program owed it is owed to nobody now. Each program
  // linked to that one keeps what it found itself, and says so again.
  for (auto& [fd, other] : m_sessions)
    if (other->hungBy == &session) TellHung(*other, nullptr, false);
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
  m_share.Release(session.program);
  m_sessions.erase(fd);
}

Session* Server::SessionOfProcess(uint32_t pid) {
  for (auto& [fd, session] : m_sessions)
    if (static_cast<uint32_t>(session->pid) == pid && session->greeted && !session->dropping) return session.get();
  return nullptr;
}

void Server::Handle(Session& session, const FrameHeader& header, const uint8_t* body) {
  const bool greeting = !session.greeted;
  if ((greeting && header.op != static_cast<uint16_t>(Op::Hello)) ||
      !Dispatch(session, header, body, ServerProtocol{})) {
    std::fprintf(stderr, "winserver: malformed request %u from process %d; dropped\n", header.op, session.pid);
    session.dropping = true;
    return;
  }
  // A program of another protocol version was told so, and goes.
  if (greeting && !session.greeted) session.dropping = true;
}

// The request to its handler; false for an op that is no request, or a request that is malformed.
template <class... Requests>
bool Server::Dispatch(Session& session, const FrameHeader& header, const uint8_t* body, const Protocol<Requests...>&) {
  bool served = false;
  (void)((header.op == static_cast<uint16_t>(Requests::Type::kOp) &&
          ((served = Serve<typename Requests::Type>(session, header, body)), true)) ||
         ...);
  return served;
}

template <class R>
bool Server::Serve(Session& session, const FrameHeader& header, const uint8_t* body) {
  R request;
  if (!Decode(body, header.length, request)) return false;
  if constexpr (ServerCall<R>) {
    const Reply<R> reply = On(session, header.id, request);
    if (reply.answer()) Answer<R>(session, header.id, *reply.answer(), reply.passFd());
    return !reply.malformed();
  } else if constexpr (ServerNoticeWithFile<R>) {
    // The file came along with the frame that claims it.
    if (session.fds.empty()) return false;
    const int file = session.fds.front();
    session.fds.erase(session.fds.begin());
    const bool ok = On(session, request, file);
    ::close(file);
    return ok;
  } else {
    return On(session, request);
  }
}

Reply<Hello> Server::On(Session& session, uint32_t, const Hello& request) {
  if (session.greeted) return Reply<Hello>::Malformed();
  session.greeted = request.version == kProtocolVersion;
  if (session.greeted) --m_ungreeted;
  return Ack{static_cast<uint8_t>(session.greeted)};
}

Reply<OpenObject> Server::On(Session& session, uint32_t, const OpenObject& request) {
  return m_objects.Open(session, request);
}

bool Server::On(Session& session, const CloseObject& request) {
  m_objects.Close(session, request.object);
  return true;
}

Reply<ObjectCall> Server::On(Session& session, uint32_t, const ObjectCall& request) {
  const std::optional<int32_t> previous = m_objects.Call(session, request);
  return ObjectCallAnswer{previous.has_value(), previous.value_or(0)};
}

bool Server::On(Session& session, const ObjectReport& request) {
  m_objects.Call(session, request);
  return true;
}

Reply<GetClockOffset> Server::On(Session& session, uint32_t, const GetClockOffset&) {
  session.hearsClock = true;
  return ClockAnswer{m_clockOffsetMs};
}

// Everyone who keeps the offset has it in its socket before the setter hears the answer, so a
// message the setter sends after finds it there (see FrameHeader::news).
Reply<SetClockOffset> Server::On(Session& session, uint32_t, const SetClockOffset& request) {
  session.hearsClock = true;
  m_clockOffsetMs = request.offsetMs;
  const std::vector<uint8_t> notice = Frame(ClockNotice{m_clockOffsetMs, ++m_news}, 0);
  for (auto& [fd, other] : m_sessions)
    if (other->hearsClock && !other->dropping) Queue(*other, notice);
  return Ack{};
}

// The two processes get the two ends of a socket pair once; the owner of the window hears of it
// first, so that its link is in place before the first message on it can matter.
Reply<Introduce> Server::On(Session& from, uint32_t, const Introduce& request) {
  Session* owner = SessionOfWindow(request.hwnd);
  if (!owner) return Introduction{};
  const uint32_t ownerPid = static_cast<uint32_t>(owner->pid);
  if (owner == &from || m_introduced.count(PairOf(from, *owner)))
    return Introduction{.found = 1, .processId = ownerPid};
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Introduction{};
  m_introduced.insert(PairOf(from, *owner));
  const Introduction toOwner{
      .found = 1, .processId = static_cast<uint32_t>(from.pid), .withLink = 1, .hung = from.hungBy != nullptr};
  const Introduction toCaller{.found = 1, .processId = ownerPid, .withLink = 1, .hung = owner->hungBy != nullptr};
  Queue(*owner, Frame(toOwner, 0), ends[0]);
  return Reply<Introduce>(toCaller, ends[1]);
}

// Only a program linked to the other one can have found it hung, and a program from outside the
// unit is not heard about the unit's own: it could keep every sender from waiting for the shell.
// The finding stands until the program whose word made it says it keeps up again: another one's
// word would let a program that lies have the next program introduced to a silent one wait for it.
// The news goes to every program linked to it but the one that told.
bool Server::On(Session& session, const ReportHung& request) {
  Session* about = SessionOfProcess(request.processId);
  if (!about || about == &session || !m_introduced.count(PairOf(session, *about))) return true;
  if (m_share.OfTheUnit(about->program) && !m_share.OfTheUnit(session.program)) return true;
  const bool hung = request.hung != 0;
  if (hung ? about->hungBy != nullptr : about->hungBy != &session) return true;
  TellHung(*about, &session, hung);
  return true;
}

void Server::TellHung(Session& about, const Session* by, bool hung) {
  about.hungBy = hung ? by : nullptr;
  const std::vector<uint8_t> notice = Frame(HungNotice{static_cast<uint32_t>(about.pid), hung}, 0);
  for (const auto& [a, b] : m_introduced) {
    Session* other = a == &about ? b : b == &about ? a : nullptr;
    if (other && other != by) Queue(*other, notice);
  }
}

Reply<Input> Server::On(Session&, uint32_t, const Input& request) {
  if (!IsTouch(request)) return Reply<Input>::Malformed();
  RouteInput(request);
  return Ack{};
}

bool Server::On(Session&, const PostInput& request) {
  if (!IsTouch(request)) return false;
  RouteInput(request);
  return true;
}

// The screen as the panel shows it: a change waits for the refresh that shows it.
Reply<Shot> Server::On(Session& session, uint32_t id, const Shot&) {
  if (m_changed) {
    m_shots.push_back(AtRefresh{&session, id});
    session.shotDue = true;
  } else {
    SendShot(session, id);
  }
  return Reply<Shot>::Later();
}

// The frame shown now, then every other one a refresh shows, for as long as the program stays.
Reply<WatchScreen> Server::On(Session& session, uint32_t id, const WatchScreen&) {
  session.watchesScreen = true;
  On(session, id, Shot{});
  return Reply<WatchScreen>::Later();
}

void Server::Changed() { m_changed = true; }

// The loader reads the disk at power on: a picture the boot-logo screen wrote since shows now.
void Server::PowerOn() {
  if (std::optional<hu::Surface> picture = m_boot.PowerOn(DeviceDevFolder() / "DSK9", SteadyMs())) {
    m_screen.SetBootPicture(std::move(*picture));
    Changed();
  }
}

// The display's refresh: the overlay takes its last setting, the frame is composed and shown,
// and the flips it shows are answered, so that their programs may draw into the buffer that
// just left the screen.
void Server::Refresh() {
  m_refreshDue = false;
  m_screen.Refresh();
  m_screen.Compose();
  m_display.Show(m_screen.Frame());
  m_changed = hu::screen::NextRefreshMs(hu::clock::NowMs()) <= m_drawingDueMs;
  for (const AtRefresh& flip : m_flips) Answer<FlipOverlay>(*flip.session, flip.id, Ack{});
  m_flips.clear();
  ShowWatchers();
  std::vector<AtRefresh> shots = std::move(m_shots);
  m_shots.clear();
  for (const AtRefresh& shot : shots) {
    shot.session->shotDue = false;
    SendShot(*shot.session, shot.id);
  }
  for (const AtRefresh& shot : shots)
    if (shot.session->readPaused && !Held(*shot.session)) HandleBuffered(*shot.session);
}

// A watcher that has left a few frames unread misses the next ones rather than being dropped as
// a program that stopped reading.
void Server::ShowWatchers() {
  const hu::Surface& frame = m_screen.Frame();
  bool watched = false;
  for (const auto& [fd, session] : m_sessions) watched = watched || (session->watchesScreen && !session->dropping);
  if (!watched || (frame.width == m_watchedFrame.width && frame.height == m_watchedFrame.height &&
                   frame.pixels == m_watchedFrame.pixels))
    return;
  m_watchedFrame = frame;
  for (const auto& [fd, session] : m_sessions)
    if (session->watchesScreen && !session->dropping && session->outBytes < kMaxPendingOut / 2)
      SendShot(*session, 0, ScreenNotice::kOp);
}

// The frame as the display shows it, straight into the answer's buffer (kept for the next one):
// a ShotAnswer written in place.
void Server::SendShot(Session& session, uint32_t id, Op op) {
  static_assert(std::is_same_v<AnswerOf<Shot>, ShotAnswer>);
  const hu::Surface& frame = m_screen.Frame();
  const uint32_t bytes = static_cast<uint32_t>(frame.pixels.size() * sizeof(uint32_t));
  std::vector<uint8_t> out = std::move(m_spareFrame);
  m_spareFrame.clear();
  out.resize(sizeof(FrameHeader) + 3 * sizeof(uint32_t) + bytes);
  const FrameHeader header{static_cast<uint32_t>(out.size() - sizeof(FrameHeader)), static_cast<uint16_t>(op), 0, id};
  const int32_t size[2] = {frame.width, frame.height};
  uint8_t* p = out.data();
  std::memcpy(p, &header, sizeof header);
  std::memcpy(p += sizeof header, size, sizeof size);
  std::memcpy(p += sizeof size, &bytes, sizeof bytes);
  std::memcpy(p + sizeof bytes, frame.pixels.data(), bytes);
  Queue(session, std::move(out));
}

}  // namespace winserver
