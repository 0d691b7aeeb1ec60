/*
 * Moves bytes over Unix stream sockets, with descriptors alongside, and cuts what arrives into
 * frames. A reader calls ReadAvailable for one receive, then Take until it gives no more frames.
 * The two share one buffer, in which m_begin to m_end is what has been received but not taken.
 */
#include "hu/socket_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace hu::desk {
namespace {

// A message with the descriptor in its control part.
struct WithDescriptor {
  // Points at iov and control in this same object, so it is used where it was built: a copy's
  // pointers would still lead to the original.
  msghdr msg{};
  iovec iov{};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];

  WithDescriptor(const uint8_t* data, size_t size, int passFd) {
    iov = iovec{const_cast<uint8_t*>(data), size};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (passFd < 0) return;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
    cmsg->cmsg_level = SOL_SOCKET;
    cmsg->cmsg_type = SCM_RIGHTS;
    cmsg->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(cmsg), &passFd, sizeof(int));
  }
};

}  // namespace

int ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero: with the 108 bytes Linux gives sun_path, 107
  // characters fit and 108 are refused.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t size, int passFd) {
  while (size > 0) {
    WithDescriptor m(data, size, passFd);
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // could end the process.
    ssize_t n = ::sendmsg(fd, &m.msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The descriptor went with the first bytes accepted, and sending it again would give the
    // receiver a second copy. If 60 of 100 bytes were taken, the next round sends the last 40
    // without it.
    passFd = -1;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Returns the bytes taken, 0 when the socket is full for now, or -1 when it failed. After a
// positive result the descriptor has gone too, so the caller must not pass it again with the rest.
long SendSome(int fd, const uint8_t* data, size_t size, int passFd) {
  WithDescriptor m(data, size, passFd);
  for (;;) {
    ssize_t n = passFd >= 0 ? ::sendmsg(fd, &m.msg, MSG_NOSIGNAL | MSG_DONTWAIT)
                            : ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

long ReceiveSome(int fd, uint8_t* buffer, size_t size, std::vector<int>* fds) {
  // A plain recv has no room for control data, so the kernel discards descriptors sent to a reader
  // that wants none.
  if (!fds) {
    ssize_t n;
    do { n = ::recv(fd, buffer, size, MSG_DONTWAIT); } while (n < 0 && errno == EINTR);
    return n;
  }
  iovec iov{buffer, size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do { n = ::recvmsg(fd, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT); } while (n < 0 && errno == EINTR);
  if (n <= 0) return n;
  for (cmsghdr* cmsg = CMSG_FIRSTHDR(&msg); cmsg; cmsg = CMSG_NXTHDR(&msg, cmsg)) {
    if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) continue;
    // The length counts the control header too: with a 16-byte header, a cmsg_len of 24 means two
    // descriptors.
    size_t count = (cmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int passed;
      std::memcpy(&passed, CMSG_DATA(cmsg) + i * sizeof(int), sizeof(int));
      // From here the descriptor belongs to whoever owns the vector and has to be closed there.
      fds->push_back(passed);
    }
  }
  return n;
}

bool FrameBuffer::ReadAvailable(int fd, std::vector<int>* fds) {
  // What is left of the last read moves to the front, and the buffer grows to hold the whole of
  // a frame whose header is in (a screenshot, a large WM_COPYDATA).
  if (m_begin > 0) {
    std::memmove(m_data.data(), m_data.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end >= sizeof(FrameHeader)) {
    FrameHeader header;
    std::memcpy(&header, m_data.data(), sizeof header);
    // A length over the limit grows the buffer only to the limit; Take then reports the frame as a
    // fault.
    const size_t whole = sizeof header + std::min<size_t>(header.length, m_maxBody);
    if (m_data.size() < whole) m_data.resize(whole);
  }
  // Cleared ahead of the early return, so a full buffer counts as not drained and Link remembers
  // that the socket may hold more.
  m_drained = false;
  if (m_end == m_data.size()) return true;  // a whole frame waits to be taken
  const size_t room = m_data.size() - m_end;
  const size_t passedBefore = fds ? fds->size() : 0;
  const long n = ReceiveSome(fd, m_data.data() + m_end, room, fds);
  // A read ends early only at the end of what waits, or after a write that passed descriptors.
  m_drained = n < 0 || (static_cast<size_t>(n) < room && (!fds || fds->size() == passedBefore));
  if (n > 0) {
    m_end += static_cast<size_t>(n);
    return true;
  }
  // Nothing waiting is no failure; the end of the stream and other errors give false. Frames
  // buffered earlier can still be taken after that, as Link::ReadFrom does before it closes.
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// The body points into the buffer and holds only until the next ReadAvailable, which may move or
// reallocate it.
FrameBuffer::Next FrameBuffer::Take(FrameHeader& header, const uint8_t*& body) {
  const size_t buffered = m_end - m_begin;
  if (buffered < sizeof header) return Next::None;
  std::memcpy(&header, m_data.data() + m_begin, sizeof header);
  // Checked before the wait for the body, so an oversized frame fails as soon as its header is in.
  if (header.length > m_maxBody) return Next::Fault;
  if (buffered - sizeof header < header.length) return Next::None;
  body = m_data.data() + m_begin + sizeof header;
  m_begin += sizeof header + header.length;
  if (m_begin == m_end) m_begin = m_end = 0;
  return Next::Frame;
}

}  // namespace hu::desk
