// One screen of the shell under test, headless, in one process: on the embedded window server and
// the manual clock (DeviceScreenFixture), with the title bar every screen shows, the MCU's port
// open as the main window opens it, so that frames written at the MCU's end of the line reach the
// screen through the real reader and dispatcher and the bytes the screen sends come back there.
// Each screen's tests write its skin record with one-colour pictures (TestSkin) and open the screen.
#pragma once

#include "TestSkin.h"
#include "device_screen_fixture.h"
#include "mcu_line.h"
#include "skin/CeBasicDlg.h"
#include "spy_window.h"

#include <functional>
#include <initializer_list>

namespace screen_test {

using namespace shell_test;

class ScreenFixture : public DeviceScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the screen on the UI thread, with no parent, as its owner creates it (with the
  // owner's further arguments).
  template <class Screen, class... Args>
  Screen* Open(UINT nTemplate, const Args&... args) {
    Screen* screen = nullptr;
    m_ui.Run([&] {
      screen = new Screen(nullptr, args...);
      m_screen = screen;
      screen->Create(nTemplate, nullptr);
    });
    return screen;
  }
  // Destroys the screen on the UI thread, as its owner does (DestroyWindow, then delete).
  void Close();
  // The window exists and is shown (the screen Open made, when none is named).
  bool Visible(CWnd* window);
  bool Visible() { return Visible(m_screen); }

  // The device root, with English as its language from the start.
  const std::filesystem::path& Root() const { return m_line.Root(); }
  // The language's texts the screens read.
  void WriteTexts(const std::string& english) { WriteEnglishTexts(Root(), english); }

  // Frames from the MCU, each handled by the screen before this returns.
  void FromMcu(std::initializer_list<Bytes> frames);
  // The bytes the screen sent to the MCU since the last look.
  Bytes Mcu() { return m_line.Drain(); }

  // A finger on the touch screen, as the window server delivers it.
  void Press(int x, int y);
  void Move(int x, int y);
  void Release(int x, int y);
  void Tap(int x, int y);
  void Advance(uint64_t ms) { m_ui.Advance(ms); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Waits a generous real time until the composed screen passes the test, for what a thread of
  // the screen draws; the threads that rest on the manual clock meanwhile are let on.
  bool WaitForScreen(const std::function<bool()>& test);

  Spy m_spy;
  CDialog* m_screen = nullptr;  // the screen Open made

private:
  // Lets on the threads that sleep on the manual clock (the MCU's reader after a frame of its
  // fast path), so that what they hold back goes on; true when any was waiting.
  bool LetSleepersOn();
  // One turn of a wait for what the screen's threads do.
  void PauseForThreads();

  BYTE m_marker = 0;
};

}  // namespace screen_test
