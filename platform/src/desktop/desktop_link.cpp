#include "hu/desktop_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "socket_io.h"
#include "win/debug.h"
#include "win/ids.h"

namespace hu::desk {
namespace {

class Link {
public:
  ~Link() = delete;  // lives until the process ends; its receiver thread may still run

  bool Connect(const std::string& path) {
    m_fd = ConnectUnix(path);
    if (m_fd < 0) return false;
    m_reader = std::make_unique<FrameReader>(m_fd);
    m_interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_receiver = std::thread([this] { Receive(); });
    m_receiver.detach();
    Hello hello;
    hello.processId = GetCurrentProcessId();
    Answer answer = Call(Frame(hello, NextId()), -1);
    Ack ack;
    if (answer.op != Op::Ack || !Decode(answer.body.data(), answer.body.size(), ack) || !ack.ok) {
      OutputDebugStringW(u"desktop: the window server refused this program (protocol version)\r\n");
      return false;
    }
    return true;
  }

  void Start(std::vector<uint8_t> frame, AnswerCallback callback, int passFd) {
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_gone) {
        callback(Answer{});
        return;
      }
      m_pending.emplace(header.id, std::move(callback));
    }
    Write(frame, passFd);
  }

  Answer Call(std::vector<uint8_t> frame, int passFd) {
    struct Slot {
      std::mutex lock;
      std::condition_variable done;
      bool finished = false;
      Answer answer;
    };
    auto slot = std::make_shared<Slot>();
    Start(std::move(frame),
          [slot](Answer&& answer) {
            std::lock_guard<std::mutex> g(slot->lock);
            slot->answer = std::move(answer);
            slot->finished = true;
            slot->done.notify_one();
          },
          passFd);
    std::unique_lock<std::mutex> lock(slot->lock);
    slot->done.wait(lock, [&] { return slot->finished; });
    return std::move(slot->answer);
  }

  void Write(const std::vector<uint8_t>& frame, int passFd) {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (!WriteAll(m_fd, frame.data(), frame.size(), passFd)) Lost();
  }

  void Subscribe(Op op, NoticeHandler handler) {
    std::lock_guard<std::mutex> g(m_lock);
    m_handlers[static_cast<uint16_t>(op)] = std::move(handler);
  }

  std::unique_lock<std::mutex> TryReadTurn() {
    std::unique_lock<std::mutex> turn(m_readLock, std::try_to_lock);
    if (turn && Gone()) turn.unlock();
    return turn;
  }

  void ReadWithTurn(std::unique_lock<std::mutex>& turn, int timeoutMs) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_interrupt, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return;
    if (fds[1].revents) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(m_interrupt, &count, sizeof count);
    }
    if (fds[0].revents && !ReadAndDispatch()) {
      turn.unlock();
      Lost();
    }
  }

  void InterruptReader() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_interrupt, &one, sizeof one);
  }

private:
  // The receiver thread reads whenever no waiting thread does.
  void Receive() {
    for (;;) {
      pollfd fd{m_fd, POLLIN, 0};
      if (::poll(&fd, 1, -1) < 0 && errno != EINTR) break;
      std::lock_guard<std::mutex> reading(m_readLock);
      if (!ReadAndDispatch()) break;
    }
    Lost();
  }

  // Read lock held: takes in what the socket holds and handles every whole frame. False at the
  // end of the stream. A waiting thread may have read it all first; then there is nothing to do.
  bool ReadAndDispatch() {
    if (!m_reader->ReadAvailable()) return false;
    while (m_reader->Ready()) {
      FrameHeader header;
      std::vector<uint8_t> body;
      if (!m_reader->Next(header, body)) return false;
      Dispatch(header, std::move(body));
    }
    return true;
  }

  void Dispatch(const FrameHeader& header, std::vector<uint8_t>&& body) {
    Op op = static_cast<Op>(header.op);
    AnswerCallback callback;
    NoticeHandler handler;
    {
      std::lock_guard<std::mutex> g(m_lock);
      auto pending = header.id ? m_pending.find(header.id) : m_pending.end();
      if (pending != m_pending.end() && op != Op::SendNotice) {
        callback = std::move(pending->second);
        m_pending.erase(pending);
      } else if (auto h = m_handlers.find(header.op); h != m_handlers.end()) {
        handler = h->second;
      }
    }
    if (callback) {
      callback(Answer{op, std::move(body)});
    } else if (handler) {
      handler(header.id, body.data(), body.size());
    }
  }

  bool Gone() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_gone;
  }

  // The server is gone: every request waiting for it ends empty-handed.
  void Lost() {
    std::unordered_map<uint32_t, AnswerCallback> pending;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_gone) return;
      m_gone = true;
      pending.swap(m_pending);
    }
    OutputDebugStringW(u"desktop: lost the window server\r\n");
    ::shutdown(m_fd, SHUT_RDWR);
    for (auto& [id, callback] : pending) callback(Answer{});
  }

  int m_fd = -1;
  int m_interrupt = -1;  // eventfd that ends a waiting thread's read
  std::thread m_receiver;
  std::mutex m_readLock;  // held by the thread reading frames: the receiver or a waiting sender
  std::unique_ptr<FrameReader> m_reader;
  std::mutex m_writeLock;
  std::mutex m_lock;
  bool m_gone = false;
  std::unordered_map<uint32_t, AnswerCallback> m_pending;
  std::unordered_map<uint16_t, NoticeHandler> m_handlers;
};

std::atomic<uint32_t> g_nextId{1};

struct LinkState {
  std::mutex lock;
  bool decided = false;
  Link* link = nullptr;  // never freed: the receiver thread runs until the process ends
  std::unordered_map<uint16_t, NoticeHandler> early;  // subscriptions made before the link
};

LinkState& S() {
  static auto* state = new LinkState;
  return *state;
}

Link* TheLink() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.decided) {
    s.decided = true;
    std::string path = SocketPathFromEnvironment();
    if (!path.empty()) {
      auto* link = new Link;
      for (auto& [op, handler] : s.early) link->Subscribe(static_cast<Op>(op), handler);
      if (link->Connect(path)) {
        s.link = link;
      } else {
        OutputDebugStringW(u"desktop: no window server at HU_DESKTOP; running on our own\r\n");
      }
    }
  }
  return s.link;
}

}  // namespace

std::string SocketPathFromEnvironment() {
  const char* desktop = std::getenv("HU_DESKTOP");
  if (!desktop || !*desktop) return {};
  return std::string(desktop) + "/socket";
}

bool Linked() { return TheLink() != nullptr; }

uint32_t NextId() {
  uint32_t id = g_nextId.fetch_add(1);
  return id ? id : g_nextId.fetch_add(1);
}

void Start(std::vector<uint8_t> frame, AnswerCallback callback, int passFd) {
  if (Link* link = TheLink()) {
    link->Start(std::move(frame), std::move(callback), passFd);
  } else {
    callback(Answer{});
  }
}

Answer RequestRaw(std::vector<uint8_t> frame, int passFd) {
  Link* link = TheLink();
  return link ? link->Call(std::move(frame), passFd) : Answer{};
}

void Notify(std::vector<uint8_t> frame, int passFd) {
  if (Link* link = TheLink()) link->Write(frame, passFd);
}

std::unique_lock<std::mutex> TryReadTurn() {
  Link* link = TheLink();
  return link ? link->TryReadTurn() : std::unique_lock<std::mutex>();
}

void ReadWithTurn(std::unique_lock<std::mutex>& turn, int timeoutMs) {
  if (Link* link = TheLink(); link && turn) link->ReadWithTurn(turn, timeoutMs);
}

void InterruptReader() {
  if (Link* link = TheLink()) link->InterruptReader();
}

void OnNotice(Op op, NoticeHandler handler) {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.early[static_cast<uint16_t>(op)] = handler;
  if (s.link) s.link->Subscribe(op, std::move(handler));
}

void ResetForTest() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.decided = false;
  s.link = nullptr;
}

}  // namespace hu::desk
