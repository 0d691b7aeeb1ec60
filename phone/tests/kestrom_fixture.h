// The phone program's main window in one process, over the stand-in stack with a connected phone
// and on the manual clock, with a spy in the shell's place that records the phone's BT_TO_HOME
// records.
#pragma once

#include "bt/testing/phone_fixture.h"
#include "hu/clock.h"
#include "hu/input.h"
#include "phone/app/KestromApp.h"
#include "phone/app/KestromDlg.h"
#include "phone/app/PhoneMainSkin.h"
#include "phone/common/BtSkin.h"
#include "phone/host/PhoneSkinHost.h"
#include "phone/testing/kestrom_probe.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/wait_for.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/screen_state.h"
#include "skin/testing/screen_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kestrom::testing {

// The title bar's home key, where every phone screen has it.
inline constexpr POINT kHomeKey{725, 30};
// The connected phone's address, as the stand-in's log writes it.
inline constexpr const char* kPhoneAddress = "5C:F3:70:12:34:56";

// What the shell is told, and whether it hides the phone program inside the HUNG record's send
// as it does outside the phone and media modes.
struct ShellSpy {
  std::vector<BYTE> records;
  bool hideOnHung = false;
};
inline ShellSpy g_shell;

inline LRESULT CALLBACK ShellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* record = static_cast<const BYTE*>(data->lpData);
    if (data->cbData == BT_TO_HOME_SIZE && record[0] == BT_TO_HOME_MARKER) g_shell.records.push_back(record[1]);
    if (g_shell.hideOnHung && record[1] == BT_TO_HOME_TYPE_HUNG)
      SendMessageW(HWND_BROADCAST, MSG_HOME_TO_BT_HIDE_MAIN, 0, 0);
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MainWindowTest : public bttest::PhoneTest {
protected:
  void SetUp() override {
    OpenMainWindow();
    ConnectAndShow(PhoneHeader());
  }
  // The main window as the program makes it, shown with "show"; no phone yet.
  void OpenMainWindow() {
    PhoneTest::SetUp();
    // The device's pictures and texts; its settings are the test's own.
    const std::filesystem::path app = root.Path() / "ResidentFlash2" / "app";
    const std::filesystem::path image = hu::testing::DeviceImage() / "ResidentFlash2" / "app";
    std::filesystem::create_directories(app);
    for (const char* folder : {"UI800480", "language", "skin"})
      std::filesystem::create_directory_symlink(image / folder, app / folder);
    root.Write("ResidentFlash/config/config.ini", "[setting]\nmainbmpindex=0\n[language]\nlan=0\n");
    g_shell = ShellSpy{};
    g_bBacksight = FALSE;
    g_u4A2dpPlaying = 0;
    OnUi([this] {
      hu::clock::UseManual();
      g_nLanguage = 0;
      InstallPhoneSkinHost();
      CreatePhoneMainSkin();
      BuildRequiredSkinRecord(g_pBtSkin);
      WNDCLASSW wc{};
      wc.lpfnWndProc = ShellProc;
      wc.lpszClassName = u"ShellSpy";
      RegisterClassW(&wc);
      m_shellWnd = CreateWindowExW(0, u"ShellSpy", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      g_bStartShow = TRUE;
      m_dlg = new CKestromDlg();
      m_dlg->Create(102, nullptr);
    });
    // Without the core object yet, the start-up thread binds nothing; the stack starts later.
    WaitForSingleObject(Probe().InitThread(), INFINITE);
    CloseHandle(Probe().InitThread());
  }
  // The phone (bttest::PhoneTest::ConnectPhone) connects over hands-free; then the window shows.
  void ConnectAndShow(const std::string& header, const std::string& lists = "") {
    ConnectPhone(header, lists);
    OnUi([this] {
      m_dlg->ShowWindow(SW_SHOW);
      m_dlg->UpdateWindow();
    });
  }
  void TearDown() override {
    // A music screen left running would keep the UI thread inside its loop.
    ::PostMessageW(HWND_BROADCAST, WM_USER_CLOSEPOPUP, 0, 0);
    m_ui.Idle();
    OnUi([this] {
      m_dlg->DestroyWindow();
      delete m_dlg;
      DestroyWindow(m_shellWnd);
      hu::clock::UseReal();
    });
    g_bBacksight = FALSE;
    PhoneTest::TearDown();
  }
  // The scenario's lines before the lists: the phone's calls wait for the far end.
  virtual std::string PhoneHeader() const { return "outgoing = wait\n"; }

  // The main window's state, as the tests look at it.
  KestromProbe Probe() const { return KestromProbe(*m_dlg); }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = 0;
    OnUi([&] { result = m_dlg->SendMessage(message, wParam, lParam); });
    return result;
  }
  void Command(UINT id) { Send(WM_COMMAND, id); }
  void Advance(uint64_t ms) {
    OnUi([ms] { hu::clock::Advance(ms); });
  }
  void Ring() {
    Control("ring 5551234");
    ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
    ASSERT_TRUE(WaitFor([] { return g_CallApp.m_szInNumber[0] != 0; }));
  }
  bool Visible() {
    BOOL visible = FALSE;
    OnUi([&] { visible = m_dlg->IsWindowVisible(); });
    return visible;
  }
  // A contact of the phone book as the phone's download gives it: a name and a cell number.
  void AddContact(const char16_t* name, const char16_t* number) {
    OnUi([&] {
      GPBRecord* record = GPBMgrContext::GetContactMgr()->NewRecord(0);
      record->AddField(PB_FIELD_NAME, name);
      record->AddField(PB_FIELD_CELL, number);
      record->SetDisplayKey(number);
    });
  }

  // A modal screen runs a loop of its own on the UI thread, where work handed to OnUi would never
  // run. These post instead and let the thread go idle inside whatever loop it runs; what they
  // read, they read on the test thread while it is idle.
  void PostToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ::PostMessageW(m_dlg->GetSafeHwnd(), message, wParam, lParam);
    m_ui.Idle();
  }
  // As the shell and the MCU's dispatcher post to every top-level window.
  void PostToAll(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ::PostMessageW(HWND_BROADCAST, message, wParam, lParam);
    m_ui.Idle();
  }
  void Tap(int x, int y) {
    hu::input::Press(x, y);
    m_ui.Idle();
    hu::input::Release(x, y);
    m_ui.Idle();
  }
  void TapAt(POINT p) { Tap(p.x, p.y); }
  void AdvanceIdle(uint64_t ms) {
    hu::clock::Advance(ms);
    m_ui.Idle();
  }
  // Every event the stack posted so far has reached the program and its windows have taken it.
  void TakeStackEvents() {
    btsim::Drain();
    m_ui.Idle();
  }
  bool Settles(const std::function<bool()>& done, int seconds = 20) {
    return hu::testing::WaitFor(
        [&] {
          m_ui.Idle();
          return done();
        },
        std::chrono::seconds(seconds));
  }
  // The stand-in's log lines of a call, from its name on ("AVRCP_SendCommand 5C:..."), in order.
  static std::vector<std::string> Calls(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : Logged("call " + name)) out.push_back(line.substr(line.find(name)));
    return out;
  }

  CKestromDlg* m_dlg = nullptr;
  HWND m_shellWnd = nullptr;
};

}  // namespace kestrom::testing
