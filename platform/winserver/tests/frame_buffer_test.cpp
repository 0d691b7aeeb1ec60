// A link whose reader lets the turn go tells its receiver thread of frames it left in a socket,
// so the buffer must know whether a read took in all the socket held.
#include "hu/socket_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace hu::desk;

struct SocketPair {
  int ends[2]{-1, -1};
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  ~SocketPair() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
};

// Frames of `body` bytes each, written one write apiece; the first passes a descriptor when asked.
void WriteFrames(int fd, int count, uint32_t body, bool passFirst) {
  std::vector<uint8_t> frame(sizeof(FrameHeader) + body, 0);
  FrameHeader header{body, 1, 0, 0};
  std::memcpy(frame.data(), &header, sizeof header);
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(WriteAll(fd, frame.data(), frame.size(), passFirst && i == 0 ? STDIN_FILENO : -1));
}

int TakeAll(FrameBuffer& in) {
  FrameHeader header;
  const uint8_t* body;
  int frames = 0;
  while (in.Take(header, body) == FrameBuffer::Next::Frame) ++frames;
  return frames;
}

TEST(FrameBuffer, AReadSaysWhetherItTookInAllTheSocketHeld) {
  struct Case {
    const char* what;
    int frames;
    uint32_t body;
    bool passFirst;
    bool drainedAfterFirstRead;
  };
  const Case cases[] = {
      {"a few small frames", 3, 100, false, true},
      {"more than the buffer holds", 40, 4000, false, false},
      {"a descriptor with the first frame ends the read there", 3, 100, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SocketPair pair;
    WriteFrames(pair.ends[0], c.frames, c.body, c.passFirst);
    FrameBuffer in;
    std::vector<int> passed;
    ASSERT_TRUE(in.ReadAvailable(pair.ends[1], &passed));
    EXPECT_EQ(in.SocketDrained(), c.drainedAfterFirstRead);
    int frames = TakeAll(in);
    // Read on until a read says so: by then every frame is in.
    for (int reads = 0; !in.SocketDrained() && reads < 100; ++reads) {
      ASSERT_TRUE(in.ReadAvailable(pair.ends[1], &passed));
      frames += TakeAll(in);
    }
    EXPECT_TRUE(in.SocketDrained());
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(passed.size(), c.passFirst ? 1u : 0u);
    for (int fd : passed) ::close(fd);
  }
}

}  // namespace
