#include "hu/trace.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

class Traces : public ::testing::Test {
protected:
  void SetUp() override { hu::trace::StartCapture(); }
  void TearDown() override { hu::trace::StopCapture(); }
};

// The lines of a program's log without their times; each line has one ("12:00:01.234 ").
std::vector<std::string> LoggedLines(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d\d:\d\d:\d\d\.\d\d\d )"))) << line;
    lines.push_back(line.substr(13));
  }
  return lines;
}

// The mark a program writes as it starts its log, with its pid and the date.
void ExpectStartMark(const std::string& line) {
  EXPECT_TRUE(std::regex_match(line, std::regex("===== platform_debug_tests \\(pid " + std::to_string(getpid()) +
                                                "\\) starts, \\d{4}-\\d\\d-\\d\\d")))
      << line;
}

TEST_F(Traces, EveryFormOfTraceIsCapturedAsGiven) {
  OutputDebugStringW(u"[SDHC] ]SD_CARD_PLUGIN_EVENT\r\n");
  OutputDebugStringA("\xD3\xD7\xD4\xB2\r\n");  // 8-bit text is in the system code page
  NKDbgPrintfW(u"SaveInidata = %d, %S\r\n", 1, "ok");
  int evaluated = 0;
  RETAILMSG(1, (u"volume %u\r\n", 25u));
  RETAILMSG(0, (u"never %d\r\n", ++evaluated));
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(hu::trace::TakeCaptured(),
            (Lines{u"[SDHC] ]SD_CARD_PLUGIN_EVENT\r\n", u"幼圆\r\n", u"SaveInidata = 1, ok\r\n", u"volume 25\r\n"}));
  EXPECT_TRUE(hu::trace::TakeCaptured().empty()) << "taking empties the capture";
}

TEST_F(Traces, GoToStandardErrorAsUtf8) {
  char path[] = "/tmp/hu_trace_stderr_XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  const int savedStderr = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  OutputDebugStringW(u"幼圆 on stderr\n");
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  close(file);
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  unlink(path);
  EXPECT_EQ(content.str(), "\xE5\xB9\xBC\xE5\x9C\x86 on stderr\n");
}

// The log carries the time before every line, after the mark of the program's start.
TEST_F(Traces, HuLogAppendsToOneFilePerProgram) {
  char folderTemplate[] = "/tmp/hu_log_XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  const std::filesystem::path log = folder / "platform_debug_tests.log";  // the executable's name

  OutputDebugStringW(u"before HU_LOG\n");
  setenv("HU_LOG", folder.c_str(), 1);
  OutputDebugStringW(u"first 幼圆\r\n");
  NKDbgPrintfW(u"second %d\r\n", 2);
  unsetenv("HU_LOG");
  OutputDebugStringW(u"after HU_LOG\n");

  const std::vector<std::string> lines = LoggedLines(log);
  ASSERT_EQ(lines.size(), 3u);
  ExpectStartMark(lines[0]);
  EXPECT_EQ(lines[1], "first \xE5\xB9\xBC\xE5\x9C\x86\r");
  EXPECT_EQ(lines[2], "second 2\r");
  std::filesystem::remove_all(folder);
}

// A FIFO where the log would be never holds the program: it is refused with one line, and the
// traces go on to standard error.
TEST_F(Traces, HuLogRefusesAFifoWithOneLineAndTracesOn) {
  char folderTemplate[] = "/tmp/hu_log_XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  const std::filesystem::path log = folder / "platform_debug_tests.log";
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  setenv("HU_LOG", folder.c_str(), 1);
  OutputDebugStringW(u"first\n");
  OutputDebugStringW(u"second\n");
  unsetenv("HU_LOG");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "first\nHU_LOG: " + log.string() + " is not a regular file; tracing on without it\nsecond\n");
  EXPECT_EQ(hu::trace::TakeCaptured(), (Lines{u"first\n", u"second\n"}));
  std::filesystem::remove_all(folder);
}

// A trace without a line end gets one on the terminal and in the log, so that the next trace
// starts a line of its own, and each line of a trace gets its time; the capture keeps the text as
// given.
TEST_F(Traces, EveryTraceEndsItsLine) {
  char folderTemplate[] = "/tmp/hu_log_XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  setenv("HU_LOG", folder.c_str(), 1);
  OutputDebugStringW(u"HIDEWINDOW");
  OutputDebugStringW(u"");
  OutputDebugStringW(u"kept\r\n");
  NKDbgPrintfW(u"mode %d", 2);
  OutputDebugStringW(u"two\nlines");
  unsetenv("HU_LOG");
  const std::vector<std::string> lines = LoggedLines(folder / "platform_debug_tests.log");
  ASSERT_EQ(lines.size(), 6u);
  ExpectStartMark(lines[0]);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"HIDEWINDOW", "kept\r", "mode 2", "two", "lines"}));
  EXPECT_EQ(hu::trace::TakeCaptured(), (Lines{u"HIDEWINDOW", u"", u"kept\r\n", u"mode 2", u"two\nlines"}));
  std::filesystem::remove_all(folder);
}

// A program of the device marks its log as it starts, before its first trace. Under the unit's
// supervisor (HU_TRACE_STDERR=0) standard error gets only the traces no log took: those of a log
// refused, with the line that says so, not those the log has.
TEST_F(Traces, TheLogIsMarkedFromTheStartAndStandardErrorGetsWhatNoLogTook) {
  char folderTemplate[] = "/tmp/hu_log_XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate), log = folder / "platform_debug_tests.log";
  setenv("HU_LOG", folder.c_str(), 1);
  setenv("HU_TRACE_STDERR", "0", 1);
  testing::internal::CaptureStderr();
  hu::trace::StartLog();
  const std::vector<std::string> marked = LoggedLines(log);
  OutputDebugStringW(u"logged\n");
  setenv("HU_LOG", (folder / "refused").c_str(), 1);
  std::filesystem::create_directories(folder / "refused" / "platform_debug_tests.log");
  OutputDebugStringW(u"not logged\n");
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("HU_TRACE_STDERR");
  unsetenv("HU_LOG");
  ASSERT_EQ(marked.size(), 1u);
  ExpectStartMark(marked[0]);
  const std::vector<std::string> lines = LoggedLines(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "logged");
  EXPECT_EQ(said, "HU_LOG: " + (folder / "refused" / "platform_debug_tests.log").string() +
                      " is not a regular file; tracing on without it\nnot logged\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
