// Frames on Unix stream sockets, with a file descriptor riding along where needed (surfaces,
// the links between programs): what a program's link (hu/desktop_link.h), the window server and
// the programs that speak the protocol themselves (tests, benchmarks) read and write with.
#pragma once

#include "hu/desktop_protocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hu::desk {

// What a frame waiting in a queue for a program that does not read costs: at least its allocation,
// and beside it its heap block's header and its place in the queue. What is held for such
// programs is counted so, by the window server and by each program for the others, so that a
// bound on it bounds the memory.
constexpr size_t kFrameKeepingCost = 64;
inline size_t KeepingCost(const std::vector<uint8_t>& frame) { return frame.capacity() + kFrameKeepingCost; }

// A connected socket, or -1.
int ConnectUnix(const std::string& path);
// Blocking write of the whole buffer; passFd (when >= 0) goes with its first byte.
bool WriteAll(int fd, const uint8_t* data, size_t size, int passFd = -1);
// One write that never waits: the bytes the socket took (0 when it is full), or -1 when it is
// broken. passFd (when >= 0) goes with the first byte.
long SendSome(int fd, const uint8_t* data, size_t size, int passFd = -1);
// One read that never waits: the bytes read, 0 at the end of the stream, -1 on an error (errno
// EAGAIN when there is nothing yet). Descriptors passed along are appended to fds; a socket that
// never carries any (fds null) is read with the plainer call.
long ReceiveSome(int fd, uint8_t* buffer, size_t size, std::vector<int>* fds);

// The frames that have come in on a stream socket: one read takes in every small frame that has
// arrived, and whole frames are handed out in place, without a copy.
class FrameBuffer {
public:
  // maxBody: the longest body this stream may carry; a longer frame is a fault.
  explicit FrameBuffer(uint32_t maxBody = kMaxBody) : m_maxBody(maxBody) {}
  // Takes in what the socket holds now, with one read that never waits. False at the end of the
  // stream or on an error. fds as for ReceiveSome.
  bool ReadAvailable(int fd, std::vector<int>* fds);
  // Whether that read took in all the socket held: false when the buffer's room ran out first.
  bool SocketDrained() const { return m_drained; }
  enum class Next { None, Frame, Fault };
  // The next whole frame: its header, and its body, valid until the next call of either
  // function. Fault: a frame longer than the protocol allows; the stream cannot go on.
  Next Take(FrameHeader& header, const uint8_t*& body);
  bool Empty() const { return m_begin == m_end; }

private:
  uint32_t m_maxBody;
  std::vector<uint8_t> m_data = std::vector<uint8_t>(64 * 1024);
  size_t m_begin = 0;
  size_t m_end = 0;
  bool m_drained = true;
};

}  // namespace hu::desk
