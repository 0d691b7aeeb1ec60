// The contacts' .vcf and .vct under kill -9: a child process rewrites the list and is killed at
// each stop of its system calls in turn (it runs traced, stopping as each call begins: a kill
// there leaves the files as a kill just after the call before would, so every state of the
// files between two calls is met once); after every kill the program reads back the old list or
// the new one, whole.
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/GVCardParser.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "pb_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kOldCount = 30;
constexpr int kNewCount = 20;

void Fill(GPBMgrContact& mgr, const char* pszKind, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string name = std::string(pszKind) + " " + std::to_string(i);
    GPBRecord* pRecord = mgr.NewRecord(0);
    pRecord->AddField(PB_FIELD_NAME, std::u16string(name.begin(), name.end()).c_str());
    pRecord->AddField(PB_FIELD_CELL, u"5551234");
  }
}

// "old" or "new" when the files read back as that whole list, else what was read.
std::string ReadBack() {
  GPBMgrContact back;
  GVCardParser parser;
  GVCardIndex index;
  if (PBReadLocalList(parser, index, E_PB_CONTACT, back) != 0) return "unreadable";
  for (const auto& [pszKind, count] : {std::pair{"old", kOldCount}, std::pair{"new", kNewCount}}) {
    bool whole = static_cast<int>(back.GetCount()) == count;
    for (int i = 0; whole && i < count; ++i) {
      const std::string name = std::string(pszKind) + " " + std::to_string(i);
      whole = pbtest::Text(back.GetAt(i)->GetName()) == std::u16string(name.begin(), name.end());
    }
    if (whole) return pszKind;
  }
  return std::to_string(back.GetCount()) + " cards of neither list";
}

// In the child: from now on every system call stops before it begins, for the tracer.
void StopAtEverySystemCall() {
  sock_filter trace = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE);
  sock_fprog program{1, &trace};
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

// Whether a child of this process can be stopped at its system calls: qemu-user, which runs an
// ARM build's tests, emulates neither ptrace nor seccomp filters, and a child that stopped itself
// for a tracer that never comes would stop for ever.
bool ChildrenCanBeTraced() {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool traced = ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0;
    sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    sock_fprog program{1, &allow};
    const bool filtered =
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    _exit(traced && filtered ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the traced child to its `stop`-th system-call stop and kills it there: false when it ended
// before.
bool KillAtStop(pid_t pid, int stop) {
  int status = 0;
  waitpid(pid, &status, 0);  // stopped by itself before the rewrite
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
  int stops = 0;
  int signal = 0;
  for (;;) {
    ptrace(PTRACE_CONT, pid, nullptr, signal);
    signal = 0;
    if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) return false;
    if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      signal = WSTOPSIG(status);
      continue;
    }
    if (++stops == stop) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return true;
    }
  }
}

class LocalPairKill : public pbtest::DeviceRootTest {};

TEST_F(LocalPairKill, AKillAtAnyPointOfTheRewriteLeavesTheOldOrTheNewListWhole) {
  if (!ChildrenCanBeTraced()) GTEST_SKIP() << "this processor's emulator stops no child at its system calls";
  GPBMgrContact oldList, newList;
  Fill(oldList, "old", kOldCount);
  Fill(newList, "new", kNewCount);
  GVCardWriter writer;
  ASSERT_EQ(PBWriteLocalList(writer, E_PB_CONTACT, oldList), 0u);

  int kills = 0, newSeen = 0;
  for (int stop = 1;; ++stop) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      raise(SIGSTOP);
      StopAtEverySystemCall();
      GVCardWriter childWriter;
      _exit(PBWriteLocalList(childWriter, E_PB_CONTACT, newList) == 0 ? 0 : 1);
    }
    const bool killed = KillAtStop(pid, stop);
    const std::string seen = ReadBack();
    if (!killed) {
      EXPECT_EQ(seen, "new") << "the rewrite that ran to its end";
      break;
    }
    ++kills;
    ASSERT_TRUE(seen == "old" || seen == "new") << "killed at stop " << stop << ": " << seen;
    for (const char* pszLeft : {"Contact.vcf.new", "Contact.vct.new", "Contact.vct.next"})
      EXPECT_FALSE(std::filesystem::exists(m_root / "ResidentFlash/config/Local" / pszLeft))
          << pszLeft << " at stop " << stop;
    if (seen == "new") {
      ++newSeen;
      ASSERT_EQ(PBWriteLocalList(writer, E_PB_CONTACT, oldList), 0u);
    }
  }
  EXPECT_GE(kills, 30);
  EXPECT_GT(newSeen, 0) << "some kills came after the new pair was committed";
  EXPECT_GT(kills - newSeen, 0) << "some came before";
}

}  // namespace
