// A program of the device that stalls whoever sends to it, speaking the protocol itself as a
// program written apart would, so that it can say and do what no program of the platform does:
//   liar NAME [COUNT]        COUNT hidden windows (NAME, NAME1, NAME2, ...) that read everything
//                            and answer nothing, and tell each sender every 0.9 s that its oldest
//                            send is still being handled (naming the send and the window)
//   late NAME MS [COUNT]     the same windows, answering each send MS milliseconds after it came,
//                            each on its own time, so that the program catches up between events
//   deaf NAME                a hidden window, then never reads anything again
// It ends with 1 when it cannot link or the server goes.
#include "hu/desktop_protocol.h"
#include "raw_program.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace hu::desk;

constexpr auto kStillHandlingEvery = std::chrono::milliseconds(900);

class Stalling : public raw::Program {
public:
  // Reads and answers as the mode says, for ever. answerAfter: empty for a liar.
  [[noreturn]] void Serve(std::optional<std::chrono::milliseconds> answerAfter) {
    m_answerAfter = answerAfter;
    auto nextWord = Clock::now() + kStillHandlingEvery;
    for (;;) {
      const auto now = Clock::now();
      if (!m_answerAfter && now >= nextWord) {
        for (const auto& [link, owed] : m_owed)
          if (!owed.empty()) Write(*link, Frame(StillHandling{owed.front().id, owed.front().hwnd}, 0));
        nextWord = now + kStillHandlingEvery;
      }
      Clock::time_point due = nextWord;
      for (auto& [link, owed] : m_owed) {
        while (m_answerAfter && !owed.empty() && owed.front().answerAt <= now) {
          Write(*link, Frame(AnswerOf<PeerSend>{1, 0, {}}, owed.front().id));
          owed.pop_front();
        }
        if (m_answerAfter && !owed.empty()) due = std::min(due, owed.front().answerAt);
      }
      const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      ReadSome(static_cast<int>(std::max<long long>(waitMs, 0)));
    }
  }

private:
  struct Owed {
    uint32_t id;
    uint64_t hwnd;
    Clock::time_point answerAt;
  };

  void OnProgramFrame(Link& link, const FrameHeader& header, const uint8_t* body) override {
    PeerSend send;
    if (static_cast<Op>(header.op) != Op::PeerSend || !header.id || !Decode(body, header.length, send) ||
        send.hwnds.empty())
      return;
    const auto answerAt = Clock::now() + m_answerAfter.value_or(std::chrono::milliseconds(0));
    m_owed[&link].push_back(Owed{header.id, send.hwnds.front(), answerAt});
  }

  void OnProgramGone(Link& link) override { m_owed.erase(&link); }

  std::optional<std::chrono::milliseconds> m_answerAfter;
  // The sends that came on each link, oldest first, and when each is to be answered.
  std::map<Link*, std::deque<Owed>> m_owed;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1], name = argv[2];
  const int countAt = mode == "late" ? 4 : 3;
  const int count = argc > countAt ? std::atoi(argv[countAt]) : 1;
  Stalling stalling;
  if (!stalling.Connect()) return 1;
  for (int i = 0; i < count; ++i) {
    const std::string title = i ? name + std::to_string(i) : name;
    if (!stalling.MakeHiddenWindow(u"Stalling", std::u16string(title.begin(), title.end()))) return 1;
  }
  if (mode == "deaf")
    for (;;) pause();
  if (mode == "liar") stalling.Serve(std::nullopt);
  if (mode == "late" && argc > 3) stalling.Serve(std::chrono::milliseconds(std::atoi(argv[3])));
  return 2;
}
