// The SD-card thread: what each event of the card driver makes of it, the import 3 s after a
// card arrives, on the manual clock, and a prompt stop at teardown.
#include "bmp_builder.h"
#include "hu/trace.h"
#include "hu/waitable.h"
#include "platform/testing/spy.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/home/SdCardWatcher.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/logo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace sdcard_test;

class SdWatcher : public spy::Fixture, protected LogoStore {
protected:
  // The windows exist and the trace capture runs before the watcher starts, so nothing its thread
  // posts or traces can be missed. The final wait makes each test begin with the thread waiting
  // for a card event.
  void SetUp() override {
    spy::Fixture::SetUp();
    g_nLogoIndex = 3;
    spy::Create(first);
    spy::Create(second);
    hu::trace::StartCapture();
    watcher.Start();
    // A named event that already exists is opened rather than created anew, which is how this
    // handle and the watcher's can refer to one object. It is a manual-reset event, so it stays
    // set until someone resets it.
    driver = CreateEventW(nullptr, TRUE, FALSE, u"HU_SD_CARD_PLUG_IN_OUT_EVENT");
    ASSERT_NE(driver, nullptr);
    WaitUntilIdle();
  }
  // The thread is joined first, since it may use the event, the trace capture and the windows
  // until then. Tests that stopped the watcher themselves make this a repeated Stop, which must do
  // no harm.
  void TearDown() override {
    watcher.Stop();
    CloseHandle(driver);
    hu::trace::StopCapture();
    spy::Fixture::TearDown();
  }

  // Counts the waits now blocked on the object behind the handle, read under the kernel lock. Both
  // wait helpers poll this to learn where the thread is. It needs a running watcher, because Stop
  // clears the handles.
  static size_t BlockedOn(HANDLE handle) {
    auto object = hu::FindWaitable(handle);
    auto lock = hu::LockKernel();
    return object->BlockedWaits();
  }
  // The thread waits for the next card event (it has handled the last one).
  void WaitUntilIdle() {
    while (BlockedOn(watcher.CardEvent()) == 0) std::this_thread::yield();
  }
  // The thread waits for a card's files to settle.
  void WaitUntilSettling() {
    while (BlockedOn(watcher.CardEvent()) != 0 || BlockedOn(watcher.StopEvent()) == 0) std::this_thread::yield();
  }
  // The driver's signal. Setting the event ends the thread's wait before SetEvent returns, so
  // WaitUntilIdle after it sees the thread come back, never the wait it left.
  void Signal(DWORD data) {
    // The data has to be in place before the event is set, as the thread may wake and read it at
    // once.
    SetEventData(driver, data);
    SetEvent(driver);
  }
  // Posted messages reach the windows, and through them the log, only when pumped.
  std::vector<std::string> CardMessages() {
    Pump();
    return log.Of({WM_USER_SDCARD_IN, WM_USER_SDCARD_OUT});
  }
  // Taking the captured traces also removes them, so each call returns only what was traced since
  // the one before.
  std::vector<std::u16string> SdTraces() {
    std::vector<std::u16string> out;
    for (auto& t : hu::trace::TakeCaptured())
      if (t.starts_with(u"[SDHC]")) out.push_back(t);
    return out;
  }

  spy::Window first{"first", &log};
  spy::Window second{"second", &log};
  CSdCardWatcher watcher;
  HANDLE driver = nullptr;
};

const std::string kIn = spy::MessageName(WM_USER_SDCARD_IN) + "/0";
const std::string kOut = spy::MessageName(WM_USER_SDCARD_OUT) + "/0";

TEST_F(SdWatcher, InsertedCardIsAnnouncedToEveryWindowAndItsLogoImportedThreeSecondsLater) {
  Bmp bmp;
  // A single red pixel at the top left is enough to recognise the import at (200, 100) of the
  // picture.
  bmp.pixel = [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : 0u; };
  root.Write("SDMMC/logo.bmp", bmp.File());

  Signal(1);
  // The clock may move only once the thread is in its timed wait; time advanced earlier would not
  // count towards the three seconds.
  WaitUntilSettling();
  EXPECT_EQ(SdTraces(), std::vector<std::u16string>{u"[SDHC] ]SD_CARD_PLUGIN_EVENT\r\n"});
  std::vector<std::string> seen = CardMessages();
  // The order in which the windows are told is not part of the contract, so it is sorted away.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"first:" + kIn, "second:" + kIn}));

  // One millisecond short of 3000: the thread must still be settling, with the disk and the index
  // untouched.
  hu::clock::Advance(2999);
  WaitUntilSettling();
  EXPECT_EQ(root.Read(kDisk), "old picture");
  EXPECT_EQ(g_nLogoIndex, 3);

  hu::clock::Advance(1);
  WaitUntilIdle();
  EXPECT_EQ(PixelAt(root.Read(kDisk), 200, 100), 0xF800);
  EXPECT_EQ(g_nLogoIndex, 101);
  EXPECT_EQ(root.Read(kConfig), "[setting]\nlogo=101\n");
}

TEST_F(SdWatcher, CardWithoutLogoIsAnnouncedAndChangesNothingElse) {
  Signal(1);
  WaitUntilSettling();
  hu::clock::Advance(3000);
  WaitUntilIdle();
  EXPECT_EQ(CardMessages().size(), 2u);
  EXPECT_EQ(root.Read(kDisk), "old picture");
  EXPECT_EQ(root.Read(kConfig), "[setting]\nlogo=3\n");
  EXPECT_EQ(g_nLogoIndex, 3);
}

TEST_F(SdWatcher, ACardWhoseLogoIsNoFileHoldsNothingUpAndTheNextCardIsImported) {
  const std::filesystem::path logo = root.Path() / "SDMMC" / "logo.bmp";
  std::filesystem::create_directories(logo.parent_path());
  // A FIFO without a writer would block a plain open, /dev/zero never ends, and a directory cannot
  // be read as a file. The import has to give up on each without holding the thread.
  const std::function<void()> notFiles[] = {
      [&] { ASSERT_EQ(mkfifo(logo.c_str(), 0644), 0); },
      [&] { std::filesystem::create_symlink("/dev/zero", logo); },
      [&] { std::filesystem::create_directory(logo); },
  };
  for (const auto& make : notFiles) {
    make();
    Signal(1);
    WaitUntilSettling();
    hu::clock::Advance(3000);
    // Returns only if the thread got past the odd logo; were it stuck there, the test would not
    // finish.
    WaitUntilIdle();
    EXPECT_EQ(root.Read(kDisk), "old picture");
    EXPECT_EQ(g_nLogoIndex, 3);
    // Removes the link itself, not /dev/zero, and works on the FIFO and the empty directory too,
    // freeing the name for the next one.
    std::filesystem::remove(logo);
  }
  // The same watcher then imports a proper file, which shows that its thread outlived the three
  // bad cards.
  Bmp bmp;
  bmp.pixel = [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : 0u; };
  root.Write("SDMMC/logo.bmp", bmp.File());
  Signal(1);
  WaitUntilSettling();
  hu::clock::Advance(3000);
  WaitUntilIdle();
  EXPECT_EQ(PixelAt(root.Read(kDisk), 200, 100), 0xF800);
  EXPECT_EQ(g_nLogoIndex, 101);
}

TEST_F(SdWatcher, OtherEventsFollowTheirFirstSetBit) {
  struct Case {
    DWORD data;
    const char16_t* trace;
    std::vector<std::string> posted;
  };
  // The lowest set bit decides: 6 is 2 and 4 and counts as a removal, 12 is 4 and 8 and counts as
  // the event for 4. Only the removal is posted to the windows.
  const Case cases[] = {
      {2, u"[SDHC] ]SD_CARD_PLUGOUT_EVENT\r\n", {"first:" + kOut, "second:" + kOut}},
      {6, u"[SDHC] ]SD_CARD_PLUGOUT_EVENT\r\n", {"first:" + kOut, "second:" + kOut}},
      {4, u"[SDHC] ]SD_CARD_WP_EVENT\r\n", {}},
      {12, u"[SDHC] ]SD_CARD_WP_EVENT\r\n", {}},
      {8, u"[SDHC] ]SD_CARD_WR_EVENT\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    log.Clear();
    Signal(c.data);
    WaitUntilIdle();
    EXPECT_EQ(SdTraces(), std::vector<std::u16string>{c.trace});
    std::vector<std::string> seen = CardMessages();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.posted);
    // A zero timeout merely looks at the event, and waiting does not reset a manual-reset one, so
    // a timeout proves that the thread did.
    EXPECT_EQ(WaitForSingleObject(driver, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // reset by the thread
  }
  // The clock was never advanced, so none of these events went through the three-second wait.
  EXPECT_EQ(hu::clock::NowMs(), 0u);
}

TEST_F(SdWatcher, StopEndsTheSettlingWaitAtOnceWithoutImporting) {
  // A valid logo is on the card, so an import that slipped through during Stop would show on the
  // disk and in the index.
  root.Write("SDMMC/logo.bmp", Bmp{}.File());
  Signal(1);
  WaitUntilSettling();
  watcher.Stop();  // joins the thread; the manual clock never moved
  EXPECT_EQ(watcher.Thread(), nullptr);
  EXPECT_EQ(watcher.CardEvent(), nullptr);
  EXPECT_EQ(watcher.StopEvent(), nullptr);
  EXPECT_EQ(root.Read(kDisk), "old picture");
  EXPECT_EQ(g_nLogoIndex, 3);
}

// Here the thread is blocked waiting for a card event, not settling, and Stop has to wake it from
// that wait as well.
TEST_F(SdWatcher, StopOfAnIdleWatcherJoinsIt) {
  watcher.Stop();
  EXPECT_EQ(watcher.Thread(), nullptr);
  watcher.Stop();  // a second stop has nothing left to do
}

}  // namespace
