// logstamp between the unit's programs and stderr.log: whatever becomes of the log and whatever
// signal the supervisor's group gets, it reads on to the end of its input, so a program's trace
// never ends the program.
#include "platform/testing/build_tree.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// logstamp writing into `log`, with the write end of its input.
class Stamper {
public:
  explicit Stamper(const std::string& log) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string path = hu::testing::BuildProgram("logstamp").string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    m_input = ends[1];
  }
  ~Stamper() {
    if (m_input >= 0) close(m_input);
    if (m_pid > 0) Exit();
  }
  // The program's side: false once what it writes is refused.
  bool Write(const std::string& text) const {
    return write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  pid_t Pid() const { return m_pid; }
  // Its input's end; its exit status, -1 when a signal ended it.
  int Exit() {
    if (m_input >= 0) close(m_input);
    m_input = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t m_pid = -1;
  int m_input = -1;
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A log that cannot be written (a full disk) ends no program: every trace is taken to the end.
TEST(LogStamp, ALogThatCannotBeWrittenStillTakesEveryTrace) {
  const auto kept = signal(SIGPIPE, SIG_IGN);  // a stamper that quit shows as a refused write
  Stamper stamper("/dev/full");
  const std::string trace(1000, 'x');
  bool taken = true;
  for (int i = 0; i < 1000 && taken; ++i) taken = stamper.Write(trace + "\n");
  EXPECT_TRUE(taken) << "a trace refused";
  EXPECT_NE(stamper.Exit(), -1);
  signal(SIGPIPE, kept);
}

// Ctrl-C, a closed terminal and the stop of the supervisor's whole group leave it writing: the
// programs' last words, written after, are in the log.
TEST(LogStamp, TheProgramsLastWordsAfterTheStopsSignalsAreKept) {
  const fs::path log = fs::temp_directory_path() / ("logstamp-test-" + std::to_string(getpid()) + ".log");
  fs::remove(log);
  Stamper stamper(log.string());
  ASSERT_TRUE(stamper.Write("first\n"));
  // Once the line is in, the stamper has set itself up.
  ASSERT_TRUE(hu::testing::WaitFor([&] { return FileText(log).find("first\n") != std::string::npos; }));
  for (const int stop : {SIGINT, SIGHUP, SIGTERM}) kill(stamper.Pid(), stop);
  EXPECT_TRUE(stamper.Write("last words\nunended"));
  EXPECT_EQ(stamper.Exit(), 0);
  EXPECT_TRUE(
      std::regex_match(FileText(log), std::regex(R"((\d\d:\d\d:\d\d\.\d\d\d (first|last words|unended)\n){3})")))
      << FileText(log);
  fs::remove(log);
}

}  // namespace
