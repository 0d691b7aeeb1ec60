// A phone book of 600 contacts downloaded from the stand-in phone into the contacts list and its
// local files, as the phone program does it: the stack's batches posted to the main window, each
// fetched, then the list written when the stack is done. With the phone's own pacing between
// batches and without it, beside an anchor measured in the same run (a condition-variable
// ping-pong between two threads) that the figures are read against.
#include <windows.h>
#include "anchors.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtRouting.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"
#include "hu/device_path.h"
#include "platform/testing/ui_thread.h"
#include "sim/bt/include/btsim_control.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kContacts = 600;

std::string Scenario(int paceMs) {
  std::string text =
      "name = Busy Phone\naddress = 48:D7:05:60:06:00\nprofiles = hfp a2dp avrcp\nphonebook = yes\n"
      "paired = yes\ndownload-pace = " +
      std::to_string(paceMs) + "\n[contacts]\n";
  for (int i = 1; i <= kContacts; ++i) {
    char card[128];
    std::snprintf(card, sizeof card, "BEGIN:VCARD\nN:Contact;%04d\nFN:Contact %04d\nTEL;CELL:13800%06d\nEND:VCARD\n", i,
                  i, i);
    text += card;
  }
  return text;
}

// The phone program's Bluetooth side with its main window on a UI thread, and the stand-in
// phone connected over hands-free.
class PhoneRig {
public:
  explicit PhoneRig(int paceMs) {
    char folder[] = "/tmp/phone_download_bench_XXXXXX";
    m_root = mkdtemp(folder);
    hu::SetDeviceRoot(m_root.string());
    std::ofstream(m_root / "phone.scenario") << Scenario(paceMs);
    std::ofstream(m_root / "btsim.ini") << "[stack]\npin=2468\naddress=00:1B:DC:10:42:A7\nname=HU800480\nscenario="
                                        << (m_root / "phone.scenario").string() << "\n";
    setenv("BTSIM_CONFIG", (m_root / "btsim.ini").c_str(), 1);
    std::filesystem::create_directories(m_root / "ResidentFlash/config");
    std::ofstream(m_root / "ResidentFlash/config/BlueTooth.ini") << "[Download]\nStep=50\n";

    m_ui.Run([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &PhoneRig::MainWndProc;
      wc.lpszClassName = u"DownloadBench";
      RegisterClassW(&wc);
      m_hWnd = CreateWindowExW(0, u"DownloadBench", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    });
    s_self = this;
    g_pBtAppPacket = new BtAppPacket();
    HWND hWnd = m_hWnd;
    std::thread([hWnd]() mutable { g_pBtAppPacket->Init(&hWnd); }).join();
    Until([] { return g_pBtAppPacket->m_fgModeConfirmed != 0; });
    btsim::Control("connect hfp");
    Until([] { return g_CallApp.GetCallState() == CALL_STATE_IDLE; });
  }
  ~PhoneRig() {
    btsim::Shutdown();
    m_ui.Run([this] { DestroyWindow(m_hWnd); });
    delete g_pBtAppPacket;
    g_pBtAppPacket = nullptr;
    std::filesystem::remove_all(m_root);
  }

  // A screen asks for the contacts; returns once they are in the list and written to the files.
  bool Download() {
    m_done = false;
    m_ui.Run([] {
      g_ePBCurType = E_PB_CONTACT;
      GPBMgrContext::SetLoaderMode(PB_LOADER_BOOT);
      GPBMgrContext::GetContactMgr()->Load();
    });
    std::unique_lock<std::mutex> guard(m_lock);
    m_wake.wait(guard, [this] { return m_done; });
    return GPBMgrContext::GetContactMgr()->GetCount() == kContacts;
  }

private:
  void Until(bool (*done)()) {
    for (;;) {
      bool result = false;
      m_ui.Run([&] { result = done(); });
      if (result) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  static LRESULT CALLBACK MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (RouteBtMessage(message, wParam, lParam)) {
      if (message == WM_BT_PB_DONE_IND) {
        std::lock_guard<std::mutex> guard(s_self->m_lock);
        s_self->m_done = true;
        s_self->m_wake.notify_one();
      }
      return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
  }

  static inline PhoneRig* s_self = nullptr;
  std::filesystem::path m_root;
  hu::testing::UiThread m_ui{hu::testing::UiThread::Clock::Untouched};
  HWND m_hWnd = nullptr;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_done = false;
};

void BM_Download600Contacts(benchmark::State& state) {
  PhoneRig rig(static_cast<int>(state.range(0)));
  double totalNs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!rig.Download()) state.SkipWithError("the list does not hold the phone's contacts");
    totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  const double anchorNs = bench::CondVarPingPongNs();
  state.counters["anchor_ns"] = anchorNs;
  state.counters["x_condvar"] = totalNs / static_cast<double>(state.iterations()) / anchorNs;
}
// The phone's pacing between its batches of 50: none, and 5 ms.
BENCHMARK(BM_Download600Contacts)->ArgName("pace_ms")->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settings saved as a contacts download ends (its interrupted mark): part of every figure above.
void BM_SaveSettingsAtTheEnd(benchmark::State& state) {
  char folder[] = "/tmp/phone_download_bench_XXXXXX";
  const std::filesystem::path root = mkdtemp(folder);
  hu::SetDeviceRoot(root.string());
  std::filesystem::create_directories(root / "ResidentFlash/config");
  for (auto _ : state) g_BtSettings.Save();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_SaveSettingsAtTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
