#include "socket_io.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hu::desk {

int ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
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
    iovec iov{const_cast<uint8_t*>(data), size};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (passFd >= 0) {
      msg.msg_control = control;
      msg.msg_controllen = sizeof control;
      cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
      cmsg->cmsg_level = SOL_SOCKET;
      cmsg->cmsg_type = SCM_RIGHTS;
      cmsg->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(cmsg), &passFd, sizeof(int));
    }
    ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    passFd = -1;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

long ReceiveSome(int fd, uint8_t* buffer, size_t size, std::vector<int>& fds) {
  iovec iov{buffer, size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(fd, &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return n;
  for (cmsghdr* cmsg = CMSG_FIRSTHDR(&msg); cmsg; cmsg = CMSG_NXTHDR(&msg, cmsg)) {
    if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) continue;
    size_t count = (cmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int passed;
      std::memcpy(&passed, CMSG_DATA(cmsg) + i * sizeof(int), sizeof(int));
      fds.push_back(passed);
    }
  }
  return n;
}

void FrameReader::MakeRoom(size_t n) {
  if (m_buffer.size() - m_begin >= n) return;
  std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
  m_end -= m_begin;
  m_begin = 0;
}

bool FrameReader::ReadAvailable() {
  MakeRoom(m_buffer.size());
  if (m_end == m_buffer.size()) return true;  // full: Next takes the rest
  for (;;) {
    ssize_t got = ::recv(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end, MSG_DONTWAIT);
    if (got > 0) {
      m_end += static_cast<size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

bool FrameReader::Ready() const {
  const size_t buffered = m_end - m_begin;
  if (buffered < sizeof(FrameHeader)) return false;
  FrameHeader header;
  std::memcpy(&header, m_buffer.data() + m_begin, sizeof header);
  return buffered - sizeof header >= header.length || sizeof header + header.length > m_buffer.size();
}

bool FrameReader::Fill(size_t n) {
  if (m_end - m_begin >= n) return true;
  MakeRoom(n);
  while (m_end - m_begin < n) {
    ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    m_end += static_cast<size_t>(got);
  }
  return true;
}

bool FrameReader::Next(FrameHeader& header, std::vector<uint8_t>& body) {
  if (!Fill(sizeof header)) return false;
  std::memcpy(&header, m_buffer.data() + m_begin, sizeof header);
  m_begin += sizeof header;
  if (header.length > kMaxBody) return false;
  body.resize(header.length);
  // A body larger than the buffer (a screen shot) is read straight into place after what is buffered.
  size_t buffered = std::min<size_t>(header.length, m_end - m_begin);
  if (buffered) std::memcpy(body.data(), m_buffer.data() + m_begin, buffered);
  m_begin += buffered;
  size_t at = buffered;
  while (at < body.size()) {
    size_t want = body.size() - at;
    if (want <= m_buffer.size()) {
      if (!Fill(want)) return false;
      std::memcpy(body.data() + at, m_buffer.data() + m_begin, want);
      m_begin += want;
      break;
    }
    ssize_t got = ::read(m_fd, body.data() + at, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<size_t>(got);
  }
  if (m_begin == m_end) m_begin = m_end = 0;
  return true;
}

}  // namespace hu::desk
