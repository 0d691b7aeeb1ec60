// A program of the device that speaks the protocol itself, frame by frame, rather than through the
// platform layer, so that it can say and do what no program of the platform would: one link to the
// server and one to each program the server introduces, all read by the one thread. A call to the
// server reads until its answer comes and serves every other frame meanwhile, so that a program
// that sends to us while we wait is not kept waiting by us. The program ends with 1 when the
// server goes: without it there is nothing left to test.
#pragma once

#include "hu/desktop_link.h"
#include "hu/socket_io.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace hu::desk::raw {

class Program {
public:
  virtual ~Program() = default;

  // Links to the server named by HU_DESKTOP; false when it cannot, or the server refuses.
  bool Connect() {
    const int fd = ConnectUnix(SocketPathFromEnvironment());
    if (fd < 0) return false;
    m_links.push_back(std::make_unique<Link>(Link{fd, FrameBuffer(kMaxBody), 0}));
    Hello hello;
    hello.processId = static_cast<uint32_t>(getpid());
    const std::optional<Ack> ack = Call(hello);
    return ack && ack->ok;
  }

  // A window of ours that the server lists but nobody sees: its handle, 0 when the server refuses.
  uint64_t MakeHiddenWindow(const std::u16string& className, const std::u16string& title) {
    const std::optional<HandleAnswer> handle = Call(NewHandle{1});
    if (!handle || !handle->hwnd) return 0;
    WindowRecord window;
    window.hwnd = handle->hwnd;
    window.processId = static_cast<uint32_t>(getpid());
    window.threadId = static_cast<uint32_t>(gettid());
    window.className = className;
    window.title = title;
    Write(*m_links.front(), Frame(AddWindow{window}, 0));
    return handle->hwnd;
  }

protected:
  using Clock = std::chrono::steady_clock;

  // A program that takes this long for one request has stopped answering.
  static constexpr auto kStoppedAnswering = std::chrono::seconds(30);

  struct Link {
    int fd;  // -1 once the program at the other end ended
    FrameBuffer in;
    uint32_t processId;  // 0 for the server
  };

  // A closed link takes nothing: what we owed a program that ended is owed to nobody.
  static void Write(Link& link, const std::vector<uint8_t>& frame) {
    if (link.fd >= 0) WriteAll(link.fd, frame.data(), frame.size());
  }

  // Writes a notice to the server: nothing answers it.
  template <ServerNotice R>
  void Notify(const R& notice) {
    Write(*m_links.front(), Frame(notice, 0));
  }

  // Writes the call to the server and waits for its answer, serving every other frame meanwhile.
  // Empty when no answer came in time or it does not decode.
  template <ServerCall R>
  std::optional<AnswerOf<R>> Call(const R& request) {
    const uint32_t id = NextId();
    Write(*m_links.front(), Frame(request, id));
    m_answer.reset();
    m_waitingFor = {id, AnswerOf<R>::kOp};
    const auto deadline = Clock::now() + kStoppedAnswering;
    while (!m_answer && Clock::now() < deadline) ReadSome(100);
    m_waitingFor = {};
    AnswerOf<R> answer;
    if (!m_answer || !Decode(m_answer->data(), m_answer->size(), answer)) return std::nullopt;
    return answer;
  }

  // Waits up to timeoutMs (-1: for ever) for any link, then takes in and handles all that came.
  void ReadSome(int timeoutMs) {
    std::vector<pollfd> ready;
    for (const auto& link : m_links) ready.push_back(pollfd{link->fd, POLLIN, 0});
    if (::poll(ready.data(), ready.size(), timeoutMs) <= 0) return;
    // Handling a frame may add links; only those polled are read now.
    for (size_t i = 0; i < ready.size(); ++i) {
      if (!ready[i].revents || m_links[i]->fd < 0) continue;
      Link& link = *m_links[i];
      const bool server = i == 0;
      if (!link.in.ReadAvailable(link.fd, server ? &m_passed : nullptr)) {
        if (server) std::exit(1);
        ::close(link.fd);
        link.fd = -1;
        OnProgramGone(link);
        continue;
      }
      FrameHeader header;
      const uint8_t* body = nullptr;
      while (link.in.Take(header, body) == FrameBuffer::Next::Frame) {
        if (server) {
          FromServer(header, body);
        } else {
          OnProgramFrame(link, header, body);
        }
      }
    }
  }

  // The link to that program once the server has introduced it; null before.
  Link* LinkTo(uint32_t processId) {
    for (size_t i = 1; i < m_links.size(); ++i)
      if (m_links[i]->processId == processId) return m_links[i].get();
    return nullptr;
  }

private:
  // A frame another program wrote to us; body is valid during the call.
  virtual void OnProgramFrame(Link& link, const FrameHeader& header, const uint8_t* body) = 0;
  // That program ended; its link is closed already.
  virtual void OnProgramGone(Link& link) = 0;

  void FromServer(const FrameHeader& header, const uint8_t* body) {
    const Op op = static_cast<Op>(header.op);
    // The link is taken in before the answer, so that whoever asked for the introduction finds it.
    Introduction intro;
    if (op == Op::Introduction && Decode(body, header.length, intro) && intro.withLink && !m_passed.empty()) {
      m_links.push_back(std::make_unique<Link>(Link{m_passed.front(), FrameBuffer(kMaxPeerBody), intro.processId}));
      m_passed.erase(m_passed.begin());
    }
    if (header.id && header.id == m_waitingFor.id && op == m_waitingFor.op)
      m_answer.emplace(body, body + header.length);
  }

  std::vector<std::unique_ptr<Link>> m_links;  // the server first, then the programs it introduced
  std::vector<int> m_passed;                   // links the server passed along, not yet introduced
  struct Waiting {
    uint32_t id = 0;
    Op op{};
  } m_waitingFor;
  std::optional<std::vector<uint8_t>> m_answer;
};

}  // namespace hu::desk::raw
