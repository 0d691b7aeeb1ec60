// mcusim: the vehicle MCU on a pty linked as the device root's dev/COM12.
//
//   mcusim [--log FILE]       run the MCU (HU_ROOT names the device root; by default the device
//                             image of the build tree that holds this program)
//   mcusim ctl WORDS...       drive a running one (`mcusim ctl help` lists the commands; frame
//                             HEX... sends any raw bytes)
//
// One MCU plays a device's line at a time: the one that holds dev/mcusim.lock; another started on
// the same device says which runs there and ends, leaving it be. The control socket lies next to
// the pty (dev/mcusim.sock); each client sends one line and gets one line back (`log` answers with
// the frames after it); a scenario file a command names is sent as a whole path, taken from the
// folder `mcusim ctl` runs in. The log has one frame a line: the local time to the millisecond,
// "> " for the MCU's frames to the shell or "< " for the shell's, and the bytes in hexadecimal;
// each run begins with a mark.
#include "ControlHelp.h"
#include "ControlWords.h"
#include "McuFrames.h"
#include "McuModel.h"
#include "hu/file_rewrite.h"
#include "hu/log_stamp.h"
#include "hu/pty_line.h"
#include "hu/regular_file.h"
#include "hu/run_lock.h"
#include "hu/write_all.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace mcusim;

namespace {

volatile sig_atomic_t g_stop = 0;

// A control client that has not sent its whole line by then is dropped: the MCU goes on
// answering the shell and other clients meanwhile, and a client that never ends its line
// cannot hold it.
constexpr int64_t kControlDeadlineMs = 2000;
constexpr size_t kLongestControlLine = 4096;
constexpr size_t kMostControlClients = 16;
// The frames `mcusim ctl log` can show, and how many it shows unless told.
constexpr int kFramesKept = 500;
constexpr int kFramesShown = 20;

// As `make run` places it: <build>/bin/mcusim -> <build>/run/device, the running unit's copy of the
// image, wherever it is run from.
fs::path DeviceRoot() {
  if (const char* root = std::getenv("HU_ROOT"); root && *root) return root;
  std::error_code error;
  const fs::path exe = fs::canonical("/proc/self/exe", error);
  return (error ? fs::path("build") : exe.parent_path().parent_path()) / "run" / "device";
}

fs::path DeviceDev() { return DeviceRoot() / "dev"; }
// Held while this MCU plays the device's line: a second one on the same device is refused before
// it touches the line, the socket or the video switch of the first.
fs::path LockPath() { return DeviceDev() / "mcusim.lock"; }

fs::path SocketPath() { return DeviceDev() / "mcusim.sock"; }
// What the MCU does to the panel, for the window server (docs/devices.md): what its video switch
// puts on it, one word (McuModel::VideoPath), whose source's test picture the server shows; its
// backlight, on or off (McuModel::PanelLit), the panel dark while off; and the unit's power, on or
// off (McuModel::PoweredOn), the boot picture shown again when it comes on.
fs::path VideoPathFile() { return DeviceDev() / "video"; }
fs::path BacklightFile() { return DeviceDev() / "backlight"; }
fs::path PowerFile() { return DeviceDev() / "power"; }

// Written beside its place and renamed over it, so the server never reads half a word.
void WriteWord(const fs::path& file, const std::string& word) { hu::FileRewrite(file.string()).Replace(word + "\n"); }

sockaddr_un Address(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

int Help(std::ostream& out) {
  out << "usage: mcusim [--log FILE] | mcusim ctl COMMAND...\ncommands:\n";
  for (const char* command : ControlCommands()) out << "  " << command << "\n";
  return &out == &std::cout ? 0 : 2;
}

// The scenario file of a `load` command as the simulator must open it: a relative path is the
// caller's, from the folder the command was typed in, not the simulator's.
bool NamesAFile(const std::vector<std::string>& words) {
  if (words.size() < 3 || words[1] != "load") return false;
  if (words[0] == "usb" || words[0] == "sd" || words[0] == "ipod") return true;
  // A disc is a CD of N tracks, a DVD, or the files of a scenario file.
  return words[0] == "disc" && words[2] != "dvd" && !ParseInt(words[2], INT_MIN, INT_MAX);
}

int RunControl(int argc, char** argv) {
  if (argc == 2) return Help(std::cerr);
  if (argc == 3 && std::string(argv[2]) == "help") return Help(std::cout);
  std::vector<std::string> words(argv + 2, argv + argc);
  if (NamesAFile(words)) {
    std::string file = words[2];
    for (size_t i = 3; i < words.size(); ++i) file += " " + words[i];
    words.resize(2);
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    words.push_back(error ? file : absolute.string());
  }
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr = Address(SocketPath());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::cerr << "mcusim ctl: no mcusim at " << SocketPath() << "\n";
    return 2;
  }
  line += "\n";
  hu::WriteAll(fd, line);
  shutdown(fd, SHUT_WR);
  std::string reply;
  char chunk[256];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<size_t>(n));
  close(fd);
  std::cout << reply;
  return reply.empty() || reply.rfind("error", 0) == 0 ? 1 : 0;
}

class Simulator {
public:
  explicit Simulator(std::string logPath) : m_logPath(std::move(logPath)) {}

  // False, with nothing of the device touched, when another MCU plays its line: it says which.
  bool Claim() {
    std::error_code error;
    if (!fs::is_directory(DeviceRoot(), error)) {
      std::cerr << "mcusim: no device at " << DeviceRoot().string() << " (HU_ROOT names the device root)\n";
      return false;
    }
    fs::create_directories(DeviceDev(), error);
    const std::string self = "mcusim (pid " + std::to_string(getpid()) + ")";
    if (m_lock.Take(LockPath(), self)) return m_claimed = true;
    const std::optional<std::string> holder = hu::HolderOf(LockPath());
    if (!holder) {
      std::cerr << "mcusim: cannot lock " << LockPath().string() << "\n";
      return false;
    }
    std::cerr << "mcusim: an MCU runs on " << DeviceRoot().string()
              << " already: " << (holder->empty() ? "another mcusim" : *holder);
    if (const auto unit = hu::HolderOf(hu::UnitLockOf(DeviceRoot())); unit && !unit->empty())
      std::cerr << ", in the unit of " << *unit;
    std::cerr << "; it is left as it is\n";
    return false;
  }

  bool Start() {
    OpenLog();
    // Held for the simulator's whole life: the line stays up while the shell has it closed.
    if (!m_line.Publish(DeviceDev() / "COM12")) return false;
    // Over whatever an MCU that died left there.
    WriteVideoPath();
    WriteBacklight();
    WritePower();

    // Bound beside its place and moved there once listening: a client that finds the socket is
    // taken, never refused.
    const fs::path binding = SocketPath().string() + ".new";
    std::error_code ignored;
    fs::remove(binding, ignored);
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = Address(binding);
    return bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(m_listen, 8) == 0 &&
           rename(binding.c_str(), SocketPath().c_str()) == 0;
  }

  // The ending signals are held back except inside the wait: one that came between the check of
  // g_stop and the wait would otherwise be taken before the wait and leave it waiting for ever.
  void Run(const sigset_t& waitingMask) {
    std::vector<pollfd> fds;
    while (!g_stop) {
      fds = {{m_line.Master(), POLLIN, 0}, {m_listen, POLLIN, 0}};
      for (const ControlClient& client : m_clients) fds.push_back({client.fd, POLLIN, 0});
      const int ms = MsToNextDue();
      const timespec timeout{ms / 1000, (ms % 1000) * 1'000'000L};
      if (ppoll(fds.data(), fds.size(), ms < 0 ? nullptr : &timeout, &waitingMask) < 0) continue;
      // The model's clock is brought up to now before it hears anything new.
      SendAll(m_model.AdvanceTo(Now()));
      if (fds[0].revents & POLLIN) ReadLine();
      // Clients accepted now are polled from the next round on.
      for (size_t i = 0; i < fds.size() - 2; ++i) {
        if (fds[i + 2].revents) ReadControl(m_clients[i]);
      }
      if (fds[1].revents & POLLIN) AcceptControl();
      DropLateClients();
    }
  }

  ~Simulator() {
    for (const ControlClient& client : m_clients) close(client.fd);
    // What a refused simulator never made is another MCU's.
    if (!m_claimed) return;
    std::error_code ignored;
    // An MCU of someone's own linked there since keeps its line.
    if (m_line.LinkedAs(DeviceDev() / "COM12")) fs::remove(DeviceDev() / "COM12", ignored);
    fs::remove(SocketPath(), ignored);
    // Without the MCU nothing drives the video, nor darkens the panel, nor powers the unit off.
    fs::remove(VideoPathFile(), ignored);
    fs::remove(BacklightFile(), ignored);
    fs::remove(PowerFile(), ignored);
  }

private:
  struct ControlClient {
    int fd;
    int64_t deadline;  // on the simulator's clock
    std::string line;
    bool done = false;
  };

  // Only a regular file (or none yet, then made) is a log: a FIFO at its place would hold the
  // MCU in its open before its line is up. Anything else is refused, and the MCU runs without it.
  // The log is kept across runs: each run marks its start.
  void OpenLog() {
    if (m_logPath.empty()) return;
    m_log.reset(hu::OpenRegularStream(m_logPath, "a"));
    if (!m_log && (errno == ENXIO || errno == EISDIR))
      std::cerr << "mcusim: log " << m_logPath << " is not a regular file; running on without it\n";
    if (m_log) WriteLog(hu::logs::Stamp() + ' ' + hu::logs::StartMark("mcusim"));
  }

  void WriteLog(const std::string& line) {
    std::fprintf(m_log.get(), "%s\n", line.c_str());
    std::fflush(m_log.get());
  }

  void ReadLine() {
    uint8_t chunk[512];
    ssize_t n = ::read(m_line.Master(), chunk, sizeof chunk);
    if (n <= 0) return;
    m_reader.Feed(chunk, static_cast<size_t>(n), [this](const Frame& frame, const Bytes& raw) {
      Log('<', raw);
      SendAll(m_model.OnShellFrame(frame));
    });
  }

  void AcceptControl() {
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (m_clients.size() >= kMostControlClients) {
      close(fd);
      return;
    }
    m_clients.push_back({fd, Now() + kControlDeadlineMs});
  }

  // The line so far; served once it ends (a line feed, or the client's end of sending).
  void ReadControl(ControlClient& client) {
    char chunk[256];
    const ssize_t n = ::read(client.fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0) client.line.append(chunk, static_cast<size_t>(n));
    const size_t end = client.line.find('\n');
    if (n < 0 || (end == std::string::npos ? client.line.size() : end) > kLongestControlLine) {
      client.done = true;  // dropped without an answer
      return;
    }
    if (end == std::string::npos && n > 0) return;
    client.done = true;
    const std::string reply = Control(client.line.substr(0, end)) + "\n";
    send(client.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }

  // Until the model next has something to do or a control client's time runs out; -1: never.
  int MsToNextDue() const {
    int64_t due = m_model.NextDue();
    for (const ControlClient& client : m_clients) due = std::min(due, client.deadline);
    return due == kNever ? -1 : static_cast<int>(std::clamp<int64_t>(due - Now(), 0, INT_MAX));
  }

  void DropLateClients() {
    const int64_t now = Now();
    std::erase_if(m_clients, [now](const ControlClient& client) {
      if (!client.done && client.deadline > now) return false;
      close(client.fd);
      return true;
    });
  }

  std::string Control(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);

    std::string reply = "ok";
    if (!parts.empty() && parts[0] == "log") {
      const auto count = parts.size() == 1 ? kFramesShown : ParseInt(parts[1], 1, kFramesKept).value_or(0);
      if (!count || parts.size() > 2) return "error: log takes a count 1.." + std::to_string(kFramesKept);
      return LastFrames(static_cast<size_t>(count));
    }
    if (!parts.empty() && parts[0] == "frame") {
      Bytes raw;
      if (ParseHex(line.substr(line.find("frame") + 5), &raw) && !raw.empty())
        Send(raw);
      else
        reply = "error: bad hex";
    } else {
      SendAll(m_model.OnControl(parts, &reply));
    }
    return reply;
  }

  // Milliseconds on the simulator's clock, from its start.
  int64_t Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
  }

  // Every change of the model comes through here, so that is where the panel's files follow it.
  void SendAll(const Frames& frames) {
    for (const Frame& frame : frames) Send(Encode(frame.cmd, frame.data));
    if (m_model.VideoPath() != m_videoPath) WriteVideoPath();
    if (m_model.PanelLit() != m_panelLit) WriteBacklight();
    if (m_model.PoweredOn() != m_powered) WritePower();
  }

  void WriteVideoPath() {
    m_videoPath = m_model.VideoPath();
    WriteWord(VideoPathFile(), m_videoPath);
  }

  void WriteBacklight() {
    m_panelLit = m_model.PanelLit();
    WriteWord(BacklightFile(), m_panelLit ? "on" : "off");
  }

  void WritePower() {
    m_powered = m_model.PoweredOn();
    WriteWord(PowerFile(), m_powered ? "on" : "off");
  }

  void Send(const Bytes& raw) {
    Log('>', raw);
    hu::WriteAll(m_line.Master(), raw.data(), raw.size());
  }

  void Log(char direction, const Bytes& raw) {
    std::string line = hu::logs::Stamp() + ' ' + direction + ' ' + Hex(raw);
    if (m_log) WriteLog(line);
    if (m_recent.size() == static_cast<size_t>(kFramesKept)) m_recent.pop_front();
    m_recent.push_back(std::move(line));
  }

  // "ok N frames", then the last `count` frames, one a line.
  std::string LastFrames(size_t count) const {
    const size_t shown = std::min(count, m_recent.size());
    std::string reply = "ok " + std::to_string(shown) + " frames";
    for (size_t i = m_recent.size() - shown; i < m_recent.size(); ++i) reply += "\n" + m_recent[i];
    return reply;
  }

  const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  McuModel m_model;
  std::string m_videoPath;
  bool m_panelLit = true;
  bool m_powered = true;
  FrameReader m_reader;
  const std::string m_logPath;
  std::unique_ptr<FILE, int (*)(FILE*)> m_log{nullptr, &std::fclose};
  hu::RunLock m_lock;
  bool m_claimed = false;
  std::deque<std::string> m_recent;
  hu::PtyLine m_line;
  int m_listen = -1;
  std::vector<ControlClient> m_clients;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "ctl") return RunControl(argc, argv);
  std::string logPath;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--log" && i + 1 < argc)
      logPath = argv[++i];
    else
      return Help(std::cerr);
  }
  sigset_t endings, waitingMask;
  sigemptyset(&endings);
  sigaddset(&endings, SIGTERM);
  sigaddset(&endings, SIGINT);
  sigprocmask(SIG_BLOCK, &endings, &waitingMask);
  sigdelset(&waitingMask, SIGTERM);
  sigdelset(&waitingMask, SIGINT);
  struct sigaction stop {};
  stop.sa_handler = [](int) { g_stop = 1; };
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Simulator sim(logPath);
  if (!sim.Claim()) return 1;
  if (!sim.Start()) {
    std::perror("mcusim");
    return 1;
  }
  std::cout << "mcusim: MCU on " << (DeviceDev() / "COM12") << std::endl;
  sim.Run(waitingMask);
  return 0;
}
