// The phone program's host of the skinned screens: what a phone screen's presses, beeps and
// touches send the shell, and the phone program's own form of fonts, texts, traces and INI saves.
#include "hu/input.h"
#include "hu/trace.h"
#include "libs/ini/ini_file.h"
#include "phone/host/PhoneSkinHost.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_bitmaps.h"
#include "platform/testing/ui_thread.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/CeBasicDlg.h"
#include "skin/draw_text.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_font.h"
#include "skin/skin_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using hu::testing::UiThread;
using Bytes = std::vector<unsigned char>;

// What reaches every top-level window: the records as they came, and the press broadcasts.
struct Heard {
  std::vector<Bytes> records;
  int touches = 0;
};
Heard g_heard;

// Takes every window message for the spy. It answers a data record with TRUE and keeps it; a press
// broadcast is counted and still goes on to the default handling.
LRESULT CALLBACK ShellSpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const unsigned char*>(data->lpData);
    // The sender's buffer is valid only while WM_COPYDATA is being handled, so the bytes are
    // copied out here.
    g_heard.records.emplace_back(bytes, bytes + data->cbData);
    return TRUE;
  }
  if (message == WM_USER_TOUCH) ++g_heard.touches;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A record as the shell gets it: the marker, the type and the payload's first bytes.
Bytes Record(BYTE type, Bytes payload = {}) {
  // Zero-filled to the full record size, so a comparison also proves that nothing follows the
  // expected payload. The payload must fit in BT_TO_HOME_SIZE - 2 bytes, as the copy does not
  // check.
  Bytes record(BT_TO_HOME_SIZE, 0);
  record[0] = BT_TO_HOME_MARKER;
  record[1] = type;
  std::copy(payload.begin(), payload.end(), record.begin() + 2);
  return record;
}

// A bare phone screen: it draws the volume indicator on WM_USER_VOLUME and leaves everything else
// to the base dialog.
class CPhoneScreen : public CCeBasicDlg {
public:
  CPhoneScreen() noexcept : CCeBasicDlg(nullptr, 129, "dail", nullptr) {}

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER_VOLUME) DrawVolume();
    return CCeBasicDlg::WindowProc(message, wParam, lParam);
  }
  // The base class does the work; the entry in this class's message map is what brings the press
  // here.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) { CCeBasicDlg::OnLButtonDown(nFlags, pt); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPhoneScreen, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class PhoneSkinHost : public ::testing::Test {
protected:
  // The order matters: host, main skin and text sizes are in place before the screen is created,
  // because the first screen loads its title images and fonts from them.
  void SetUp() override {
    InstallPhoneSkinHost();
    // The phone program's main record is built in code: its one title button, "top".
    for (const char* name : {"top", "top_sel"})
      hu::testing::WriteBmp(m_root.Path() / "ResidentFlash2/app/UI800480/main" / (std::string(name) + ".bmp"), 100, 60,
                            RGB(0, 200, 0));
    delete g_pMainSkin;  // one an earlier test's main window built
    g_pMainSkin = new CMainSkin();
    // Value-initialised, so the fields not set below stay zero and the paths not named stay empty.
    auto* top = new SkinButton{};
    strcpy(top->szName, "top");
    top->nID = 10200;
    top->rc = RECT{675, 0, 775, 60};
    strcpy(top->szUpBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top.bmp");
    strcpy(top->szDnBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top_sel.bmp");
    g_pMainSkin->m_lstTitle.Add(top);
    g_nTitleSize = 34;
    g_nNameTextSize = 26;
    g_heard = {};
    // A window's messages go to the thread that created it, so spy and screen are both made on the
    // UI thread.
    m_ui.Run([&] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ShellSpyProc;
      wc.lpszClassName = u"PhoneHostShellSpy";
      RegisterClassW(&wc);
      // A popup without a parent is a top-level window, the kind that broadcasts reach.
      m_spy = CreateWindowExW(0, u"PhoneHostShellSpy", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      m_screen = new CPhoneScreen();
      m_screen->Create(129);
      m_screen->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    });
    m_app.m_pMainWnd = m_screen;
  }
  void TearDown() override {
    // The application lets go of the screen before the screen is deleted, so it never holds a
    // dangling main window.
    m_app.m_pMainWnd = nullptr;
    m_ui.Run([&] {
      // Null when the test has already ended the screen itself, as AScreenThatEndsIsTraced does.
      if (m_screen) {
        m_screen->DestroyWindow();
        delete m_screen;
      }
      DestroyWindow(m_spy);
    });
    delete g_pMainSkin;
    g_pMainSkin = nullptr;
    // The host is process-wide; taking it out keeps it from serving later tests.
    InstallSkinHost(nullptr);
  }
  // One press and release at the same point, then a wait for the UI thread, so that the test can
  // read g_heard straight afterwards.
  void Tap(int x, int y) {
    hu::input::Press(x, y);
    hu::input::Release(x, y);
    m_ui.Idle();
  }

  hu::testing::TempDeviceRoot m_root;
  CWinApp m_app;  // its main window is the records' sender
  UiThread m_ui;
  HWND m_spy = nullptr;
  CPhoneScreen* m_screen = nullptr;
};

TEST_F(PhoneSkinHost, TheVolumeIndicatorsTapSendsTheMuteRecordAndNothingElse) {
  Tap(240, 30);
  // The same point is tapped twice: before the indicator is drawn it sends nothing, so the record
  // below comes from the drawn indicator.
  EXPECT_TRUE(g_heard.records.empty()) << "not drawn yet";
  m_ui.Run([&] { m_screen->SendMessage(WM_USER_VOLUME); });
  Tap(240, 30);
  EXPECT_EQ(g_heard.records, std::vector<Bytes>{Record(BT_TO_HOME_TYPE_MUTE)}) << "no beep record before it";
  EXPECT_EQ(g_heard.touches, 0) << "the phone program announces no press";
}

TEST_F(PhoneSkinHost, HomeKeyBeepsAndTouchesBecomeRecords) {
  m_ui.Run([&] {
    m_screen->OnBtnHome();
    m_screen->Beep();
    // The payload is x, then y, high byte first: 700 is 2 * 256 + 188 and 260 is 1 * 256 + 4,
    // which gives {2, 188, 1, 4}. The fifth byte is 1 for FALSE and 0 for TRUE.
    m_screen->SendTouch(FALSE, 700, 260);
    m_screen->SendTouch(TRUE, 700, 260);
  });
  EXPECT_EQ(g_heard.records,
            (std::vector<Bytes>{Record(BT_TO_HOME_TYPE_TOP), Record(BT_TO_HOME_TYPE_BEEP), Record(BT_TO_HOME_TYPE_BEEP),
                                Record(BT_TO_HOME_TYPE_MCUPOINT, {2, 188, 1, 4, 1}),
                                Record(BT_TO_HOME_TYPE_MCUPOINT, {2, 188, 1, 4, 0})}));
}

TEST_F(PhoneSkinHost, TheFirstScreenLoadsTheTitleImagesAndTwoFonts) {
  EXPECT_NE(g_hTopUpBmp, nullptr);
  EXPECT_NE(g_hTopDnBmp, nullptr);
  EXPECT_NE(g_fontTitle.GetSafeHandle(), nullptr);
  EXPECT_NE(g_fontName.GetSafeHandle(), nullptr);
  // The other three fonts must have no handle; they are globals, so a test that made them earlier
  // in the process would fail this check.
  for (CFont* unused : {&g_fontButton, &g_fontTime, &g_fontFreq}) EXPECT_EQ(unused->GetSafeHandle(), nullptr);
}

TEST_F(PhoneSkinHost, AScreenThatEndsIsTraced) {
  // Capture starts after SetUp, so the traces of building the screen are not in the result.
  hu::trace::StartCapture();
  m_app.m_pMainWnd = nullptr;
  m_ui.Run([&] {
    m_screen->DestroyWindow();
    delete m_screen;
  });
  // Tells TearDown that the screen is gone; otherwise it would be destroyed and deleted twice.
  m_screen = nullptr;
  // The word "dail" is the name that CPhoneScreen passes to its base constructor.
  const std::vector<std::u16string> expected = {u"[KESTROM] ----------dail --\r\n"};
  EXPECT_EQ(hu::trace::TakeCaptured(), expected);
  hu::trace::StopCapture();
}

TEST_F(PhoneSkinHost, ALongTextIsCutAtTheEdgeWithoutAnEllipsis) {
  // Black and twice as wide as the text rectangle, so any pixel that is not 0 was drawn by the
  // text.
  HBITMAP canvas = hu::testing::SolidBitmap(300, 40, RGB(0, 0, 0));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), canvas);
  // In the name font the first screen made: letters, not three dots, reach the rectangle's edge.
  DrawTextInRectEx(&dc, u"MMMMMMMMMMMMMMMMMMMMMMMM", 0, 0, 150, 40, &g_fontName, RGB(255, 255, 255), FALSE);
  // Column 147 lies just inside the edge at 150. Dots would light only a few rows near the
  // baseline, while the strokes of an M light many, so more than 8 lit rows mean a cut letter.
  int letterRows = 0;
  for (int y = 0; y < 40; ++y) letterRows += dc.GetPixel(147, y) != 0;
  EXPECT_GT(letterRows, 8);
  ::SelectObject(dc.GetSafeHdc(), old);
  // A bitmap cannot be deleted while a device context has it selected, hence the old one goes back
  // first.
  DeleteObject(canvas);
}

TEST(PhoneIniFile, OnlyIntegerSavesTrace) {
  InstallPhoneSkinHost();
  hu::testing::TempDeviceRoot root;
  std::filesystem::create_directories(root.Path() / "config");
  hu::trace::StartCapture();
  SaveIniString("BT", "Name", "Car", "config\\BlueTooth.ini");
  SaveIniInt("BT", "AutoConnect", 1, "config\\BlueTooth.ini");
  // A single line for two saves: the string save before it adds nothing.
  const std::vector<std::u16string> expected = {u"----------------------------------------- SaveInidata = 1\r\n"};
  EXPECT_EQ(hu::trace::TakeCaptured(), expected);
  hu::trace::StopCapture();
  // AutoConnect stands before Name although Name was saved first, so the file does not keep the
  // order of the saves.
  EXPECT_EQ(root.Read("config/BlueTooth.ini"), "[BT]\nAutoConnect=1\nName=Car\n");
  InstallSkinHost(nullptr);
}

}  // namespace
