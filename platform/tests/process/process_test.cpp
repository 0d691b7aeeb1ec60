/*
 * Starts real child programs through CreateProcessW and checks what the parent can learn of them:
 * exit codes, ids, paths and signalled handles. The fixture installs a probe program on a
 * temporary device root, and the first words of its command line tell it what to do. A test starts
 * it, waits for it or terminates it, and then closes both handles. The closing matters, because an
 * open handle keeps the ended process's id reserved.
 */
#include <windows.h>
#include "hu/executable_of.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <string>

namespace {

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override { hu::testing::InstallProgram(root.Path(), "hu_probe", "Probe.exe"); }

  // Starts the probe with a command line; the information is kept for the test to close.
  PROCESS_INFORMATION Start(const std::u16string& commandLine, LPCWSTR program = u"\\ResidentFlash2\\app\\Probe.exe") {
    // CreateProcessW takes a writable command line, so the text is copied into a zeroed buffer
    // that also supplies the terminator; it must stay below 260 characters.
    WCHAR line[260] = {};
    std::copy(commandLine.begin(), commandLine.end(), line);
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(CreateProcessW(program, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    return pi;
  }

  // Waits first, because the exit code reads STILL_ACTIVE until the program has ended. The handles
  // stay open, so a test can go on asking about the ended process.
  DWORD WaitExit(const PROCESS_INFORMATION& pi) {
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    return code;
  }

  void Close(const PROCESS_INFORMATION& pi) {
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }

  hu::testing::TempDeviceRoot root;
};

TEST_F(ProcessTest, ChildSeesExactlyItsCommandLineAndDevicePath) {
  // The program is named in another letter case than its link: the device ignores case.
  auto pi = Start(u"identity out.txt  with \"quotes\" and 中文", u"\\residentflash2\\APP\\probe.EXE");
  EXPECT_EQ(WaitExit(pi), 0u);
  // The probe wrote its command line and then its path. The double space, the quotes and the
  // Chinese text are unchanged, and the path keeps the letter case of the call.
  EXPECT_EQ(root.Read("out.txt"), "identity out.txt  with \"quotes\" and 中文\n\\residentflash2\\APP\\probe.EXE\n");
  Close(pi);
}

// The window server names the programs that connect by their files: under an emulator (an ARM
// build under qemu-user) too, where the kernel names the emulator.
TEST_F(ProcessTest, TheExecutableOfAProcessIsItsProgramsFileWhateverRunsIt) {
  auto pi = Start(u"sleep");
  // Resolved through links, so that both sides name the real file.
  const std::string file = std::filesystem::canonical(hu::testing::TestProgram("hu_probe")).string();
  // Polled, because a process just spawned may not be running its program yet.
  EXPECT_TRUE(hu::testing::WaitFor([&] { return hu::ExecutableOf(static_cast<pid_t>(pi.dwProcessId)) == file; }))
      << hu::ExecutableOf(static_cast<pid_t>(pi.dwProcessId));
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 1));
  WaitExit(pi);
  Close(pi);
  // The process has ended, so there is no program left to name.
  EXPECT_EQ(hu::ExecutableOf(static_cast<pid_t>(pi.dwProcessId)), "");
}

TEST_F(ProcessTest, ProgramNamedByTheFirstWordOfTheCommandLine) {
  // With no program argument, the first word names the file and the probe gets "exit 7" to act on.
  WCHAR line[] = u"\\ResidentFlash2\\app\\Probe.exe exit 7";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(WaitExit(pi), 7u);
  Close(pi);
}

TEST_F(ProcessTest, ExitCodeIsStillActiveUntilTheProgramEnds) {
  // The probe keeps running until it is terminated, so the checks below cannot race with its end.
  auto pi = Start(u"sleep");
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_NE(pi.dwProcessId, 0u);
  EXPECT_EQ(pi.dwThreadId, pi.dwProcessId);

  EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
  // The thread handle is signalled with the process.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitExit(pi), 42u);
  Close(pi);
}

TEST_F(ProcessTest, PidStaysReservedUntilTheLastHandleCloses) {
  auto pi = Start(u"exit 0");
  WaitExit(pi);
  // Still a zombie of ours: the id names no other process, and signal 0 finds it.
  EXPECT_EQ(kill(static_cast<pid_t>(pi.dwProcessId), 0), 0);
  HANDLE again = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi.dwProcessId);
  ASSERT_NE(again, nullptr);
  // Starts at 1, so reading 0 shows that the call wrote the exit code.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(again, &code));
  EXPECT_EQ(code, 0u);
  Close(pi);
  EXPECT_EQ(kill(static_cast<pid_t>(pi.dwProcessId), 0), 0) << "OpenProcess's handle still holds it";
  CloseHandle(again);
  // The last handle is closed, the zombie is reaped and signal 0 finds no such process.
  EXPECT_NE(kill(static_cast<pid_t>(pi.dwProcessId), 0), 0);
}

TEST_F(ProcessTest, MissingProgramFails) {
  WCHAR line[] = u"x";
  PROCESS_INFORMATION pi{};
  // Cleared, so that the code read below must come from the failing call.
  SetLastError(0);
  EXPECT_FALSE(CreateProcessW(u"\\ResidentFlash2\\app\\Nothing.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProcessTest, ModuleFileNameIsCutToTheBuffer) {
  WCHAR small[5];
  // The cut name fills the buffer: four characters and the terminator, with the full size of 5 as
  // the result.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small[4], 0);
  WCHAR full[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, full, MAX_PATH);
  EXPECT_EQ(std::u16string(full, n), u"\\ResidentFlash2\\app\\platform_process_tests.exe");
}

TEST_F(ProcessTest, ImageNameIsTheDevicePathTheProgramRunsAs) {
  auto pi = Start(u"single imaged");
  // Once it holds its mutex it runs as its program (a process just spawned may still be becoming it).
  EXPECT_TRUE(hu::testing::WaitFor([&] { return !root.Read("holding-imaged").empty(); }, std::chrono::seconds(10)));
  HANDLE opened = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pi.dwProcessId);
  ASSERT_TRUE(opened);
  // The handle from CreateProcessW and the one opened by id must give the same answer.
  for (HANDLE process : {pi.hProcess, opened}) {
    WCHAR path[MAX_PATH];
    // On entry the size of the buffer, on return the length without the terminator; it must be set
    // again before each call.
    DWORD size = MAX_PATH;
    ASSERT_TRUE(QueryFullProcessImageNameW(process, 0, path, &size));
    EXPECT_EQ(std::u16string(path, size), u"\\ResidentFlash2\\app\\Probe.exe");
    // The path has 29 characters, so a buffer of 10 is refused.
    size = 10;
    EXPECT_FALSE(QueryFullProcessImageNameW(process, 0, path, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  }
  WCHAR own[MAX_PATH], module[MAX_PATH];
  DWORD size = MAX_PATH;
  ASSERT_TRUE(QueryFullProcessImageNameW(GetCurrentProcess(), 0, own, &size));
  EXPECT_EQ(size, GetModuleFileNameW(nullptr, module, MAX_PATH));
  EXPECT_EQ(std::u16string(own), std::u16string(module));

  TerminateProcess(pi.hProcess, 0);
  WaitExit(pi);
  // Back to the full size, so a short buffer cannot be the reason for the failure. The handle is
  // still open, but the image name is gone once the program has ended.
  size = MAX_PATH;
  EXPECT_FALSE(QueryFullProcessImageNameW(opened, 0, own, &size)) << "the program has ended";
  CloseHandle(opened);
  Close(pi);
}

}  // namespace
