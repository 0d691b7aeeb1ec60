#include "trace_sink.h"

#include "hu/log_stamp.h"
#include "hu/regular_file.h"
#include "hu/text.h"
#include "hu/trace.h"
#include "hu/write_all.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hu::trace {

namespace {

std::string ExecutableName() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "program";
  const std::string_view full(path, static_cast<size_t>(length));
  return std::string(full.substr(full.find_last_of('/') + 1));
}

// The log file follows HU_LOG as it is at each trace, so a test (or a program) may set it late.
// Its lines carry the time, and the program marks where it starts writing: the file is kept
// across runs, and the programs' logs are read side by side. Only a regular file (or none yet, then made) is a log:
// anything else at its place, a FIFO that would hold the program in its open or a device, is refused once with a line
// on standard error, and the traces go on without it.
class LogFile {
public:
  ~LogFile() { Close(); }

  // Whether the log took the bytes.
  bool Append(std::string_view bytes) {
    const char* folder = std::getenv("HU_LOG");
    if (!folder || !*folder) {
      Close();
      return false;
    }
    if (m_fd < 0 || m_folder != folder) {
      Close();
      m_folder = folder;
      const std::string path = m_folder + "/" + ExecutableName() + ".log";
      m_fd = hu::OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (m_fd < 0 && (errno == ENXIO || errno == EISDIR) && m_refused != path) {
        m_refused = path;
        WriteAll(STDERR_FILENO, "HU_LOG: " + path + " is not a regular file; tracing on without it\n");
      }
      if (m_fd >= 0) WriteAll(m_fd, logs::Stamped(logs::StartMark(ExecutableName())));
    }
    return m_fd >= 0 && WriteAll(m_fd, logs::Stamped(bytes));
  }

private:
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_folder.clear();
  }

  int m_fd = -1;
  std::string m_folder;
  std::string m_refused;  // said once
};

struct Sink {
  std::mutex mutex;
  LogFile log;
  bool capturing = false;
  std::vector<std::u16string> captured;
};

// Never destroyed: the programs' static destructors (the application object's among them) trace too.
Sink& TheSink() {
  alignas(Sink) static unsigned char storage[sizeof(Sink)];
  static Sink* const sink = new (storage) Sink;
  return *sink;
}

// HU_TRACE_STDERR=0: standard error gets only what no log took. The unit's supervisor sets it, as
// it collects its programs' standard error in a log of its own beside theirs.
bool LoggedAlone() {
  const char* setting = std::getenv("HU_TRACE_STDERR");
  return setting && std::string_view(setting) == "0";
}

}  // namespace

void Write(std::u16string_view text) {
  std::string bytes = ToUtf8(text);
  // A trace without its own line end would run into the next one (of this program or another)
  // on the terminal and in the log.
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  // A trace never fails the program.
  const bool alone = LoggedAlone();
  if (!alone) WriteAll(STDERR_FILENO, bytes);
  if (!sink.log.Append(bytes) && alone) WriteAll(STDERR_FILENO, bytes);
  if (sink.capturing) sink.captured.emplace_back(text);
}

void StartLog() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.log.Append({});
}

void StartCapture() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.captured.clear();
  sink.capturing = true;
}

std::vector<std::u16string> TakeCaptured() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return std::exchange(sink.captured, {});
}

void StopCapture() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.capturing = false;
  sink.captured.clear();
}

}  // namespace hu::trace
