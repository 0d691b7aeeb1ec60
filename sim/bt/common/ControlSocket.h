// The stack's control socket: one line in, one reply out, then the connection closes (the
// protocol of `btsim ctl`). It lies in the desktop folder beside the window server's socket.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace btsim {

class ControlSocket {
public:
  using Handler = std::function<std::string(std::string_view line)>;

  ControlSocket() = default;
  ~ControlSocket() { Stop(); }
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

  // Empty when it listens at path, else why not (another stack answers there, ...).
  std::string Start(const std::string& path, Handler handler);
  void Stop();

  // $HU_DESKTOP/btsim.sock, or empty without a desktop.
  static std::string PathFromEnvironment();
  // The client's side: one line to the stack listening at path, and its reply; nullopt when no
  // stack answers there.
  static std::optional<std::string> Ask(const std::string& path, const std::string& line);

  // Why the stack at path refused to start, kept beside its socket for `btsim ctl` to tell; a
  // stack that starts there (Start) forgets it. Empty when none refused.
  static void NoteRefusal(const std::string& path, const std::string& why);
  static std::string Refusal(const std::string& path);

private:
  void Serve();
  void Answer(int client) const;

  std::string m_path;
  Handler m_handler;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
};

}  // namespace btsim
