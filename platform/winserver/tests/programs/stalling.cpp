// A program of the device that stalls whoever sends to it, speaking the protocol itself as a
// program written apart would, so that it can say and do what no program of the platform does:
//   prober NAME [COUNT]      COUNT hidden windows (NAME, NAME1, NAME2, ...) that read everything,
//                            answer every probe (a send of the null message) at once and never
//                            any other send
//   late NAME MS [COUNT]     the same windows, answering each send MS milliseconds after it came,
//                            each on its own time, so that the program catches up between events
//   deaf NAME [COUNT]        the same windows, then never reads anything again
//   deaf-clock NAME          one such window, having asked for the device's clock first, so that
//                            the server tells it of every change it will never read
//   vouch NAME               a hidden window of its own; links to the program of window NAME and
//                            tells the server every 0.2 s that it keeps up again; once the server
//                            has taken the first word, writes vouched-NAME to the device root
// It ends with 1 when it cannot link or the server goes.
#include "hu/desktop_protocol.h"
#include "hu/device_path.h"
#include "raw_program.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace hu::desk;

constexpr auto kVouchEvery = std::chrono::milliseconds(200);

class Stalling : public raw::Program {
public:
  // Reads and answers as the mode says, for ever. answerAfter: empty for a prober.
  [[noreturn]] void Serve(std::optional<std::chrono::milliseconds> answerAfter) {
    m_answerAfter = answerAfter;
    for (;;) {
      const auto now = Clock::now();
      std::optional<Clock::time_point> due;
      for (auto& [link, owed] : m_owed) {
        while (!owed.empty() && owed.front().answerAt <= now) {
          Write(*link, Frame(AnswerOf<PeerSend>{1, 0, {}}, owed.front().id));
          owed.pop_front();
        }
        if (!owed.empty()) due = std::min(due.value_or(owed.front().answerAt), owed.front().answerAt);
      }
      if (!due) {
        ReadSome(-1);
        continue;
      }
      const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now()).count();
      ReadSome(static_cast<int>(std::max<long long>(waitMs, 0)));
    }
  }

  // Links to the program of the window of that title and vouches for it for ever.
  [[noreturn]] void Vouch(const std::string& title) {
    const std::optional<WindowList> list = Call(ListWindows{});
    if (!list) std::exit(1);
    const std::u16string wanted(title.begin(), title.end());
    const WindowRecord* window = nullptr;
    for (const WindowRecord& w : list->windows)
      if (w.title == wanted) window = &w;
    const std::optional<Introduction> linked = window ? Call(Introduce{window->hwnd}) : std::nullopt;
    if (!linked || !linked->found) std::exit(1);
    const uint32_t process = window->processId;
    Notify(ReportHung{process, 0});
    // Answered after the word before it was handled.
    if (!Call(ListWindows{})) std::exit(1);
    const std::string done = hu::HostPath(("vouched-" + title).c_str());
    std::ofstream(done + ".part") << "1";
    std::rename((done + ".part").c_str(), done.c_str());
    for (;;) {
      const auto next = Clock::now() + kVouchEvery;
      while (Clock::now() < next)
        ReadSome(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count()));
      Notify(ReportHung{process, 0});
    }
  }

  // Asks for the clock, which the server then tells of every change.
  bool HearTheClock() { return Call(GetClockOffset{}).has_value(); }

private:
  struct Owed {
    uint32_t id;
    Clock::time_point answerAt;
  };

  void OnProgramFrame(Link& link, const FrameHeader& header, const uint8_t* body) override {
    PeerSend send;
    if (static_cast<Op>(header.op) != Op::PeerSend || !header.id || !Decode(body, header.length, send) ||
        send.hwnds.empty())
      return;
    const bool probe = send.message == 0;
    if (!m_answerAfter && !probe) return;  // held for ever
    const auto answerAt = Clock::now() + (probe && !m_answerAfter ? std::chrono::milliseconds(0) : *m_answerAfter);
    m_owed[&link].push_back(Owed{header.id, answerAt});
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
  const int count = mode != "vouch" && argc > countAt ? std::atoi(argv[countAt]) : 1;
  Stalling stalling;
  if (!stalling.Connect()) return 1;
  for (int i = 0; i < count; ++i) {
    const std::string title = mode == "vouch" ? "Voucher" : i ? name + std::to_string(i) : name;
    if (!stalling.MakeHiddenWindow(u"Stalling", std::u16string(title.begin(), title.end()))) return 1;
  }
  if (mode == "deaf-clock" && !stalling.HearTheClock()) return 1;
  if (mode == "deaf" || mode == "deaf-clock")
    for (;;) pause();
  if (mode == "vouch") stalling.Vouch(name);
  if (mode == "prober") stalling.Serve(std::nullopt);
  if (mode == "late" && argc > 3) stalling.Serve(std::chrono::milliseconds(std::atoi(argv[3])));
  return 2;
}
