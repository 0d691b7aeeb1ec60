// The launcher's touches as the user and the MCU see them: the main window with the device
// skin's 19 icons and three page buttons in solid colours, loaded from its skin file as the shell
// loads it, fingers from the input layer, time on the manual clock, the MCU's line on a pty and
// config.ini in a private device root.
#include <common.h>
#include "hu/ddraw_device.h"
#include "hu/input.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/recording_home_fixture.h"
#include "skin/testing/screen_probe.h"

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace home_test;

const Bytes kBeep{0x55, 0x02, 0x10, 0x05, 0xE9};
const Bytes kMuteKey{0x55, 0x04, 0x10, 0x41, 0x01, 0x20, 0x8A};

// The main window that notes the launcher's and the page buttons' commands instead of running
// them, once the test has set the page it starts on.
class CTestHome : public CHomeDlg {
public:
  bool recording = false;
  std::vector<UINT> commands;       // launcher and page commands received, in order
  std::vector<UINT> sentInRelease;  // those of them sent while a release was handled

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (recording && message == WM_COMMAND && LOWORD(wParam) >= 10000 && LOWORD(wParam) <= 10021) {
      commands.push_back(LOWORD(wParam));
      if (m_bInRelease) sentInRelease.push_back(LOWORD(wParam));
      return 0;
    }
    if (message == WM_LBUTTONUP) {
      m_bInRelease = true;
      const LRESULT result = CHomeDlg::WindowProc(message, wParam, lParam);
      m_bInRelease = false;
      return result;
    }
    return CHomeDlg::WindowProc(message, wParam, lParam);
  }

private:
  bool m_bInRelease = false;
};

std::string OrderText(const std::vector<int>& order) {
  std::string text = "{";
  for (size_t i = 0; i < order.size(); ++i) text += std::to_string(order[i]) + (i + 1 < order.size() ? "," : "}");
  return text;
}

std::vector<int> DefaultOrder() {
  std::vector<int> order;
  for (int icon = 1; icon <= HOME_ICON_COUNT; ++icon) order.push_back(icon);
  return order;
}

class HomeTouchTest : public HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The clock well past the first presses' debounce.
    m_ui.Advance(10000);
    std::filesystem::create_directories(m_line.Root() / "ResidentFlash/config");
    std::ofstream(m_line.Root() / "ResidentFlash/config/config.ini")
        << "[setting]\nlogo=100\n[MainIndex]\nindex=" << OrderText(DefaultOrder()) << "\n";
    // Captions 32 rows high: they reach below the icon's cell.
    for (int icon = 1; icon <= HOME_ICON_COUNT; ++icon)
      WriteBmp(m_line.Root() / "ResidentFlash2/app/UI800480/main" / ("caption" + std::to_string(icon) + ".bmp"), 150,
               32, Caption(icon));
    g_McuSettings.fill(0);
    g_bBacksight = FALSE;
    g_bSwipeEnabled = TRUE;
  }

  // The launcher on `page` as the page command leaves it, in the given order, with the skin's
  // command ids given by `commandOf`(icon) (the device's skin: 9999 + icon).
  CTestHome* Open(
      int page = 0, const std::vector<int>& order = DefaultOrder(),
      std::function<int(int)> commandOf = [](int icon) { return 9999 + icon; }) {
    for (int slot = 0; slot < HOME_ICON_COUNT; ++slot) g_anMainIndex[slot] = order[slot];
    auto* home = new CTestHome();
    OpenWithSkin(MainSkinXml(HOME_ENTRY_COUNT, commandOf), home);
    // The MCU's first status ends the status poll and turns the key beep on.
    McuStatusRecord status{};
    status.wYear = 2026;
    status.bMonth = 1;
    status.bDay = 1;
    status.bHour = 8;
    status.bKeyBeep = 1;
    g_bStatusReceived = FALSE;
    m_ui.Run([&] {
      home->SendMessage(WM_MCU_STATUS, reinterpret_cast<WPARAM>(&status));
      if (page > 0) home->SendMessage(WM_COMMAND, 10019 + page);
      home->Invalidate();
    });
    home->recording = true;
    m_line.Drain();
    return home;
  }

  void Advance(uint64_t ms) { m_ui.Advance(ms); }
  void Press(int x, int y) {
    hu::input::Press(x, y);
    m_ui.Idle();
  }
  void Move(int x, int y) {
    hu::input::Move(x, y);
    m_ui.Idle();
  }
  void Release(int x, int y) {
    hu::input::Release(x, y);
    m_ui.Idle();
  }
  // A quick tap, then the time the next press needs to count.
  void Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
    Advance(300);
  }
  // Holds the icon under (x, y) for the long press and starts dragging it with a first move
  // inside it; the dragged image is then 11 pixels right of the icon's home.
  void StartDrag(int x, int y) {
    Press(x, y);
    Advance(100);
    Move(x + 11, y);
  }

  const SkinButton& Entry(int i) const { return *Probe().Entry(i); }
  COLORREF Mem(int x, int y) {
    COLORREF color = 0;
    m_ui.Run([&] { color = skin_test::ScreenProbe(*m_home).ImagePixel(x, y); });
    return color;
  }
  COLORREF PageStripPixel(int x, int y) {
    COLORREF color = 0;
    m_ui.Run([&] { color = Probe().PageStrip().GetPixel(x, y); });
    return color;
  }
  COLORREF IconStripPixel(int x, int y) {
    COLORREF color = 0;
    m_ui.Run([&] { color = Probe().IconStrip().GetPixel(x, y); });
    return color;
  }
  // What the window shows now (the screen's pixels are 0xRRGGBB).
  static COLORREF Shown(int x, int y) {
    const uint32_t p = At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  std::string SavedIndex() {
    std::ifstream in(m_line.Root() / "ResidentFlash/config/config.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("index=");
    return at == std::string::npos ? "" : text.substr(at + 6, text.find('\n', at) - at - 6);
  }
};

TEST(RectsOverlapTest, TouchingEdgesOverlapOnlyASideApartDoesNot) {
  struct Case {
    RECT a, b;
    BOOL overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE},   {{0, 0, 10, 10}, {10, 0, 20, 10}, TRUE},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, TRUE},  {{0, 0, 10, 10}, {2, 2, 4, 4}, TRUE},
      {{0, 0, 10, 10}, {11, 0, 20, 10}, FALSE}, {{11, 0, 20, 10}, {0, 0, 10, 10}, FALSE},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, FALSE}, {{0, 11, 10, 20}, {0, 0, 10, 10}, FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RectsOverlap(c.a.left, c.a.top, c.a.right, c.a.bottom, c.b.left, c.b.top, c.b.right, c.b.bottom),
              c.overlap)
        << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
}

TEST_F(HomeTouchTest, TapFiresOnReleaseWithABeep) {
  CTestHome* home = Open();
  Press(450, 100);  // the third icon
  EXPECT_TRUE(home->commands.empty()) << "nothing fires on the press";
  EXPECT_EQ(Entry(2).bPressed, 1);
  EXPECT_EQ(m_line.Drain(), Bytes{});
  Release(460, 110);
  EXPECT_EQ(home->sentInRelease, std::vector<UINT>{10002}) << "sent at once";
  EXPECT_EQ(Entry(2).bPressed, 0);
  EXPECT_EQ(m_line.Drain(), kBeep);

  Advance(300);
  Tap(420, 440);  // the second page button
  EXPECT_EQ(home->commands, (std::vector<UINT>{10002, 10020}));
}

TEST_F(HomeTouchTest, ReleaseOutsideThePressedIconFiresNothing) {
  CTestHome* home = Open();
  Press(100, 100);
  Release(100, 380);  // below the icon, on no other entry, no swipe
  EXPECT_TRUE(home->commands.empty());
  EXPECT_EQ(Entry(0).bPressed, 0) << "drawn up again";
  EXPECT_EQ(m_line.Drain(), Bytes{});
  Advance(300);
  Tap(100, 100);
  EXPECT_EQ(home->commands, std::vector<UINT>{10000}) << "the next tap is whole";
}

TEST_F(HomeTouchTest, PressesCloserThan300MsApartAreIgnoredAndRestartTheWait) {
  CTestHome* home = Open();
  struct Step {
    uint64_t after;  // since the previous press
    bool fires;
  } steps[] = {{0, true}, {200, false}, {250, false}, {299, false}, {300, true}, {300, true}, {1, false}};
  size_t fired = 0;
  for (const Step& s : steps) {
    Advance(s.after);
    Press(100, 100);
    Release(100, 100);
    if (s.fires) ++fired;
    EXPECT_EQ(home->commands.size(), fired) << "after " << s.after;
  }
}

TEST_F(HomeTouchTest, LongPressWithoutDragStillFiresOnRelease) {
  CTestHome* home = Open();
  Press(100, 100);
  Advance(100);
  EXPECT_TRUE(Probe().DragArmed());
  Move(105, 108);  // finger jitter inside the icon: no drag
  Release(105, 108);
  EXPECT_EQ(home->commands, std::vector<UINT>{10000});
  EXPECT_EQ(SavedIndex(), OrderText(DefaultOrder()));
}

TEST_F(HomeTouchTest, ALongPressArmsNoDragForTheNextPress) {
  CTestHome* home = Open();
  Press(100, 100);
  Advance(100);
  Release(100, 100);
  Advance(300);
  Press(320, 440);  // the first page button
  Move(340, 440);
  Move(360, 445);
  Release(360, 445);
  EXPECT_EQ(home->commands, (std::vector<UINT>{10000, 10019}));
  EXPECT_FALSE(Probe().DragDrawn());
}

TEST_F(HomeTouchTest, SwipeTurnsThePageBeyond60PixelsAboveTheBar) {
  struct Case {
    int page;
    int pressX, pressY, releaseX, releaseY;
    uint64_t holdMs;
    UINT command;  // 0: none
  } cases[] = {
      {0, 400, 190, 340, 190, 0, 0},     {0, 400, 190, 339, 190, 0, 10020},  // 60 and 61 to the left
      {1, 300, 190, 361, 190, 0, 10019}, {1, 300, 190, 360, 190, 0, 0},
      {1, 500, 190, 439, 190, 0, 10021}, {2, 300, 190, 400, 190, 0, 10020},
      {0, 300, 190, 500, 190, 0, 0},     {2, 500, 190, 300, 190, 0, 0},  // past the first or last page
      {0, 400, 395, 300, 395, 0, 10020}, {0, 400, 396, 300, 190, 0, 0},
      {0, 400, 190, 300, 396, 0, 0},     {0, 100, 100, 10, 100, 99, 10020},  // from an icon, before the long press
      {0, 100, 100, 10, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + ": " + std::to_string(c.pressX) + "," + std::to_string(c.pressY) + " -> " +
                 std::to_string(c.releaseX) + "," + std::to_string(c.releaseY) + " held " + std::to_string(c.holdMs));
    CTestHome* home = Open(c.page);
    Press(c.pressX, c.pressY);
    Advance(c.holdMs);
    Release(c.releaseX, c.releaseY);
    EXPECT_EQ(home->commands, c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{});
    EXPECT_TRUE(home->sentInRelease.empty()) << "posted";
    Close();
    Advance(300);
  }
}

TEST_F(HomeTouchTest, DragHeldAtAScreenEdgeFor500MsTurnsThePage) {
  struct Case {
    int page;
    int slot;      // the dragged icon
    LONG left;     // where the dragged image goes
    UINT command;  // 0: none
  } cases[] = {
      {0, 0, 670, 10020}, {0, 0, 669, 0}, {1, 8, 690, 10021}, {2, 16, 690, 0},
      {1, 9, 10, 10019},  {1, 9, 11, 0},  {2, 17, 0, 10020},  {0, 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " slot " + std::to_string(c.slot) + " to " + std::to_string(c.left));
    CTestHome* home = Open(c.page);
    const RECT& r = Entry(c.slot).rc;
    StartDrag(r.left + 70, r.top + 60);  // the finger stays 70 right of the image's left
    Move(c.left + 70, r.top + 60);
    EXPECT_EQ(Probe().DragImageAt().x, c.left);
    Advance(499);
    EXPECT_TRUE(home->commands.empty());
    Advance(1);
    EXPECT_EQ(home->commands, c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{});
    Advance(1000);
    EXPECT_EQ(home->commands.size(), c.command ? 1u : 0u) << "once";
    Release(c.left + 70, r.top + 60);
    Close();
    Advance(300);
  }
}

TEST_F(HomeTouchTest, EveryMoveAtTheEdgeRestartsTheWaitAndLeavingItStopsIt) {
  CTestHome* home = Open();
  StartDrag(100, 100);
  Move(760, 100);
  Advance(400);
  Move(780, 100);
  Advance(400);
  EXPECT_TRUE(home->commands.empty());
  Move(500, 100);
  Advance(1000);
  EXPECT_TRUE(home->commands.empty());
  Move(780, 100);
  Advance(500);
  EXPECT_EQ(home->commands, std::vector<UINT>{10020});
}

TEST_F(HomeTouchTest, PageTurnedByADragShowsTheIconsHomeEmptyAndKeepsTheDraggedImage) {
  CTestHome* home = Open(1);
  const RECT home9 = Entry(9).rc;  // icon 10 at x 217 of page 1, x 1017 in the strips
  // Beside its cell on its own page, and its place on another page: what the strips hold there.
  const COLORREF besideTheCell = PageStripPixel(1017 + 170, 24 + 100);
  const COLORREF onAnotherPage = PageStripPixel(217 + 100, 24 + 100);
  ASSERT_EQ(onAnotherPage, IconUp(2));
  // The next icon's cell, which an erase wider than the dragged icon's own would reach.
  const COLORREF nextCell = PageStripPixel(1017 + 187 + 100, 24 + 100);
  ASSERT_EQ(nextCell, IconUp(11));
  StartDrag(home9.left + 70, home9.top + 60);
  Move(10 + 70, home9.top + 60);
  Advance(500);
  ASSERT_EQ(home->commands, std::vector<UINT>{10019});
  EXPECT_EQ(IconStripPixel(1017 + 100, 24 + 100), RGB(0, 0, 0));
  EXPECT_EQ(PageStripPixel(1017 + 100, 24 + 100), kWallpaper);
  EXPECT_EQ(PageStripPixel(1017 + 170, 24 + 100), besideTheCell) << "only the icon's cell";
  EXPECT_EQ(PageStripPixel(1017 + 187 + 100, 24 + 100), nextCell) << "only the icon's cell";
  EXPECT_EQ(PageStripPixel(217 + 100, 24 + 100), onAnotherPage) << "only on its own page";
  EXPECT_EQ(Mem(10 + 5, home9.top + 5), IconDown(10));
  EXPECT_EQ(Mem(10 + 5, home9.top + 160), Caption(10));
}

TEST_F(HomeTouchTest, DraggedImageStaysBetweenTheTopAndTop220) {
  struct Case {
    int fingerY;
    LONG top;
    LONG heldFingerY;  // the finger as the drag keeps it: 76 below the image's top
  } cases[] = {{0, 0, 76}, {250, 174, 250}, {400, 220, 296}, {479, 220, 296}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fingerY);
    Open();
    StartDrag(100, 100);  // grabbed 76 below the icon's top
    Move(111 + 300, c.fingerY);
    EXPECT_EQ(Probe().DragImageAt().y, c.top);
    EXPECT_EQ(Probe().Finger().y, c.heldFingerY);
    EXPECT_EQ(Mem(341 + 5, c.top + 5), IconDown(1));
    EXPECT_EQ(Mem(341 + 5, c.top + 160), Caption(1));
    Release(111 + 300, c.fingerY);
    Close();
    Advance(300);
  }
}

TEST_F(HomeTouchTest, ADraggedIconLeavesNoTrailOfItsCaption) {
  Open();
  StartDrag(100, 260);  // the fifth place: its caption lies 155 below the icon's top 207, 32 rows high
  Move(111, 200);
  for (int y : {362, 380, 388, 393}) EXPECT_EQ(Shown(100, y), kWallpaper) << "row " << y << " of the caption";
  EXPECT_EQ(Shown(100, 302 + 30), Caption(5)) << "the caption goes with the image";
  Move(111, 140);
  EXPECT_EQ(Shown(100, 331), kWallpaper) << "nothing where it passed";
  Release(111, 140);
}

TEST_F(HomeTouchTest, DroppingAnIconOnAnotherSwapsThemAndSavesTheOrder) {
  CTestHome* home = Open();
  StartDrag(100, 100);
  Move(111 + 187, 100);  // over the second icon
  EXPECT_EQ(Probe().DropTarget(), 1);
  EXPECT_EQ(Mem(212 + 1, 30), IconUp(2)) << "the target trembles 5 pixels aside";
  EXPECT_EQ(Mem(228 + 5, 30), IconDown(1)) << "the dragged image over it";
  EXPECT_EQ(Shown(212 + 1, 30), IconUp(2)) << "both on the screen at once";
  EXPECT_EQ(Shown(228 + 5, 30), IconDown(1));
  EXPECT_EQ(Shown(30 + 5, 24 + 5), kWallpaper) << "the icon's home shows empty";
  Release(111 + 187, 100);

  EXPECT_TRUE(home->commands.empty()) << "a drop fires nothing";
  EXPECT_EQ(SavedIndex(), "{2,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19}");
  EXPECT_EQ(g_anMainIndex[0], 2);
  EXPECT_EQ(Entry(0).nID, 10001);
  EXPECT_STREQ(Entry(0).szName, "ipod");
  EXPECT_EQ(Entry(1).nID, 10000);
  EXPECT_STREQ(Entry(1).szName, "dvd");
  EXPECT_EQ(Entry(0).rc.left, 30) << "the places stay";
  EXPECT_EQ(Mem(30 + 5, 24 + 5), IconUp(2));
  EXPECT_EQ(Mem(30 + 5, 24 + 160), Caption(2));
  EXPECT_EQ(Mem(217 + 5, 24 + 5), IconUp(1));
  EXPECT_EQ(Mem(217 + 5, 24 + 160), Caption(1));
  EXPECT_EQ(Mem(212 + 1, 30), kWallpaper) << "the trembling copy is gone";
  EXPECT_EQ(Probe().Pressed(), -1);
  EXPECT_FALSE(Probe().DragDrawn());

  Advance(300);
  Tap(100, 100);
  EXPECT_EQ(home->commands, std::vector<UINT>{10001}) << "the first place now fires the second icon's command";
}

TEST_F(HomeTouchTest, SavedOrderFollowsTheIconsWhateverIdsTheSkinGivesThem) {
  // A skin that numbers its commands backwards: ids say nothing about the icons.
  const std::vector<int> order{3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  Open(0, order, [](int icon) { return 10019 - icon; });
  StartDrag(300, 100);  // the second place, icon 1
  Move(311 + 187, 100);
  Release(311 + 187, 100);
  EXPECT_EQ(SavedIndex(), "{3,2,1,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19}");
  EXPECT_EQ(Entry(1).nID, 10017);
}

TEST_F(HomeTouchTest, DropOutsideEveryIconReturnsItHome) {
  CTestHome* home = Open(2);   // the last page has one row of three icons
  StartDrag(300, 100);         // icon 18 at x 217
  Move(311 + 150, 100 + 176);  // below the third icon, over its caption
  EXPECT_EQ(Probe().DropTarget(), -1);
  Release(311 + 150, 100 + 176);

  EXPECT_TRUE(home->commands.empty());
  EXPECT_EQ(SavedIndex(), OrderText(DefaultOrder()));
  EXPECT_EQ(Entry(17).nID, 10017);
  EXPECT_EQ(Mem(217 + 5, 24 + 5), IconUp(18)) << "home again";
  EXPECT_EQ(Mem(217 + 5, 24 + 160), Caption(18));
  EXPECT_EQ(Mem(378 + 5, 300), kWallpaper) << "nothing left where it was dropped";
  EXPECT_EQ(Mem(404 + 5, 205), Caption(19)) << "the neighbour's caption under it stays";
}

// The MCU's home-mode command in the midst of a drag: the drag ends and the launcher's short
// timer starts, as the recording window notes it.
TEST_F(HomeTouchTest, HomeEntersTheLauncherAndStartsItsShortTimer) {
  auto* home = new CRecordingHome(m_line);
  OpenWithSkin(MainSkinXml(HOME_ENTRY_COUNT), home);
  StartDrag(100, 100);
  ASSERT_TRUE(Probe().DragStarted());
  g_bHomeEntered = FALSE;
  m_line.Drain();
  Menu(MODE_HOME);
  EXPECT_EQ(m_line.Drain(), ModeReport(1));
  EXPECT_TRUE(g_bHomeEntered);
  EXPECT_FALSE(Probe().DragStarted());
  EXPECT_EQ(Probe().Mode(), 1);
  Advance(99);
  EXPECT_TRUE(home->m_timers.empty());
  Advance(1);
  EXPECT_EQ(home->m_timers, std::vector<UINT_PTR>{4});
}

TEST_F(HomeTouchTest, VolumeAreaSendsTheMuteKey) {
  CTestHome* home = Open();
  Tap(240, 450);
  EXPECT_EQ(m_line.Drain(), [] {
    Bytes both = kBeep;
    both.insert(both.end(), kMuteKey.begin(), kMuteKey.end());
    return both;
  }());
  Tap(199, 450);
  Tap(280, 450);
  EXPECT_EQ(m_line.Drain(), Bytes{});
  g_McuSettings[MCU_SETTING_KEYBEEP] = 0;
  Tap(279, 425);
  EXPECT_EQ(m_line.Drain(), kMuteKey);
  EXPECT_TRUE(home->commands.empty());
}

// Touches that must count nowhere: a tap on an icon and on the volume area, a swipe from this
// press or from the last accepted one, and a long press with a move; `touch` delivers each.
void IgnoredTouches(const std::function<void(UINT message, int x, int y)>& touch,
                    const std::function<void(uint64_t ms)>& wait, const std::function<BOOL()>& dragArmed) {
  const auto tap = [&](int x, int y) {
    touch(WM_LBUTTONDOWN, x, y);
    touch(WM_LBUTTONUP, x, y);
    wait(300);  // the time the next press needs to count
  };
  tap(100, 100);  // an icon
  tap(240, 450);  // the volume area
  touch(WM_LBUTTONDOWN, 200, 300);
  touch(WM_LBUTTONUP, 100, 300);
  touch(WM_LBUTTONDOWN, 100, 100);
  wait(100);
  touch(WM_MOUSEMOVE, 150, 100);
  EXPECT_FALSE(dragArmed());
  touch(WM_LBUTTONUP, 150, 100);
}

TEST_F(HomeTouchTest, TouchesAreIgnoredWhileReversingBeforeHomeAndDuringASlide) {
  CTestHome* home = Open(1);
  Menu(MODE_HOME);  // where a page change slides
  const auto dragArmed = [this] { return Probe().DragArmed(); };
  // From the input layer, on the test's thread.
  const auto finger = [&] {
    IgnoredTouches(
        [&](UINT message, int x, int y) {
          if (message == WM_LBUTTONDOWN) Press(x, y);
          if (message == WM_MOUSEMOVE) Move(x, y);
          if (message == WM_LBUTTONUP) Release(x, y);
        },
        [&](uint64_t ms) { Advance(ms); }, dragArmed);
  };
  // The slide runs on the UI thread from start to end, so the touches reach the window in its
  // midst only from there: sent, as the input layer would post them, within a flip of the slide
  // once it shows, the clock moved on by that thread.
  const auto duringASlide = [&] {
    bool touched = false;
    home->recording = false;  // the page command itself runs; the touches' commands are noted
    hu::ddraw::WatchFlips([&](bool flipped) {
      if (!flipped || touched || !hu::screen::OverlayShown()) return;
      touched = true;
      home->recording = true;
      SCOPED_TRACE("within a flip of the slide");  // the test thread's trace is not this thread's
      IgnoredTouches(
          [&](UINT message, int x, int y) {
            home->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
          },
          [](uint64_t ms) { hu::clock::Advance(ms); }, dragArmed);
    });
    Command(10019);  // to the first page: a swipe to the left taken in the slide would turn it back
    hu::ddraw::WatchFlips({});
    home->recording = true;
    ASSERT_TRUE(touched);
  };
  const struct Case {
    const char* when;
    std::function<void()> touches;
  } cases[] = {{"reversing",
                [&] {
                  g_bBacksight = TRUE;
                  finger();
                  g_bBacksight = FALSE;
                }},
               {"before home",
                [&] {
                  g_bHomeEntered = FALSE;
                  finger();
                  g_bHomeEntered = TRUE;
                }},
               {"sliding", duringASlide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Tap(500, 190);  // an accepted press between the rows, far from the touches that follow
    m_line.Drain();
    c.touches();
    EXPECT_TRUE(home->commands.empty());
    EXPECT_EQ(m_line.Drain(), Bytes{});
    EXPECT_EQ(Entry(8).bPressed, 0);
    Advance(300);
  }
}

}  // namespace
