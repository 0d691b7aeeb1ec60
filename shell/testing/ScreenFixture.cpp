#include "ScreenFixture.h"

#include "hu/clock.h"
#include "hu/input.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/messages/ShellMessages.h"
#include "skin/testing/title_bar.h"

#include <chrono>
#include <thread>

namespace screen_test {

namespace {

constexpr int kMcuPort = 12;
constexpr DWORD kMcuBaud = 38400;
// How long a wait for the screen's threads may last in real time: a flood of frames under the
// sanitizers, at full parallel load, takes most of twenty seconds.
constexpr auto kPatience = std::chrono::seconds(60);

}  // namespace

void ScreenFixture::SetUp() {
  DeviceScreenFixture::SetUp();
  WriteEnglishConfig(Root());
  ASSERT_TRUE(skin_test::BuildTitleBarSkin(m_line.Root()));
  skin_test::MakeTitleBarImages();
  g_McuSettings.fill(0);
  g_McuSettings[MCU_SETTING_KEYBEEP] = 1;
  m_ui.Run([&] {
    m_spy.Create();
    McuPort().Open(nullptr, kMcuPort, kMcuBaud, NOPARITY, 8, 1);
  });
  ASSERT_TRUE(McuPort().IsOpen());
}

void ScreenFixture::TearDown() {
  Close();
  LetSleepersOn();
  m_ui.Run([&] {
    McuPort().Close();
    m_spy.Destroy();
  });
  skin_test::FreeTitleBarSkin();
  DeviceScreenFixture::TearDown();
}

void ScreenFixture::Close() {
  if (!m_screen) return;
  m_ui.Run([&] {
    m_screen->DestroyWindow();
    delete m_screen;
  });
  m_screen = nullptr;
}

bool ScreenFixture::Visible(CWnd* window) {
  BOOL visible = FALSE;
  m_ui.Run([&] { visible = window && window->GetSafeHwnd() && window->IsWindowVisible(); });
  return visible;
}

// A frame of the MCU's own (its first info byte, which no window acts on) closes the batch: the
// reader posts in order to the screen's thread, so once the spy has it, the screen has had the rest.
void ScreenFixture::FromMcu(std::initializer_list<Bytes> frames) {
  const BYTE marker = ++m_marker;
  for (const Bytes& frame : frames) m_line.Send(frame);
  m_line.Send(McuFrame(COM_MCU_TO_CPU_INFO1, {marker}));
  const auto isMarker = [&](WPARAM w) { return w == marker; };
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!m_spy.Saw(WM_MCU_INFO1, isMarker) && std::chrono::steady_clock::now() < end) PauseForThreads();
  ASSERT_TRUE(m_spy.Saw(WM_MCU_INFO1, isMarker)) << "the MCU's frames reached the screen";
  m_spy.Take(WM_MCU_INFO1);
  m_ui.Idle();
}

void ScreenFixture::Press(int x, int y) {
  hu::input::Press(x, y);
  m_ui.Idle();
}

void ScreenFixture::Move(int x, int y) {
  hu::input::Move(x, y);
  m_ui.Idle();
}

void ScreenFixture::Release(int x, int y) {
  hu::input::Release(x, y);
  m_ui.Idle();
}

void ScreenFixture::Tap(int x, int y) {
  Press(x, y);
  Release(x, y);
}

LRESULT ScreenFixture::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  m_ui.Run([&] { result = m_screen->SendMessage(message, wParam, lParam); });
  return result;
}

void ScreenFixture::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  m_screen->PostMessage(message, wParam, lParam);
  m_ui.Idle();
}

bool ScreenFixture::WaitForScreen(const std::function<bool()>& test) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    m_ui.Idle();
    if (test()) return true;
    PauseForThreads();
  }
  return test();
}

bool ScreenFixture::LetSleepersOn() {
  int advanced = 0;
  for (; advanced < 100 && hu::clock::ManualWaiters() > 0; ++advanced) m_ui.Advance(1);
  return advanced > 0;
}

// A thread let on goes to sleep again at once when it has more to do (the reader through a flood
// of frames, one Sleep(1) each), so it is let on again without a real millisecond between: under
// load a millisecond's sleep lasts far longer, and a flood would outlast any deadline.
void ScreenFixture::PauseForThreads() {
  if (LetSleepersOn())
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace screen_test
