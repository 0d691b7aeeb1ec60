// The radio screen's life: its slide-in on each showing, touches before it is ready, a wallpaper
// change, its painter against the UI thread under a stream of frequencies, and its place in the
// main window's modes.
#include "hu/clock.h"
#include "radio_fixture.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/testing/home_fixture.h"

#include <fstream>
#include <thread>

namespace radio_test {
namespace {

constexpr COLORREF kOtherWallpaper = RGB(90, 30, 10);

class RadioLife : public RadioFixture {
protected:
  void SetUp() override {
    RadioFixture::SetUp();
    OpenRadio();
    Fill();
  }
  void Hide() { Send(WM_USER_HIDEWINDOW, MODE_HOME); }
  void Show() {
    m_ui.Run([&] {
      m_radio->ShowWindow(SW_SHOW);
      m_radio->UpdateWindow();
    });
  }
  void UseWallpaper(int index) {
    std::ofstream(m_line.Root() / "ResidentFlash/config/config.ini")
        << "[language]\nlan=0\n[setting]\nmainbmpindex=" << index << "\n";
  }
};

// Where the panel's left edge stands on row 200 of the screen: the slide has drawn that much of
// the band from the right edge. -1 while none of it shows.
int PanelLeftEdge() {
  const hu::Surface frame = hu::screen::Compose();
  for (int x = 0; x < 800; ++x)
    if ((frame.Row(200)[x] & 0xFFFFFF) == BarPixel()) return x;
  return -1;
}

TEST_F(RadioLife, EachShowingSlidesTheBandInFromTheRightFiveMillisecondsAWidth) {
  Hide();
  struct Frame {
    uint64_t atMs;
    int edge;
  };
  std::vector<Frame> frames;
  const int listener = hu::clock::AddAdvanceListener([&] {
    if (Probe().Sliding()) frames.push_back({hu::clock::NowMs(), PanelLeftEdge()});
  });
  Show();
  hu::clock::RemoveAdvanceListener(listener);

  std::vector<int> widths;
  for (int x = 0; x < 720; x += 60) widths.push_back(x);
  for (int x = 720; x < 800; x += 20) widths.push_back(x);
  ASSERT_EQ(frames.size(), widths.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(widths[i]);
    // The panel starts 38 pixels into the band.
    EXPECT_EQ(frames[i].edge, widths[i] > 38 ? 800 - widths[i] + 38 : -1);
    if (i) { EXPECT_EQ(frames[i].atMs - frames[i - 1].atMs, 5u); }
  }
  EXPECT_EQ(PanelLeftEdge(), 38) << "the band in place at the end";
  EXPECT_EQ(At(PresetCell(0).left + 1, PresetCell(0).top + 1), Pixel(kFreqBar));
  EXPECT_EQ(Probe().Slides(), 1);

  // Activated again without a hide between (another window went), it only paints.
  frames.clear();
  const int again = hu::clock::AddAdvanceListener([&] { frames.push_back({hu::clock::NowMs(), PanelLeftEdge()}); });
  m_ui.Run([&] {
    m_spy.Hwnd() && ::SetActiveWindow(m_spy.Hwnd());
    m_radio->SetForegroundWindow();
    m_radio->Invalidate();
    m_radio->UpdateWindow();
  });
  hu::clock::RemoveAdvanceListener(again);
  EXPECT_TRUE(frames.empty());
  EXPECT_FALSE(Probe().Sliding());
}

// Entry after entry, a display refresh that falls between the showing and the slide's first paint
// shows what was under the screen, not the finished screen of the entry before, and the refreshes
// of the slide show the band coming in from the right until it stands in place.
TEST_F(RadioLife, EveryEntrySlidesInAndNoneShowsTheLastEntrysScreenFirst) {
  const std::vector<int> slid = [] {
    std::vector<int> edges;
    for (int x = 0; x < 800; x += x >= 720 ? 20 : 60) edges.push_back(x > 38 ? 800 - x + 38 : -1);
    return edges;
  }();
  for (int entry = 1; entry <= 6; ++entry) {
    SCOPED_TRACE(entry);
    Hide();
    const hu::Surface under = hu::screen::Compose();
    hu::Surface atShow;
    std::vector<int> edges;
    const int listener = hu::clock::AddAdvanceListener([&] { edges.push_back(PanelLeftEdge()); });
    m_ui.Run([&] {
      m_radio->ShowWindow(SW_SHOW);
      atShow = hu::screen::Compose();
      m_radio->UpdateWindow();
    });
    hu::clock::RemoveAdvanceListener(listener);
    EXPECT_TRUE(atShow.pixels == under.pixels) << "a picture of the screen before its slide";
    EXPECT_EQ(edges, slid);
    EXPECT_EQ(PanelLeftEdge(), 38);
  }
}

TEST_F(RadioLife, TouchesBetweenAShowingAndItsFirstPaintDoNothing) {
  Hide();
  const POINT p = PresetPoint(4);
  m_ui.Run([&] {
    m_radio->ShowWindow(SW_SHOW);
    m_radio->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    m_radio->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  });
  EXPECT_TRUE(Probe().Ready()) << "painted since";
  EXPECT_TRUE(Mcu().empty());
  Touch(p);
  EXPECT_EQ(Mcu(), Join({RadioKey(5), KeyBeep()}));
}

TEST_F(RadioLife, AWallpaperChangeRebuildsThePanelAndTheTunerComesBackWithTheNextReport) {
  // The painter has drawn the filled screen's frequency on the old picture, so none comes after.
  ASSERT_TRUE(WaitForScreen([&] { return At(290, 150) == Pixel(Number(8)); }));
  WriteBmp(m_line.Root() / "ResidentFlash2/app/skin/skin1.bmp", 800, 480, kOtherWallpaper);
  UseWallpaper(1);
  Send(WM_USER_SKINCHANGE, 1);
  EXPECT_EQ(At(20, 200), Pixel(kOtherWallpaper));
  EXPECT_EQ(At(300, 150), At(150, 100)) << "the digits went with the old picture";
  EXPECT_EQ(At(ButtonPoint(kScan).x, ButtonPoint(kScan).y), Pixel(ButtonUp(kScan)));
  FromMcu({Report(1, 0, 0, kFm1)});
  EXPECT_TRUE(WaitForScreen([&] { return At(290, 150) == Pixel(Number(8)); }));
  EXPECT_EQ(At(PresetCell(0).left + 1, PresetCell(0).top + 1), Pixel(kFreqBar));
  // Erasing a cell now gives the new panel, not the old one.
  EXPECT_EQ(At(PresetCell(4).left + 2, PresetCell(4).top + 2), At(150, 100));
}

// The painter draws each new frequency while the UI thread rebuilds the images under it; the
// sanitizer builds run this too.
TEST_F(RadioLife, AStreamOfFrequenciesAgainstWallpaperChanges) {
  WriteBmp(m_line.Root() / "ResidentFlash2/app/skin/skin1.bmp", 800, 480, kOtherWallpaper);
  std::thread mcu([&] {
    for (unsigned i = 0; i < 1500; ++i) {
      m_line.Send(Tuning(0, 8750 + (i % 200) * 10));
      if (i % 25 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Posted, as the wallpaper screen's broadcast reaches it, between the frames.
  for (int change = 0; change < 40; ++change) {
    UseWallpaper(change % 2);
    m_radio->PostMessage(WM_USER_SKINCHANGE, change % 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  mcu.join();
  FromMcu({Tuning(0, 10110)});
  EXPECT_TRUE(WaitForScreen([&] { return At(290, 150) == Pixel(Number(0)) && At(224, 150) == Pixel(Number(1)); }));
  EXPECT_EQ(At(20, 200), Pixel(kOtherWallpaper));
}

// The MCU's fast path reaches the screen while it exists, and only then.
TEST_F(RadioLife, TheFastPathEndsWithTheScreen) {
  EXPECT_EQ(GetMcuRadioWindow(), m_radio->m_hWnd);
  Close();
  EXPECT_EQ(GetMcuRadioWindow(), nullptr);
}

// The main window runs the radio screen through the radio mode.
class RadioMode : public home_test::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    WriteRadioSkin(m_line.Root());
    Open();
    m_line.Drain();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    FreeRadioSkin();
  }
};

TEST_F(RadioMode, TheFirstEntryMakesTheScreenLaterOnesShowItAgainAndOnlyTheMainWindowEndsIt) {
  Menu(MODE_RADIO);
  ASSERT_NE(g_pRadioDlg, nullptr);
  CDlgRadio* radio = g_pRadioDlg;
  EXPECT_NE(g_pRadioSkin, nullptr) << "its record is built for it";
  EXPECT_TRUE(radio->IsWindowVisible());
  EXPECT_TRUE(RadioProbe(*radio).Ready()) << "slid in";
  EXPECT_EQ(::GetForegroundWindow(), radio->m_hWnd);
  EXPECT_EQ(m_line.Drain(), ModeReport(MODE_RADIO)) << "reported once it shows";
  EXPECT_EQ(GetMcuRadioWindow(), radio->m_hWnd);

  Menu(MODE_HOME);
  EXPECT_EQ(g_pRadioDlg, radio) << "home only hides it";
  EXPECT_FALSE(radio->IsWindowVisible());
  Menu(MODE_SETTINGS);
  EXPECT_EQ(g_pRadioDlg, radio) << "nor does another mode end it";

  Menu(MODE_RADIO);
  EXPECT_EQ(g_pRadioDlg, radio);
  EXPECT_TRUE(radio->IsWindowVisible());
  EXPECT_EQ(RadioProbe(*radio).Slides(), 1) << "slid in again";
  EXPECT_EQ(::GetForegroundWindow(), radio->m_hWnd);

  Close();
  EXPECT_EQ(g_pRadioDlg, nullptr);
  EXPECT_EQ(GetMcuRadioWindow(), nullptr);
}

}  // namespace
}  // namespace radio_test
