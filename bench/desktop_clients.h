// Connections of the benchmark's own to a window server (its own: platform/testing's
// PrivateDesktop): a raw one that speaks the protocol as winctl does, and winctl's finger.
#pragma once

#include "hu/desktop_protocol.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// A connection of its own to a window server, as winctl makes one.
class RawClient {
public:
  explicit RawClient(const std::string& socketPath);
  ~RawClient();
  bool Connected() const { return m_fd >= 0; }
  // Writes a frame without waiting for anything.
  void Write(const std::vector<uint8_t>& frame);
  // The body of the next frame the server sends (answers come in the order of the requests).
  bool ReadAnswer(hu::desk::FrameHeader& header, std::vector<uint8_t>& body);
  template <class A, class M>
  bool Call(const M& request, A& answer) {
    Write(hu::desk::Frame(request, m_nextId++));
    hu::desk::FrameHeader header;
    std::vector<uint8_t> body;
    return ReadAnswer(header, body) && hu::desk::Decode(body.data(), body.size(), answer);
  }

private:
  int m_fd = -1;
  uint32_t m_nextId = 1;
};

// winctl's finger: a child process with a connection of its own to the server that presses and
// releases at a point on command, and notes the monotonic time at which it wrote each touch.
class Finger {
public:
  Finger(const std::string& socketPath, int x, int y);
  ~Finger();
  // Makes the child write the touch; returns at once. TouchedAt then gives the time of the write.
  void Press() { Command('p'); }
  void Release() { Command('r'); }
  std::chrono::steady_clock::time_point TouchedAt() const;
  pid_t Process() const { return m_child; }

private:
  void Command(char c);
  pid_t m_child = -1;
  int m_commands = -1;
  int64_t* m_touchedAtNs = nullptr;  // shared with the child
};

}  // namespace bench
