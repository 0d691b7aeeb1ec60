// Window objects: message tables, dialogs, deletion during a handler, the application object.
#include <afxwin.h>
#include "hu/clock.h"
#include "hu/device_path.h"
#include "hu/input.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handlers append here in the order they run, and the tests compare the whole sequence; SetUp
// empties it.
std::vector<std::string> g_log;
constexpr UINT WM_USER_HIDEWINDOW = 0x5401;
// The number is known only at run time, so the message map names this variable, and the test fills
// it before sending the message.
UINT g_msgBeep = 0;

// A skinned base in the manner of the device's screens: it sets itself up from WM_INITDIALOG
// in DefWindowProc and shows itself when its owner sends WM_SHOWWINDOW.
class CBaseDlg : public CDialog {
public:
  CBaseDlg(UINT id, CWnd* parent) : CDialog(id, parent) {}

protected:
  // Handlers log from several levels of the class chain, so this entry shows that WM_INITDIALOG
  // came through the virtual DefWindowProc before OnInitDialog ran.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) g_log.push_back("base:setup");
    return CDialog::DefWindowProc(message, wParam, lParam);
  }
  afx_msg void OnShowWindow(BOOL bShow, UINT) {
    g_log.push_back(bShow ? "base:show" : "base:hide");
    // ShowWindow sends WM_SHOWWINDOW itself when the visibility changes. A hidden window that is
    // sent the message therefore logs twice: once for the message sent and once for the change.
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  }
  afx_msg void OnLButtonDown(UINT, CPoint point) {
    g_log.push_back("base:down " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CScreenDlg : public CBaseDlg {
public:
  explicit CScreenDlg(CWnd* parent = nullptr) : CBaseDlg(162, parent) {}
  // Must be set before DoModal, because OnInitDialog reads it while the window is being created.
  bool m_bLeaveAtOnce = false;

protected:
  BOOL OnInitDialog() override {
    CBaseDlg::OnInitDialog();
    g_log.push_back("screen:init");
    // Posted, not sent, so that it is handled by the modal loop after initialisation has finished
    // and the dialog has been shown.
    if (m_bLeaveAtOnce) PostMessage(WM_USER_HIDEWINDOW);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // OnOK ends the modal loop with IDOK; the message then goes on to the base as usual.
    if (message == WM_USER_HIDEWINDOW) OnOK();
    return CBaseDlg::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    // The entry in this class's map hides the base's entry for the same message, so the base
    // handler runs only because it is called here.
    CBaseDlg::OnLButtonDown(nFlags, point);
    g_log.push_back("screen:down");
  }
  afx_msg void OnBtnBack() { g_log.push_back("screen:back"); }
  afx_msg void OnDigit(UINT id) { g_log.push_back("screen:digit " + std::to_string(id)); }
  afx_msg LRESULT OnVolume(WPARAM wParam, LPARAM) {
    g_log.push_back("screen:volume " + std::to_string(wParam));
    return 7;
  }
  afx_msg LRESULT OnBeep(WPARAM, LPARAM) {
    g_log.push_back("screen:beep");
    return 0;
  }
  afx_msg void OnTimer(UINT_PTR id) { g_log.push_back("screen:timer " + std::to_string(id)); }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    // The data has no terminator to rely on, so the length comes from cbData.
    g_log.push_back("screen:copy " + std::string(static_cast<const char*>(cds->lpData), cds->cbData));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

// A message with no entry here is looked up in the CBaseDlg map next, which is how WM_SHOWWINDOW
// gets to the base handler. The command range includes both ends: 12105 is passed to OnDigit with
// its id, and 12112 finds no entry.
BEGIN_MESSAGE_MAP(CScreenDlg, CBaseDlg)
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_COPYDATA()
ON_COMMAND(10200, &CScreenDlg::OnBtnBack)
ON_COMMAND_RANGE(12100, 12111, &CScreenDlg::OnDigit)
ON_MESSAGE(0x4474, &CScreenDlg::OnVolume)
ON_REGISTERED_MESSAGE(g_msgBeep, &CScreenDlg::OnBeep)
END_MESSAGE_MAP()

class Mfc : public ::testing::Test {
protected:
  void SetUp() override { g_log.clear(); }
  // Handles what is queued now and returns when the queue is empty, so it never blocks.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(Mfc, InitDialogReachesTheClassDefWindowProcBeforeOnInitDialog) {
  CScreenDlg dlg;
  dlg.m_bLeaveAtOnce = true;
  // The dialog closes itself through the posted message; otherwise DoModal would wait for input
  // that does not come.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"base:setup", "screen:init", "base:show"}));
}

TEST_F(Mfc, MessageTablesSendMessagesAndCommandsToTheirHandlers) {
  g_msgBeep = RegisterWindowMessageW(u"MSG_BEEP");
  // With a manual clock the timer falls due only when the test advances the time, so it fires once
  // and at a known place in the log.
  hu::clock::UseManual(0);
  CScreenDlg dlg;
  ASSERT_TRUE(dlg.Create(162));
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.SendMessage(WM_SHOWWINDOW, SW_SHOW);
  EXPECT_TRUE(dlg.IsWindowVisible());

  // Only queued here; its two entries appear in the log after those of the messages sent below.
  hu::input::Press(30, 40);
  dlg.SendMessage(WM_COMMAND, 10200);
  dlg.SendMessage(WM_COMMAND, 12105);
  dlg.SendMessage(WM_COMMAND, 12112);  // no entry: nothing
  // The handler's return value comes back through the message map to the sender.
  EXPECT_EQ(dlg.SendMessage(0x4474, 25), 7);
  ::SendMessageW(HWND_BROADCAST, g_msgBeep, 0, 0);
  dlg.SetTimer(3, 100);
  char text[] = "rec";
  COPYDATASTRUCT cds{0, 3, text};
  dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  hu::clock::Advance(100);
  Pump();
  dlg.KillTimer(3);
  hu::clock::UseReal();
  // The press was posted: it comes in the loop, before the timer.
  EXPECT_EQ(g_log, (std::vector<std::string>{"base:setup", "screen:init", "base:show", "base:show", "screen:back",
                                             "screen:digit 12105", "screen:volume 25", "screen:beep", "screen:copy rec",
                                             "base:down 30,40", "screen:down", "screen:timer 3"}));
  // WM_CLOSE asks for Cancel; a modeless dialog's OnCancel only hides it.
  dlg.SendMessage(WM_CLOSE);
  Pump();
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
  EXPECT_FALSE(dlg.IsWindowVisible());
  // The close only hid the window, so it has to be destroyed explicitly; that also detaches the
  // handle from the object.
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A modeless screen owned by another window, which destroys and deletes it from inside a
// handler of the screen itself; and one that deletes itself after its window is gone.
class CSubDlg : public CDialog {
public:
  CSubDlg(CWnd* owner, CSubDlg** slot) : CDialog(129, owner), m_slot(slot) {}
  ~CSubDlg() override { g_log.push_back("sub:deleted"); }
  bool m_bSelfDelete = false;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER) {
      // The owner answers by destroying this screen and deleting its object.
      GetParent()->SendMessage(WM_USER + 1);
      // This object is already deleted here, so nothing after the call may touch a member; a
      // constant can still be returned.
      return 5;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  void PostNcDestroy() override {
    // The last call for a window, made after it is gone, so the object may delete itself here.
    // That needs an object made with new that nobody uses afterwards.
    if (m_bSelfDelete) delete this;
  }
  CSubDlg** m_slot;
};

class COwnerDlg : public CDialog {
public:
  COwnerDlg() : CDialog(102) {}
  CSubDlg* m_pSub = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1 && m_pSub) {
      // The window goes first, while its object still exists to receive the last messages. The
      // pointer is cleared at the end, so a second request finds nothing to delete.
      m_pSub->DestroyWindow();
      delete m_pSub;
      m_pSub = nullptr;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

TEST_F(Mfc, DeletingAScreenWhoseHandlerIsRunningIsSafe) {
  COwnerDlg owner;
  ASSERT_TRUE(owner.Create(102));
  owner.m_pSub = new CSubDlg(&owner, &owner.m_pSub);
  ASSERT_TRUE(owner.m_pSub->Create(129, &owner));
  // Kept apart, because the object that holds the handle is gone after the next message.
  HWND sub = owner.m_pSub->m_hWnd;
  EXPECT_EQ(::GetParent(sub), owner.m_hWnd);
  // The 5 shows that the handler returned its result through the dispatch code after its own
  // object was deleted.
  EXPECT_EQ(::SendMessageW(sub, WM_USER, 0, 0), 5);
  EXPECT_EQ(owner.m_pSub, nullptr);
  EXPECT_FALSE(::IsWindow(sub));
  EXPECT_EQ(g_log, (std::vector<std::string>{"sub:deleted"}));

  auto* self = new CSubDlg(&owner, nullptr);
  self->m_bSelfDelete = true;
  ASSERT_TRUE(self->Create(129, &owner));
  // The object deletes itself during this call, so self must not be used after it.
  self->DestroyWindow();
  EXPECT_EQ(g_log.back(), "sub:deleted");
  owner.DestroyWindow();
}

// A window made without a CWnd gets a temporary wrapper from FromHandle, the same one each time
// while the window lives. FromHandlePermanent finds only attached objects, so it gives null here.
TEST_F(Mfc, TemporaryObjectsWrapWindowsWithoutOne) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Plain";
  RegisterClassW(&wc);
  HWND plain = CreateWindowExW(0, u"Plain", u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CWnd* wrapper = CWnd::FromHandle(plain);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper, CWnd::FromHandle(plain));
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  CString title;
  wrapper->GetWindowText(title);
  EXPECT_TRUE(title == u"plain");
  wrapper->DestroyWindow();
  EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

// Runs its whole work as a modal dialog inside InitInstance. Returning FALSE skips the main
// message loop, and ExitInstance still runs.
class CTestApp : public CWinApp {
public:
  BOOL InitInstance() override {
    CScreenDlg dlg;
    dlg.m_bLeaveAtOnce = true;
    // Points at a local, so it must be cleared before InitInstance returns; the test checks that
    // destroying the window does that.
    m_pMainWnd = &dlg;
    m_nResult = dlg.DoModal();
    return FALSE;
  }
  int ExitInstance() override {
    g_log.push_back("app:exit");
    return CWinApp::ExitInstance();
  }
  INT_PTR m_nResult = 0;
};

TEST_F(Mfc, ADialogApplicationRunsItsMainWindowModallyAndEnds) {
  // AfxWinMain needs a device root that exists, or it ends before InitInstance.
  hu::testing::TempDeviceRoot device;
  CTestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  EXPECT_EQ(app.m_nResult, IDOK);
  EXPECT_EQ(app.m_pMainWnd, nullptr);  // its destruction also asked the loop to quit
  EXPECT_EQ(g_log.back(), "app:exit");
  MSG msg;
  // Taking the quit message out also keeps it from ending a message loop in a later test.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // Without a name of its own, the application is named by its program file.
  ASSERT_NE(app.m_pszAppName, nullptr);
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"platform_mfc_tests");
}

// A program started on a device root that is not there ends before it starts anything, says why
// on standard error, and ends with its own status, not as a program that did its work.
TEST_F(Mfc, AnApplicationWithoutItsDeviceEndsAtOnceAndSaysWhy) {
  hu::testing::TempDeviceRoot device;
  // An existing path that is not a folder, for the third case.
  const std::string file = (device.Path() / "file").string();
  device.Write("file", "");
  for (const auto& [root, said] : {std::pair<std::string, std::string>{"", "HU_ROOT is not set"},
                                   {"/nonexistent/device", "HU_ROOT=/nonexistent/device: No such file or directory"},
                                   {file, "HU_ROOT=" + file + " is not a folder"}}) {
    SCOPED_TRACE(root);
    hu::SetDeviceRoot(root);
    CTestApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), hu::kNoDeviceExitCode);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "platform_mfc_tests: no device: " + said + "\n");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // Neither InitInstance nor ExitInstance ran, since the dialog and the exit would each have
    // logged.
    EXPECT_TRUE(g_log.empty()) << "nothing started";
  }
}

}  // namespace
