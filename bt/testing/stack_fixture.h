// The Bluetooth layer bound to the stand-in stack, as the phone program runs it: a main window on
// a UI thread of its own that routes the layer's messages, the core started from a worker thread,
// and the simulated phone driven with the stand-in's control verbs.
#pragma once

#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtRouting.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt_app_test_util.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/ui_thread.h"
#include "platform/testing/wait_for.h"
#include "sim/bt/include/btsim_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bttest {

// The PIN that the phone's user types, and the unit's built-in one: the same setting here.
inline constexpr char kTestPin[] = "2468";
inline constexpr uint64_t kPhone = 0x5CF370123456ull;  // the full scenario's phone

class StackTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    g_BtSettings = BtSettings();
    g_BtAutoConnect = BtAutoConnect();
    g_PhoneApp.m_u8HfpAddr = 0;
    g_PhoneApp.m_CurDevice = BtDeviceInfo{};
    WriteRegistry(std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys]\n\"DefaultPIN\"=\"") +
                  kTestPin + "\"\n");
    WriteConfig("BlueTooth.ini", "");
    btsim::ClearLog();
  }
  void TearDown() override {
    btsim::Shutdown();
    m_ui.Run([this] {
      if (m_hWnd) DestroyWindow(m_hWnd);
    });
    delete g_pBtAppPacket;
    g_pBtAppPacket = nullptr;
    unsetenv("BTSIM_CONFIG");
    AppTest::TearDown();
  }

  // The stand-in's settings: this test's PIN, and a scenario of the data folder or of the test.
  void UseScenario(const std::string& scenarioPath) {
    const std::string ini = "[stack]\npin=" + std::string(kTestPin) +
                            "\naddress=00:1B:DC:10:42:A7\nname=HU800480\nscenario=" + scenarioPath +
                            "\nlog=" + (root.Path() / "btsim.log").string() + "\n";
    const auto file = root.Write("btsim.ini", ini);
    setenv("BTSIM_CONFIG", file.c_str(), 1);
  }
  static std::string DataScenario(const char* name) {
    return (hu::testing::SourceTree() / "data" / "btsim" / name).string();
  }

  // The main window, then the core made and started from a worker thread, as at start-up.
  void StartStack() {
    m_ui.Run([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &StackTest::MainWndProc;
      wc.lpszClassName = u"BtStackTest";
      RegisterClassW(&wc);
      m_hWnd = CreateWindowExW(0, u"BtStackTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      s_self = this;
      g_PhoneApp.GetDeviceList()->LoadFromIni();
    });
    g_pBtAppPacket = new BtAppPacket();
    HWND hWnd = m_hWnd;
    std::thread([hWnd]() mutable { g_pBtAppPacket->Init(&hWnd); }).join();
    ASSERT_TRUE(WaitFor([] { return g_pBtAppPacket->m_fgModeConfirmed != 0; })) << "the stack answers its first mode";
  }

  // Polls on the UI thread, so that what is read is what its handlers left.
  bool WaitFor(const std::function<bool()>& done, int seconds = 20) {
    return hu::testing::WaitFor(
        [&] {
          bool result = false;
          m_ui.Run([&] { result = done(); });
          return result;
        },
        std::chrono::seconds(seconds));
  }
  void OnUi(const std::function<void()>& work) { m_ui.Run(work); }

  static void Control(const std::string& line) {
    const std::string reply = btsim::Control(line);
    ASSERT_EQ(reply.substr(0, 2), "ok") << line << ": " << reply;
  }

  // Lines of the stand-in's log that begin with the text ("call HFP_CreateConnection").
  static std::vector<std::string> Logged(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : btsim::LogLines())
      if (line.find(prefix) != std::string::npos) out.push_back(line);
    return out;
  }

  // A message that reached the main window, as it arrived: the first eight bytes of the block it
  // carried (an address, a phone-book record), or its lParam.
  struct Seen {
    UINT message;
    WPARAM wParam;
    uint64_t content;
  };
  std::vector<Seen> Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }
  size_t CountReceived(UINT message) {
    size_t count = 0;
    for (const Seen& seen : Received()) count += seen.message == message;
    return count;
  }

  static uint32_t Mask() { return g_pBtAppPacket->GetProfileFlags(); }

  hu::testing::UiThread m_ui{hu::testing::UiThread::Clock::Untouched};
  HWND m_hWnd = nullptr;

private:
  static LRESULT CALLBACK MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && s_self) {
      uint64_t content = static_cast<uint64_t>(lParam);
      if (IsBtBlockMessage(message) && lParam)
        std::memcpy(&content, reinterpret_cast<const void*>(lParam), sizeof content);
      std::lock_guard<std::mutex> lock(s_self->m_mutex);
      s_self->m_received.push_back({message, wParam, content});
    }
    if (RouteBtMessage(message, wParam, lParam)) return 0;
    return DefWindowProcW(hWnd, message, wParam, lParam);
  }

  static inline StackTest* s_self = nullptr;
  std::mutex m_mutex;
  std::vector<Seen> m_received;
};

}  // namespace bttest
