// A program of the device as a hostile world would write it, speaking the protocol itself rather
// than through the platform layer, so that nothing of the sender's side holds it back:
//   hostile PROCESS [SKIP...]
// registers hidden windows until the window server refuses one, then posts every message number
// from 0 to 0xFFFF but the skipped ones to every top-level window of PROCESS and sends each to
// that process's topmost visible window, with odd parameters and bytes, answering whatever is
// sent to its own windows meanwhile. A send that is not answered within moments (one that runs a
// modal screen) is left waiting while the next ones go; every send must be answered by the end.
// Then it writes "windows N", "messages M" and "unanswered U" to hostile-report in the device
// root and goes on answering for its windows until it is ended; it ends with 1 at once when it
// cannot link or PROCESS has no window left.
#include "hu/desktop_link.h"
#include "hu/device_path.h"
#include "raw_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace hu::desk;

// The odd parameters: pointer-like, all ones, the sign bit; bytes of no meaning.
constexpr uint32_t kSendW = 0xDEADBEEF, kSendL = 0x00000010;
constexpr uint32_t kPostW = 0xFFFFFFFF, kPostL = 0x80000001;
const std::vector<uint8_t> kOddBytes = {0xFF, 0x00, 0x7F, 0x80, 0x01, 0xFE, 0x55};
// Sends go a few at a time, as fast as they are answered; one not answered within the patience
// is left waiting while the next ones go.
constexpr auto kPatience = std::chrono::milliseconds(1000);
constexpr size_t kInFlight = 16;

class Hostile : public raw::Program {
public:
  int RegisterWindows() {
    int made = 0;
    while (MakeHiddenWindow(u"Hostile", u"")) ++made;
    return made;
  }

  // The process's windows, its topmost visible one first; false when it has none.
  bool FindTarget(uint32_t process) {
    const std::optional<WindowList> list = Call(ListWindows{});
    if (!list) return false;
    m_targets.clear();
    size_t front = 0;
    for (const WindowRecord& w : list->windows) {
      if (w.processId != process) continue;
      if (w.visible && !front) front = m_targets.size() + 1;
      m_targets.push_back(w.hwnd);
    }
    if (m_targets.empty()) return false;
    if (front) std::swap(m_targets.front(), m_targets[front - 1]);
    if (m_to) return true;
    const std::optional<Introduction> introduction = Call(Introduce{m_targets.front()});
    if (!introduction || !introduction->found) return false;
    m_to = LinkTo(introduction->processId);
    return m_to != nullptr;
  }

  // Posts the message to every window of the target and sends it to the first.
  void Try(uint32_t message) {
    const PeerPost post{{message, kPostW, kPostL, 0xFFFFFFFF, kOddBytes, m_targets}};
    Write(*m_to, Frame(post, 0));
    const PeerSend send{{message, kSendW, kSendL, 0xFFFFFFFF, kOddBytes, {m_targets.front()}}};
    const uint32_t id = NextId();
    m_unanswered[id] = message;
    Write(*m_to, Frame(send, id));
    m_inFlight.push_back({id, Clock::now() + kPatience});
    while (m_inFlight.size() >= kInFlight) {
      const auto& [oldest, patience] = m_inFlight.front();
      if (!m_unanswered.count(oldest) || Clock::now() >= patience) {
        m_inFlight.pop_front();
      } else {
        ReadSome(10);
      }
    }
  }

  void Serve() { ReadSome(-1); }

  // The messages whose sends are still not answered once the target had the time.
  std::vector<uint32_t> Unanswered() {
    const auto deadline = Clock::now() + kStoppedAnswering;
    while (!m_unanswered.empty() && Clock::now() < deadline) ReadSome(100);
    std::vector<uint32_t> messages;
    for (const auto& [id, message] : m_unanswered) messages.push_back(message);
    return messages;
  }

private:
  void OnProgramFrame(Link& link, const FrameHeader& header, const uint8_t* body) override {
    const Op op = static_cast<Op>(header.op);
    if (op == AnswerOf<PeerSend>::kOp) {
      m_unanswered.erase(header.id);
      return;
    }
    // Whatever another program sends to our windows is answered at once, as a window that
    // ignores it would.
    if (op == PeerSend::kOp && header.id) Write(link, Frame(AnswerOf<PeerSend>{1, 0, {}}, header.id));
  }

  // With the target gone there is nothing left to try.
  void OnProgramGone(Link& link) override {
    if (&link == m_to) std::exit(1);
  }

  std::vector<uint64_t> m_targets;
  Link* m_to = nullptr;
  std::map<uint32_t, uint32_t> m_unanswered;                      // sends by id: their messages
  std::deque<std::pair<uint32_t, Clock::time_point>> m_inFlight;  // ids, patience
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const uint32_t process = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 0));
  std::set<uint32_t> skipped;
  for (int i = 2; i < argc; ++i) skipped.insert(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 0)));
  Hostile hostile;
  if (!hostile.Connect()) return 1;
  const int windows = hostile.RegisterWindows();
  int messages = 0;
  for (uint32_t message = 0; message <= 0xFFFF; ++message) {
    // The target opens and closes windows as it goes: its list is taken again now and then.
    if (message % 1024 == 0 && !hostile.FindTarget(process)) {
      std::fprintf(stderr, "hostile: process %u has no window left at message %04X\n", process, message);
      return 1;
    }
    if (skipped.count(message)) continue;
    hostile.Try(message);
    ++messages;
  }
  const std::vector<uint32_t> unanswered = hostile.Unanswered();
  for (uint32_t message : unanswered) std::fprintf(stderr, "hostile: no answer to message %04X\n", message);
  const std::string report = hu::HostPath("hostile-report");
  std::ofstream(report + ".part") << "windows " << windows << "\nmessages " << messages << "\nunanswered "
                                  << unanswered.size() << "\n";
  std::rename((report + ".part").c_str(), report.c_str());
  // Its windows stay, and what is sent to them is answered, until it is ended.
  for (;;) hostile.Serve();
}
