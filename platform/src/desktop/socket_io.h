// Frames on a Unix stream socket, with a file descriptor riding along where needed (surfaces).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hu/desktop_protocol.h"

namespace hu::desk {

// A connected socket, or -1.
int ConnectUnix(const std::string& path);
// Blocking write of the whole buffer; passFd (when >= 0) goes with its first byte.
bool WriteAll(int fd, const uint8_t* data, size_t size, int passFd = -1);
// Frames read from a stream socket through a buffer, so that one read brings in every small
// frame that has arrived.
class FrameReader {
public:
  explicit FrameReader(int fd) : m_fd(fd), m_buffer(64 * 1024) {}
  // Blocking read of the next frame; false at the end of the stream or on a frame over the limit.
  bool Next(FrameHeader& header, std::vector<uint8_t>& body);
  // Takes in what the socket holds now, without waiting; false at the end of the stream.
  bool ReadAvailable();
  // Next can run without waiting for more: a whole frame is buffered (or the header of one too
  // large for the buffer, whose body Next reads straight into place).
  bool Ready() const;

private:
  // Reads until at least n bytes (no more than the buffer holds) are buffered.
  bool Fill(size_t n);
  // Moves what is buffered to the front when fewer than n bytes are free after it.
  void MakeRoom(size_t n);

  int m_fd;
  std::vector<uint8_t> m_buffer;
  size_t m_begin = 0;
  size_t m_end = 0;
};
// One recvmsg: bytes into buffer, any descriptors passed appended to fds. -1 on error, 0 at end.
long ReceiveSome(int fd, uint8_t* buffer, size_t size, std::vector<int>& fds);

}  // namespace hu::desk
