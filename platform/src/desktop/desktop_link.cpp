// The public face of the program's links (hu/desktop_link.h), over the one Link
// (program_links.h), made on first use when HU_DESKTOP names a desktop.
#include "hu/desktop_link.h"

#include "hu/clock.h"
#include "platform/testing/link_seam.h"
#include "program_links.h"
#include "win/debug.h"
#include "win/strings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace hu::desk {
namespace {

std::atomic<uint32_t> g_nextId{1};

// Whether this process is linked, decided once. The lock guards the decision and everything below
// it but the atomics (the lock order is in program_links.h).
struct LinkState {
  std::mutex lock;
  std::atomic<Link*> link{nullptr};  // never freed: the receiver thread runs until the process ends
  std::atomic<bool> decided{false};  // link is set for good
  std::optional<Refusal> refusal;    // why the server there did not take this program
  Link* unlinked = nullptr;          // a link whose server was not there or refused it: its receiver may still run
  std::unordered_map<uint16_t, NoticeHandler> early;  // subscriptions made before the link
};

LinkState& S() {
  static auto* state = new LinkState;
  return *state;
}

// The link, made on first use when HU_DESKTOP names a desktop. A program whose desktop has no
// server reachable ends; a tool that says so itself (mayRunAlone) runs on its own instead.
Link* Decide(bool mayRunAlone) {
  LinkState& s = S();
  if (s.decided.load(std::memory_order_acquire)) return s.link.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.decided.load(std::memory_order_relaxed)) {
    std::string path = SocketPathFromEnvironment();
    if (!path.empty()) {
      auto* link = new Link;
      for (auto& [op, handler] : s.early) link->Subscribe(static_cast<Op>(op), handler);
      if (link->Connect(path)) {
        s.link = link;
      } else {
        s.unlinked = link;
        s.refusal = link->RefusalOfServer();
        if (!mayRunAlone && s.refusal) {
          WCHAR text[160];
          wsprintfW(text, u"desktop: the window server refused the connection (%S); this program ends\r\n",
                    WhyRefused(*s.refusal));
          EndWithoutServer(text);
        }
        if (!mayRunAlone) EndWithoutServer(u"desktop: no window server at HU_DESKTOP; this program ends\r\n");
      }
    }
    s.decided.store(true, std::memory_order_release);
  }
  return s.link.load(std::memory_order_relaxed);
}

Link* TheLink() { return Decide(false); }

}  // namespace

uint32_t ProcessOf(const Peer& peer) { return peer.processId; }

uint64_t HungFromMs(Peer& peer) {
  Link* link = TheLink();
  return link ? link->HungFromMs(peer) : hu::clock::kNever;
}

bool Hung(const Peer& peer) { return Link::Hung(peer); }

void Probe(Peer& peer, uint64_t hwnd) {
  if (Link* link = TheLink()) link->Probe(peer, hwnd);
}

size_t HeldForOthers() {
  Link* link = TheLink();
  return link ? link->HeldForOthers() : 0;
}

std::string SocketPathFromEnvironment() {
  const char* desktop = std::getenv("HU_DESKTOP");
  if (!desktop || !*desktop) return {};
  return std::string(desktop) + "/socket";
}

bool Linked() { return TheLink() != nullptr; }

bool TryLink() { return Decide(true) != nullptr; }

std::optional<Refusal> RefusalOfServer() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.refusal;
}

const char* WhyRefused(Refusal refusal) {
  switch (refusal) {
    case Refusal::ProgramShare: return "its program holds as many connections as it may";
    case Refusal::OthersShare: return "programs from outside the unit hold their whole share";
    case Refusal::Full: return "serving as many connections as it may";
  }
  return "limit";
}

uint32_t NextId() {
  uint32_t id = g_nextId.fetch_add(1);
  return id ? id : g_nextId.fetch_add(1);
}

namespace detail {

AnswerFrame CallFrame(const std::vector<uint8_t>& frame) {
  Link* link = TheLink();
  return link ? link->Exchange(frame) : AnswerFrame{};
}

void NotifyFrame(const std::vector<uint8_t>& frame, int passFd) {
  if (Link* link = TheLink()) link->Send(frame, passFd);
}

}  // namespace detail

PeerRef PeerOfWindow(uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfWindow(hwnd) : nullptr;
}

PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfProcess(processId, hwnd) : nullptr;
}

Written SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer, uint64_t window) {
  Link* link = TheLink();
  return link ? link->SendToPeer(peer, frame, std::move(answer), window) : Written::Gone;
}

void TookNews(uint16_t news) {
  if (Link* link = TheLink()) link->TookNews(news);
}

void OnNotice(Op op, NoticeHandler handler) {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.early[static_cast<uint16_t>(op)] = handler;
  if (Link* link = s.link.load()) link->Subscribe(op, std::move(handler));
}

Turn& Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    Release();
    m_held = std::exchange(other.m_held, false);
  }
  return *this;
}

void Turn::Release() {
  if (!m_held) return;
  m_held = false;
  if (Link* link = TheLink()) link->ReleaseTurn();
}

Turn TakeTurn(const std::shared_ptr<TurnWanter>& wanter) {
  Turn turn;
  Link* link = TheLink();
  turn.m_held = link && link->TakeTurnFor(wanter);
  return turn;
}

void ForgetWanter(const TurnWanter* wanter) {
  if (Link* link = TheLink()) link->ForgetWanter(wanter);
}

void ReadWithTurn(Turn& turn, int timeoutMs) {
  if (Link* link = TheLink(); link && turn) link->ReadOnce(timeoutMs);
}

void InterruptReader() {
  if (Link* link = TheLink()) link->Interrupt();
}

namespace testing {

uint32_t AnswersOwed(const Peer& peer) {
  Link* link = TheLink();
  return link ? link->AnswersOwed(peer) : 0;
}

bool Probing(const Peer& peer) {
  Link* link = TheLink();
  return link && link->Probing(peer);
}

}  // namespace testing

}  // namespace hu::desk
