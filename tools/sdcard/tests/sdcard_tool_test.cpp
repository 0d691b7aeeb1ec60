// The sdcard tool as a person at `make run` uses it: a window server, a program of the device
// that holds the SD-card driver's event, and the card's folder seen at \SDMMC.
#include "platform/testing/build_tree.h"
#include "platform/testing/desktop_listening.h"
#include "platform/testing/desktop_program.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hu::testing::WaitFor;

class SdCardTool : public ::testing::Test {
protected:
  void SetUp() override {
    card = root.Path() / "host-card";
    fs::create_directories(card);
    std::ofstream(card / "logo.bmp") << "picture";
    Spawn({hu::testing::BuildProgram("winserver").string(), "--display", "none"});
    ASSERT_TRUE(WaitFor([&] { return hu::testing::DesktopListening(root.Path() / "desktop/socket"); }));
    Spawn({hu::testing::TestProgram("hu_probe").string(), "watch-event", "HU_SD_CARD_PLUG_IN_OUT_EVENT", "seen"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(root.Path() / "watching-HU_SD_CARD_PLUG_IN_OUT_EVENT"); }));
  }
  void TearDown() override {
    for (pid_t pid : running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = hu::testing::SpawnOnDesktop(args, (root.Path() / "desktop").string(), root.Path().string());
    EXPECT_GT(pid, 0);
    running.push_back(pid);
    return pid;
  }
  int SdCard(std::vector<std::string> args) {
    args.insert(args.begin(), hu::testing::BuildProgram("sdcard").string());
    const pid_t pid = Spawn(args);
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Seen(const std::string& lines) {
    return WaitFor([&] { return root.Read("seen") == lines; });
  }

  hu::testing::TempDeviceRoot root;
  fs::path card;
  std::vector<pid_t> running;
};

TEST_F(SdCardTool, InsertMountsTheFolderAndRemoveTakesItAwayTellingTheDevicesPrograms) {
  ASSERT_EQ(SdCard({"insert", card.string()}), 0);
  EXPECT_TRUE(Seen("1\n"));
  EXPECT_EQ(root.Read("SDMMC/logo.bmp"), "picture");
  EXPECT_EQ(fs::read_symlink(root.Path() / "SDMMC"), fs::canonical(card));

  ASSERT_EQ(SdCard({"remove"}), 0);
  EXPECT_TRUE(Seen("1\n2\n"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Path() / "SDMMC")));
  EXPECT_TRUE(fs::exists(card / "logo.bmp"));  // the host folder is the user's: it stays
}

TEST_F(SdCardTool, RefusedRequestsChangeNothingAndTellNobody) {
  fs::create_directories(root.Path() / "other");
  EXPECT_EQ(SdCard({"remove"}), 1);  // no card in the slot
  EXPECT_EQ(SdCard({"insert", (root.Path() / "missing").string()}), 1);
  EXPECT_EQ(SdCard({"insert"}), 2);
  ASSERT_EQ(SdCard({"insert", card.string()}), 0);
  EXPECT_EQ(SdCard({"insert", (root.Path() / "other").string()}), 1);  // one card at a time
  EXPECT_EQ(fs::read_symlink(root.Path() / "SDMMC"), fs::canonical(card));
  ASSERT_TRUE(Seen("1\n"));

  ASSERT_EQ(SdCard({"remove"}), 0);
  ASSERT_TRUE(Seen("1\n2\n"));
  fs::create_directories(root.Path() / "SDMMC");  // a folder of the image is no card
  EXPECT_EQ(SdCard({"remove"}), 1);
  EXPECT_EQ(SdCard({"insert", card.string()}), 1);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(root.Path() / "SDMMC")));

  // The next card that goes in is the next thing the programs hear of.
  fs::remove(root.Path() / "SDMMC");
  ASSERT_EQ(SdCard({"insert", card.string()}), 0);
  EXPECT_TRUE(Seen("1\n2\n1\n"));
}

}  // namespace

// Without a unit on the desktop (no window server there) the card neither goes in nor comes out:
// the tool says where it looked and fails.
TEST(SdCardWithoutAUnit, ChangesNothingAndNamesTheDesktopItLookedAt) {
  hu::testing::TempDeviceRoot root;
  const fs::path card = root.Path() / "host-card";
  fs::create_directories(card);
  const fs::path desktop = root.Path() / "desktop";
  const fs::path said = root.Path() / "said.txt";
  auto sdcard = [&](const std::string& args) {
    const pid_t pid = hu::testing::SpawnOnDesktop(
        {"/bin/sh", "-c", hu::testing::BuildProgram("sdcard").string() + " " + args + " 2> " + said.string()},
        desktop.string(), root.Path().string());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string noUnit =
      "sdcard: no unit runs at " + desktop.string() + " (no window server there); nothing changed\n";
  EXPECT_EQ(sdcard("insert " + card.string()), 1);
  EXPECT_EQ(root.Read("said.txt"), noUnit);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Path() / "SDMMC")));

  fs::create_directory_symlink(card, root.Path() / "SDMMC");
  EXPECT_EQ(sdcard("remove"), 1);
  EXPECT_EQ(root.Read("said.txt"), noUnit);
  EXPECT_TRUE(fs::is_symlink(root.Path() / "SDMMC"));
}
