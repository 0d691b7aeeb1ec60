// A program of the device that stalls whoever sends to it, speaking the protocol itself as a
// program written apart would, so that it can say and do what no program of the platform does:
//   liar NAME [COUNT]        COUNT hidden windows (NAME, NAME1, NAME2, ...) that read everything
//                            and answer nothing, and tell each sender every 0.9 s that its oldest
//                            send is still being handled (naming the send and the window)
//   late NAME MS [COUNT]     the same windows, answering each send MS milliseconds after it came,
//                            each on its own time, so that the program catches up between events
//   deaf NAME                a hidden window, then never reads anything again
// It ends with 1 when it cannot link or the server goes.
#include "hu/desktop_link.h"
#include "hu/socket_io.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace hu::desk;
using Clock = std::chrono::steady_clock;

constexpr auto kStillHandlingEvery = std::chrono::milliseconds(900);

struct Link {
  int fd;
  FrameBuffer in;
  // The sends that came on it, oldest first, and when each is to be answered.
  struct Owed {
    uint32_t id;
    uint64_t hwnd;
    Clock::time_point answerAt;
  };
  std::deque<Owed> owed;
};

class Stalling {
public:
  bool Connect() {
    const int fd = ConnectUnix(SocketPathFromEnvironment());
    if (fd < 0) return false;
    m_links.push_back(std::make_unique<Link>(Link{fd, FrameBuffer(kMaxBody), {}}));
    Hello hello;
    hello.processId = static_cast<uint32_t>(getpid());
    const std::optional<std::vector<uint8_t>> ack = Call(Frame(hello, NextId()), Op::Ack);
    Ack answer;
    return ack && Decode(ack->data(), ack->size(), answer) && answer.ok;
  }

  bool MakeWindow(const std::string& title) {
    const std::optional<std::vector<uint8_t>> body = Call(Frame(NewHandle{1}, NextId()), Op::HandleAnswer);
    HandleAnswer handle;
    if (!body || !Decode(body->data(), body->size(), handle) || !handle.hwnd) return false;
    WindowRecord window;
    window.hwnd = handle.hwnd;
    window.processId = static_cast<uint32_t>(getpid());
    window.threadId = static_cast<uint32_t>(gettid());
    window.className = u"Stalling";
    window.title = std::u16string(title.begin(), title.end());
    Write(*m_links.front(), Frame(AddWindow{window}, 0));
    return true;
  }

  // Reads and answers as the mode says, for ever. answerAfter: empty for a liar.
  [[noreturn]] void Serve(std::optional<std::chrono::milliseconds> answerAfter) {
    m_answerAfter = answerAfter;
    auto nextWord = Clock::now() + kStillHandlingEvery;
    for (;;) {
      const auto now = Clock::now();
      if (!m_answerAfter && now >= nextWord) {
        for (const auto& link : m_links)
          if (!link->owed.empty())
            Write(*link, Frame(StillHandling{link->owed.front().id, link->owed.front().hwnd}, 0));
        nextWord = now + kStillHandlingEvery;
      }
      Clock::time_point due = nextWord;
      for (const auto& link : m_links) {
        while (m_answerAfter && !link->owed.empty() && link->owed.front().answerAt <= now) {
          Write(*link, Frame(AnswerOf<PeerSend>{1, 0, {}}, link->owed.front().id));
          link->owed.pop_front();
        }
        if (m_answerAfter && !link->owed.empty()) due = std::min(due, link->owed.front().answerAt);
      }
      const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      ReadSome(static_cast<int>(std::max<long long>(waitMs, 0)));
    }
  }

private:
  static void Write(Link& link, const std::vector<uint8_t>& frame) {
    if (link.fd >= 0) WriteAll(link.fd, frame.data(), frame.size());
  }

  // Writes a call to the server and reads until its answer comes.
  std::optional<std::vector<uint8_t>> Call(const std::vector<uint8_t>& frame, Op answerOp) {
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    Write(*m_links.front(), frame);
    m_waitingFor = header.id;
    m_answerOp = answerOp;
    m_answer.reset();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!m_answer && Clock::now() < deadline) ReadSome(100);
    m_waitingFor = 0;
    return m_answer;
  }

  void ReadSome(int timeoutMs) {
    std::vector<pollfd> ready;
    for (const auto& link : m_links) ready.push_back(pollfd{link->fd, POLLIN, 0});
    if (::poll(ready.data(), ready.size(), timeoutMs) <= 0) return;
    for (size_t i = 0; i < ready.size(); ++i) {
      if (!ready[i].revents || m_links[i]->fd < 0) continue;
      Link& link = *m_links[i];
      if (!link.in.ReadAvailable(link.fd, i == 0 ? &m_passed : nullptr)) {
        if (i == 0) std::exit(1);  // the server went
        ::close(link.fd);
        link.fd = -1;  // another program ended
        link.owed.clear();
        continue;
      }
      FrameHeader header;
      const uint8_t* body = nullptr;
      while (link.in.Take(header, body) == FrameBuffer::Next::Frame) Handle(link, header, body);
    }
  }

  void Handle(Link& link, const FrameHeader& header, const uint8_t* body) {
    const Op op = static_cast<Op>(header.op);
    if (&link == m_links.front().get()) {
      Introduction intro;
      if (op == Op::Introduction && Decode(body, header.length, intro) && intro.withLink && !m_passed.empty()) {
        m_links.push_back(std::make_unique<Link>(Link{m_passed.front(), FrameBuffer(kMaxPeerBody), {}}));
        m_passed.erase(m_passed.begin());
      }
      if (header.id && header.id == m_waitingFor && op == m_answerOp) m_answer.emplace(body, body + header.length);
      return;
    }
    PeerSend send;
    if (op != Op::PeerSend || !header.id || !Decode(body, header.length, send) || send.hwnds.empty()) return;
    const auto answerAt = Clock::now() + m_answerAfter.value_or(std::chrono::milliseconds(0));
    link.owed.push_back(Link::Owed{header.id, send.hwnds.front(), answerAt});
  }

  std::vector<std::unique_ptr<Link>> m_links;  // the server first, then the programs it introduced
  std::vector<int> m_passed;
  std::optional<std::chrono::milliseconds> m_answerAfter;
  uint32_t m_waitingFor = 0;
  Op m_answerOp{};
  std::optional<std::vector<uint8_t>> m_answer;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1], name = argv[2];
  const int countAt = mode == "late" ? 4 : 3;
  const int count = argc > countAt ? std::atoi(argv[countAt]) : 1;
  Stalling stalling;
  if (!stalling.Connect()) return 1;
  for (int i = 0; i < count; ++i)
    if (!stalling.MakeWindow(i ? name + std::to_string(i) : name)) return 1;
  if (mode == "deaf")
    for (;;) pause();
  if (mode == "liar") stalling.Serve(std::nullopt);
  if (mode == "late" && argc > 3) stalling.Serve(std::chrono::milliseconds(std::atoi(argv[3])));
  return 2;
}
