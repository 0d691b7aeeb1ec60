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
// Blocking read of one frame; false at the end of the stream or on a frame over the limit.
bool ReadFrame(int fd, FrameHeader& header, std::vector<uint8_t>& body);
// One recvmsg: bytes into buffer, any descriptors passed appended to fds. -1 on error, 0 at end.
long ReceiveSome(int fd, uint8_t* buffer, size_t size, std::vector<int>& fds);

}  // namespace hu::desk
