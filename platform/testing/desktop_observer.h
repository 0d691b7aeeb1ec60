// A test's own look at the screen and the windows of a desktop it started: one link to the
// window server, kept for the test, over which it asks for a screenshot or the window list as
// often as it polls. A winctl started for each look costs a process and a PNG each time, which a
// test polling the screen pays many times a second; what the server answers is the same.
//
// What shows only for a moment (a window that lives while a disc loads) a poll may miss however
// fast it polls: ScreenWatch looks at every frame the server shows from its start on.
#pragma once

#include "hu/desktop_protocol.h"
#include "hu/socket_io.h"
#include "hu/surface.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hu::testing {

class DesktopObserver {
public:
  // The server listening on socketPath; the link is made at the first look, and again after a
  // server that went.
  explicit DesktopObserver(std::string socketPath) : m_socketPath(std::move(socketPath)) {}
  ~DesktopObserver() { Close(); }
  DesktopObserver(const DesktopObserver&) = delete;
  DesktopObserver& operator=(const DesktopObserver&) = delete;

  // The composed screen; empty when no server answers.
  std::optional<hu::Surface> Shot();
  // Every window, top of the z-order first; empty when no server answers.
  std::optional<std::vector<hu::desk::WindowRecord>> Windows();
  // From now on the server shows this link every new frame: the frame shown now, or empty when
  // no server answers.
  std::optional<hu::Surface> Watch();
  // The next frame shown since, once watching; empty when none came within timeoutMs.
  std::optional<hu::Surface> NextFrame(int timeoutMs);
  bool Linked() const { return m_fd >= 0; }

private:
  // The body of the next frame from the server with that id and op, read within timeoutMs.
  std::optional<std::vector<uint8_t>> Read(uint32_t id, hu::desk::Op op, int timeoutMs);
  // The answer's body to a request.
  template <class R>
  std::optional<std::vector<uint8_t>> Ask(const R& request, uint32_t id);
  bool Connect();
  void Close();

  std::string m_socketPath;
  int m_fd = -1;
  hu::desk::FrameBuffer m_in;
  uint32_t m_lastId = 0;
};

// Every frame the screen shows from the watch's start until it goes, looked at on a thread of its
// own as it comes: whether one was as the test wants it. wanted runs on that thread.
class ScreenWatch {
public:
  ScreenWatch(const std::string& socketPath, std::function<bool(const hu::Surface&)> wanted);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // Whether the server took the watch: frames shown after the constructor returned are looked at.
  bool Watching() const { return m_watching; }
  bool Seen() const { return m_seen; }

private:
  DesktopObserver m_link;
  std::function<bool(const hu::Surface&)> m_wanted;
  bool m_watching = false;
  std::atomic<bool> m_seen{false};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace hu::testing
