// `btsim ctl` from another process drives the phone while the program listens.
#include "platform/testing/build_tree.h"
#include "sim/bt/common/ControlVerbs.h"
#include "stand_in_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace btsim::testing {
namespace {

class CtlSocketTest : public StackTest {
protected:
  void SetUp() override {
    StackTest::SetUp();
    setenv("HU_DESKTOP", m_desktop.c_str(), 1);
  }

  // Runs `btsim ctl WORDS...` (in `folder` when one is named); its exit status, its output in *output.
  int Ctl(std::vector<std::string> words, std::string* output = nullptr, const std::string& folder = {}) {
    const std::string bin = hu::testing::BuildProgram("btsim").string();
    const std::string out = (m_root.Path() / "ctl.out").string();
    words.insert(words.begin(), {bin, "ctl"});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = m_root.Read("ctl.out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A stack that refused to start says why on the terminal, and `btsim ctl` tells the same;
// once a stack starts, the refusal is forgotten.
TEST_F(CtlSocketTest, ARefusedStartIsToldByCtl) {
  EXPECT_FALSE(Start(PhoneScenario() + "BEGIN:VCARD\nFN:Open\n"));
  std::string output;
  EXPECT_EQ(Ctl({"state"}, &output), 2);
  EXPECT_EQ(output.rfind("btsim ctl: the stack is not running: it refused to start: ", 0), 0u) << output;
  EXPECT_NE(output.find("BEGIN:VCARD without END:VCARD"), std::string::npos) << output;

  ASSERT_TRUE(Start());
  EXPECT_EQ(Ctl({"state"}, &output), 0) << output;
  Stop();
  EXPECT_EQ(Ctl({"state"}, &output), 2);
  EXPECT_NE(output.find("is the phone program running?"), std::string::npos) << output;
}

TEST_F(CtlSocketTest, DrivesARingAndARemoteHangupWhileTheProgramListens) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(std::filesystem::exists(m_desktop / "btsim.sock"));
  ConnectHandsFree();

  std::string output;
  EXPECT_EQ(Ctl({"ring", "5551234"}, &output), 0);
  EXPECT_EQ(output, "ok\n");
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_INCOMING, "5551234"}});
  Expect(BT_IND_HFP_RING);
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_INCOMING, "5551234"}});
  ASSERT_EQ(HFP_AnswerCall(0), BT_STATUS_OK);
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_AUDIO_ON);
  EXPECT_EQ(Ctl({"remote-hangup"}), 0);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {});
  Expect(BT_IND_HFP_AUDIO_OFF);

  EXPECT_EQ(Ctl({"fly", "away"}, &output), 1);
  EXPECT_EQ(output.rfind("error: unknown verb 'fly'", 0), 0u) << output;
  EXPECT_EQ(Ctl({"ring", "55x"}, &output), 1);
  EXPECT_EQ(output, "error: bad number '55x' (digits, * and #, + first; at most 32)\n");
  Fence();  // neither changed anything

  EXPECT_EQ(Ctl({"state"}, &output), 0);
  EXPECT_NE(output.find("links hfp"), std::string::npos) << output;
  EXPECT_EQ(Ctl({"log", "2"}, &output), 0);
  EXPECT_EQ(output, "ok\nind BM_MODE 0 mode=3\ncnf BM_SETMODE 0\n");

  // A scenario named relatively is the tool's folder's, wherever the stack runs: it travels as a
  // whole path, also in the answer when it is not there.
  const std::filesystem::path phones = m_root.Path() / "phones";
  std::filesystem::create_directories(phones);
  std::ofstream(phones / "other.phone") << "name = Other\naddress = 01:02:03:04:05:06\nprofiles = hfp\n";
  EXPECT_EQ(Ctl({"scenario", "missing.phone"}, &output, phones.string()), 1);
  EXPECT_EQ(output, "error: " + (phones / "missing.phone").string() + ": cannot be read\n");
  EXPECT_EQ(Ctl({"scenario", "other.phone"}, &output, phones.string()), 0) << output;
  Expect(BT_IND_HFP_DISCONNECT);

  btsim::Shutdown();
  EXPECT_FALSE(std::filesystem::exists(m_desktop / "btsim.sock"));
  EXPECT_EQ(Ctl({"state"}, &output), 2);
}

// The verbs and what each does are there without a phone: help asks no stack.
TEST_F(CtlSocketTest, HelpListsEveryVerbWithoutAStack) {
  std::string output;
  ASSERT_EQ(Ctl({"help"}, &output), 0);
  for (const ControlVerb& verb : ControlVerbs())
    EXPECT_NE(output.find(std::string(verb.usage) + " "), std::string::npos) << verb.usage;
  EXPECT_NE(output.find("withholds the number"), std::string::npos) << output;
  EXPECT_EQ(Ctl({}, &output), 2) << "the usage, with the verbs, on the error stream";
  EXPECT_NE(output.find("remote-hangup"), std::string::npos) << output;
}

TEST_F(CtlSocketTest, ASecondStackOnTheSameDesktopLeavesTheFirstOneItsSocket) {
  ASSERT_TRUE(Start());
  btsim::Shutdown();
  // A socket file left behind by a stack that died is taken over.
  std::ofstream(m_desktop / "btsim.sock") << "";
  ASSERT_TRUE(Start());
  EXPECT_EQ(Ctl({"state"}), 0);
}

}  // namespace
}  // namespace btsim::testing
