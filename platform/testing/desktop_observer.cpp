/*
 * Talks to the window server over one socket, where answers carry the id of their request and
 * frames shown to a watching link carry id 0. A request connects if needed, is written whole, and
 * then reads until its answer comes, dropping other frames. A broken link or a missing answer
 * closes the socket, so the next request starts on a new one. The screen watch has such a link of
 * its own, which its thread reads once the constructor has started it.
 */
#include "desktop_observer.h"

#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace hu::testing {
namespace {

// A server that takes this long over one answer has stopped answering: the look fails, and the
// test's wait goes on polling within its own bound.
constexpr int kAnswerWithinMs = 10'000;
// How often the watch's thread looks whether it should end.
constexpr int kWatchTurnMs = 50;

// Guards the copy below: a 2x3 shot must bring exactly 24 bytes, four for each pixel.
std::optional<hu::Surface> SurfaceOf(const std::optional<std::vector<uint8_t>>& body) {
  hu::desk::ShotAnswer shot;
  if (!body || !hu::desk::Decode(body->data(), body->size(), shot) || shot.width <= 0 || shot.height <= 0 ||
      shot.pixels.size() != static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4)
    return std::nullopt;
  hu::Surface frame(shot.width, shot.height);
  std::memcpy(frame.pixels.data(), shot.pixels.data(), shot.pixels.size());
  return frame;
}

}  // namespace

std::optional<hu::Surface> DesktopObserver::Shot() { return SurfaceOf(Ask(hu::desk::Shot{}, ++m_lastId)); }

std::optional<std::vector<hu::desk::WindowRecord>> DesktopObserver::Windows() {
  const auto body = Ask(hu::desk::ListWindows{}, ++m_lastId);
  hu::desk::WindowList list;
  if (!body || !hu::desk::Decode(body->data(), body->size(), list)) return std::nullopt;
  return std::move(list.windows);
}

std::optional<hu::Surface> DesktopObserver::Watch() { return SurfaceOf(Ask(hu::desk::WatchScreen{}, ++m_lastId)); }

std::optional<hu::Surface> DesktopObserver::NextFrame(int timeoutMs) {
  // Does not connect by itself, since a new link would not be watching.
  if (m_fd < 0) return std::nullopt;
  return SurfaceOf(Read(0, hu::desk::ScreenNotice::kOp, timeoutMs));
}

template <class R>
std::optional<std::vector<uint8_t>> DesktopObserver::Ask(const R& request, uint32_t id) {
  // On a first look the caller has already taken id 1, so the Hello sent by Connect goes out as 2
  // and the request follows as 1. Connect's own Ask finds m_fd set and does not recurse further.
  if (m_fd < 0 && !Connect()) return std::nullopt;
  const std::vector<uint8_t> frame = hu::desk::Frame(request, id);
  if (!hu::desk::WriteAll(m_fd, frame.data(), frame.size())) {
    Close();
    return std::nullopt;
  }
  const auto answer = Read(id, hu::desk::AnswerOf<R>::kOp, kAnswerWithinMs);
  if (!answer) Close();
  return answer;
}

// What else the server tells a program (news of the clock, of windows) is read and let be.
std::optional<std::vector<uint8_t>> DesktopObserver::Read(uint32_t id, hu::desk::Op op, int timeoutMs) {
  for (;;) {
    hu::desk::FrameHeader header;
    const uint8_t* body = nullptr;
    // Frames already buffered are used up before waiting, as one read may bring several.
    for (hu::desk::FrameBuffer::Next next; (next = m_in.Take(header, body)) != hu::desk::FrameBuffer::Next::None;) {
      if (next == hu::desk::FrameBuffer::Next::Fault) {
        Close();
        return std::nullopt;
      }
      if (header.id == id && header.op == static_cast<uint16_t>(op))
        return std::vector<uint8_t>(body, body + header.length);
    }
    pollfd ready{m_fd, POLLIN, 0};
    // A timeout leaves the link open, which lets the watch ask again in short turns.
    if (::poll(&ready, 1, timeoutMs) != 1) return std::nullopt;
    std::vector<int> passed;
    const bool open = m_in.ReadAvailable(m_fd, &passed);
    // Descriptors passed along with frames belong to this process now and would leak if left open.
    for (int fd : passed) ::close(fd);
    if (!open) {
      Close();
      return std::nullopt;
    }
  }
}

bool DesktopObserver::Connect() {
  m_fd = hu::desk::ConnectUnix(m_socketPath);
  if (m_fd < 0) return false;
  // Drops any part of a frame left from the former link, which would garble the new stream.
  m_in = hu::desk::FrameBuffer();
  hu::desk::Hello hello;
  hello.processId = static_cast<uint32_t>(getpid());
  const auto body = Ask(hello, ++m_lastId);
  hu::desk::Ack ack;
  if (body && hu::desk::Decode(body->data(), body->size(), ack) && ack.ok) return true;
  Close();
  return false;
}

void DesktopObserver::Close() {
  if (m_fd >= 0) ::close(m_fd);
  // Makes a second Close harmless and tells Ask to connect again.
  m_fd = -1;
}

// The frame on show at the start is tested here, on the caller's thread; later ones are tested on
// the watch's thread.
ScreenWatch::ScreenWatch(const std::string& socketPath, std::function<bool(const hu::Surface&)> wanted)
    : m_link(socketPath), m_wanted(std::move(wanted)) {
  const std::optional<hu::Surface> now = m_link.Watch();
  m_watching = now.has_value();
  if (!m_watching) return;
  m_seen = m_wanted(*now);
  m_thread = std::thread([this] {
    // Ends at the first wanted frame, so m_seen never falls back to false. A stop is noticed
    // within about one turn of 50 ms.
    while (!m_stop && !m_seen && m_link.Linked()) {
      if (const std::optional<hu::Surface> frame = m_link.NextFrame(kWatchTurnMs)) m_seen = m_wanted(*frame);
    }
  });
}

ScreenWatch::~ScreenWatch() {
  m_stop = true;
  // The thread uses the members, so it must end before they go. It was never started if the server
  // refused the watch.
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace hu::testing
