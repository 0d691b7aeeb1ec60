#include "unit_run.h"

#include "children.h"
#include "hu/desktop_link.h"
#include "hu/log_stamp.h"
#include "hu/regular_file.h"
#include "hu/run_lock.h"
#include "hu/write_all.h"
#include "own_device.h"
#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace supervisor {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// How long a shell that lost its window server waits for the server's own end to be told.
constexpr std::chrono::seconds kServerEnding{5};

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// stderr.log for appending; /dev/null, said why, when it cannot be.
int OpenErrorsLog(const fs::path& log) {
  const int fd = hu::OpenRegularFile(log.string(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) return fd;
  const bool other = errno == EISDIR || errno == ENXIO;
  Say("log " + Shown(log) + (other ? " is not a regular file" : " cannot be written") + "; running on without it");
  return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// What the unit's programs write to their standard error goes to stderr.log, each line after the
// time it came (logstamp). Their traces are in their own logs: they write them there alone.
class ErrorsLog {
public:
  ErrorsLog(Children& children, const UnitPlaces& places) {
    const int log = OpenErrorsLog(places.log / "stderr.log");
    // Without its stamper (it did not start) the log takes the lines as they come.
    m_input = log;
    if (int ends[2]; pipe2(ends, O_CLOEXEC) == 0) {
      m_stamper = children.Start({{(places.Bin() / "logstamp").string()}, -1, {{ends[0], 0}, {log, 1}}, false});
      close(ends[0]);
      m_input = m_stamper > 0 ? ends[1] : log;
      close(m_stamper > 0 ? log : ends[1]);
    }
    setenv("HU_TRACE_STDERR", "0", 1);
    hu::WriteAll(m_input, hu::logs::StartMark("run-headunit") + ": the unit on " + places.root.string() + "\n");
    SayIntoLog(m_input);
  }
  ~ErrorsLog() { Close(); }
  int Input() const { return m_input; }
  pid_t Stamper() const { return m_stamper; }
  // The supervisor's end of it: the stamper ends once every program has closed its own.
  void Close() {
    SayIntoLog(-1);
    if (m_input >= 0) close(m_input);
    m_input = -1;
  }

private:
  int m_input = -1;
  pid_t m_stamper = 0;
};

// A program that was started, or the supervisor's exit status when it did not start.
struct Started {
  pid_t pid = 0;  // 0: not built
  int failed = 0;
};

// The window server, once it says it listens: every program started after finds it.
Started StartServer(Children& children, const UnitPlaces& places, std::string* display) {
  const fs::path program = places.Bin() / "winserver";
  if (!fs::exists(program)) return {};
  // A desktop, when there is one, gets the window, and one that cannot be reached is an error.
  const std::string onDesktop = Setting("WAYLAND_DISPLAY") + Setting("DISPLAY");
  *display = !Setting("HU_DISPLAY").empty() ? Setting("HU_DISPLAY") : onDesktop.empty() ? "none" : "sdl";
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return {0, 1};
  // It speaks to the person at the terminal (a desktop that cannot be reached).
  const pid_t server =
      children.Start({{program.string(), "--display", *display, "--ready-fd", "3"}, -1, {{ready[1], 3}}});
  close(ready[1]);
  bool listens = false;
  for (bool waiting = server > 0; waiting;) {
    const Event event = children.Next({}, ready[0]);
    if (event.kind == Event::Kind::Stop) {
      close(ready[0]);
      return {server, 128 + event.signal};
    }
    if (event.kind == Event::Kind::Readable) {
      // Its line, or the pipe's end unsaid: a server that ended.
      char said = 0;
      listens = read(ready[0], &said, 1) == 1;
      waiting = false;
    }
  }
  close(ready[0]);
  if (listens) return {server};
  if (*display != "sdl") {
    Say("the window server did not start");
  } else {
    std::string where;
    if (const std::string wayland = Setting("WAYLAND_DISPLAY"); !wayland.empty()) where = "WAYLAND_DISPLAY=" + wayland;
    if (const std::string x = Setting("DISPLAY"); !x.empty()) where += (where.empty() ? "" : " ") + ("DISPLAY=" + x);
    Say("no desktop answers at " + where + "; HU_DISPLAY=none make run runs the unit headless");
  }
  return {server, 1};
}

// The unit's MCU ended: it may have been refused for another MCU on the device, which the shell
// then speaks to.
void TellMcuEnd(const UnitPlaces& places, int status) {
  const std::optional<std::string> other = hu::HolderOf(places.root / "dev" / "mcusim.lock");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && other) {
    Say("the unit's own mcusim was refused: an MCU runs on " + Shown(places.root) + " already (" +
        (other->empty() ? "another mcusim" : *other) + "); the unit runs with the MCU already there");
    return;
  }
  Say(EndedHow("mcusim", status) + "; the unit runs on without its MCU (" + Shown(places.Bin() / "mcusim") +
      " starts another)");
}

// The window server's end, told; the status it ends the unit with (0: its window closed).
int TellServerEnd(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    Say("the window server ended (its window closed); the unit stops");
  else
    Say(EndedHow("winserver", status) + "; the unit stops");
  return ExitCodeOf(status);
}

// The shell's end, told. A shell that lost its window server ended with it: the server's end,
// which comes at once, is the unit's.
int TellShellEnd(Children& children, pid_t server, int status) {
  if (server > 0 && WIFEXITED(status) && WEXITSTATUS(status) == hu::desk::kNoWindowServerExitCode) {
    const auto until = steady_clock::now() + kServerEnding;
    for (Event next = children.Next(until); next.kind != Event::Kind::Deadline; next = children.Next(until))
      if (next.kind == Event::Kind::Ended && next.pid == server) return TellServerEnd(next.status);
  }
  Say(EndedHow("Orvane", status) + "; the unit stops");
  return ExitCodeOf(status);
}

}  // namespace

int RunUnit(const UnitPlaces& places, bool fresh) {
  Children children;
  if (places.ownDevice)
    if (const std::optional<int> failed = PutOwnDevice(children, places, fresh)) return *failed;
  std::error_code error;
  fs::create_directories(places.desktop.parent_path(), error);
  fs::create_directories(places.log, error);
  ErrorsLog errors(children, places);
  Say("the programs' traces go to " + Shown(places.log) +
      "/ (PROGRAM.log, btsim.log; stderr.log what else they wrote to standard error)");
  const std::string config = Setting("BTSIM_CONFIG");
  const std::string scenario = Setting("BTSIM_SCENARIO");
  Say("the phone is " +
      (!scenario.empty() ? scenario
       : config.empty()  ? std::string("the scenario of the stack's own settings")
                         : "the scenario of " + Shown(config)) +
      "; drive it with " + Shown(places.Bin() / "btsim") + " ctl");

  std::vector<pid_t> groups;  // in the order started; ended the other way round
  std::string display;
  const Started server = StartServer(children, places, &display);
  if (server.pid > 0) groups.push_back(server.pid);
  int code = server.failed;
  if (server.pid > 0 && code == 0)
    Say(display == "sdl" ? "the screen is a window on the desktop; closing it or Ctrl-C here stops the unit"
                         : "the unit runs headless; " + Shown(places.Bin() / "winctl") +
                               " shot FILE.png shows its screen; Ctrl-C here stops it");
  pid_t mcu = 0, shell = 0;
  if (code == 0 && fs::exists(places.Bin() / "mcusim")) {
    std::vector<std::string> argv = {(places.Bin() / "mcusim").string()};
    if (!places.mcuLog.empty()) {
      Say("every frame on the MCU's serial line goes to " + places.mcuLog.string());
      argv.insert(argv.end(), {"--log", places.mcuLog.string()});
    }
    mcu = children.Start({argv, errors.Input()});
    if (mcu > 0) groups.push_back(mcu);
    if (mcu < 0) Say(std::string("the MCU cannot be run: ") + std::strerror(errno) + "; the unit runs on without it");
    mcu = std::max(mcu, 0);
  }
  if (code == 0) {
    shell = children.Start({{(places.Bin() / "Orvane").string()}, errors.Input()});
    if (shell > 0) groups.push_back(shell);
    if (shell < 0) {
      Say(std::string("the shell cannot be run: ") + std::strerror(errno));
      code = 1;
    }
  }

  // The unit ends with the shell, or with the window server (its window closed); the MCU may end
  // on its own, and the unit runs on (another may take its place).
  for (bool running = code == 0; running;) {
    const Event event = children.Next();
    if (event.kind == Event::Kind::Stop) {
      Say(SignalName(event.signal) + " stops the unit");
      code = 128 + event.signal;
      running = false;
    } else if (event.kind != Event::Kind::Ended) {
      continue;
    } else if (event.pid == mcu) {
      TellMcuEnd(places, event.status);
      std::erase(groups, mcu);  // nothing of it is left, and its number may soon be another's
      mcu = 0;
    } else if (event.pid == server.pid || event.pid == shell) {
      code = event.pid == shell ? TellShellEnd(children, server.pid, event.status) : TellServerEnd(event.status);
      running = false;
    }
  }
  errors.Close();
  children.EndAll(std::vector<pid_t>(groups.rbegin(), groups.rend()), errors.Stamper());
  return code;
}

}  // namespace supervisor
