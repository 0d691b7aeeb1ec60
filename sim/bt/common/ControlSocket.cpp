/*
 * Serves one-line requests on a Unix stream socket and holds the client's side of the same
 * exchange. Start claims the path and launches a thread; Serve accepts clients there one at a
 * time, and Answer passes the line to the handler and sends its reply. Stop wakes that thread
 * through a pipe, joins it and removes the socket. The handler runs on the serving thread, so
 * state it shares with other threads needs its own protection.
 */
#include "ControlSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace btsim {

namespace {

constexpr size_t kLongestLine = 4096;
constexpr int kClientPatienceMs = 2000;

bool Address(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // The copy takes the terminating NUL too, so a path as long as sun_path is already too long.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket file left by a dead process refuses the connection, so only a live listener counts.
bool SomeoneListens(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answered = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return answered;
}

}  // namespace

std::string ControlSocket::PathFromEnvironment() {
  const char* desktop = std::getenv("HU_DESKTOP");
  return desktop && *desktop ? (std::filesystem::path(desktop) / "btsim.sock").string() : std::string();
}

std::optional<std::string> ControlSocket::Ask(const std::string& path, const std::string& line) {
  sockaddr_un address;
  if (!Address(path, address)) return std::nullopt;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return std::nullopt;
  }
  const std::string request = line + "\n";
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t put = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += static_cast<size_t>(put);
  }
  // Only the sending half closes; the reply is then read until the other side closes the
  // connection.
  shutdown(fd, SHUT_WR);
  std::string reply;
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<size_t>(got));
  close(fd);
  return reply;
}

namespace {
std::string RefusalFile(const std::string& path) { return path + ".refused"; }
}  // namespace

void ControlSocket::NoteRefusal(const std::string& path, const std::string& why) {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream(RefusalFile(path)) << why << "\n";
}

std::string ControlSocket::Refusal(const std::string& path) {
  std::ifstream in(RefusalFile(path));
  std::string why;
  // Only the first line is read back; without a file, why stays empty.
  std::getline(in, why);
  return why;
}

std::string ControlSocket::Start(const std::string& path, Handler handler) {
  sockaddr_un address;
  if (!Address(path, address)) return "the socket path is too long: " + path;
  // Ask before the unlink below, which would otherwise take the path from a running stack. The
  // unlink itself is needed because bind fails on an existing file, even a stale one.
  if (SomeoneListens(address)) return "another stack answers at " + path;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  unlink(path.c_str());
  m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 8) != 0 ||
      pipe2(m_wake, O_CLOEXEC) != 0) {
    // Take the text before close, which may change errno.
    const std::string error = path + ": " + std::strerror(errno);
    close(m_listen);
    m_listen = -1;
    return error;
  }
  unlink(RefusalFile(path).c_str());
  m_path = path;
  // Set before the thread starts, because Answer uses it there without a lock.
  m_handler = std::move(handler);
  m_thread = std::thread([this] { Serve(); });
  return {};
}

void ControlSocket::Stop() {
  // Makes a second Stop, or the destructor after one, do nothing.
  if (!m_thread.joinable()) return;
  const char wake = 1;
  (void)!write(m_wake[1], &wake, 1);
  // Join before closing, so the thread is done with the descriptors. The handler must not call
  // Stop, as the thread would then join itself.
  m_thread.join();
  close(m_listen);
  close(m_wake[0]);
  close(m_wake[1]);
  m_listen = m_wake[0] = m_wake[1] = -1;
  unlink(m_path.c_str());
}

void ControlSocket::Serve() {
  for (;;) {
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a stop wins over waiting clients.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

// A client that sends no whole line in time, or too long a one, gets an error and is let go, so
// one stuck client never stops the stack's controls.
void ControlSocket::Answer(int client) const {
  std::string line;
  char chunk[512];
  while (line.find('\n') == std::string::npos && line.size() <= kLongestLine) {
    pollfd fd{client, POLLIN, 0};
    if (poll(&fd, 1, kClientPatienceMs) <= 0) break;
    const ssize_t got = read(client, chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<size_t>(got));
  }
  std::string reply;
  if (line.size() > kLongestLine)
    reply = "error: the line is too long";
  else
    reply = m_handler(line.substr(0, line.find('\n')));
  reply += '\n';
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t put = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += static_cast<size_t>(put);
  }
}

}  // namespace btsim
