// The phone program's main window in one process, over the stand-in stack and on the manual
// clock: the number line, the leave rule, the end of a call with the shell answering inside it,
// the automatic answer, the volume and wallpaper from the shell, and the reverse-camera overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BtSkin.h"
#include "BtToHome.h"
#include "KestromApp.h"
#include "KestromDlg.h"
#include "PhoneMainSkin.h"
#include "PhoneSkinHost.h"
#include "ShellMessages.h"
#include "hu/clock.h"
#include "hu/screen.h"
#include "number_line.h"
#include "phone_fixture.h"
#include "screen_state.h"

namespace {

namespace fs = std::filesystem;

// What the shell is told, and whether it hides the phone program inside the HUNG record's send
// as it does outside the phone and media modes.
struct ShellSpy {
  std::vector<BYTE> records;
  bool hideOnHung = false;
  bool visibleAtHide = false;
};
ShellSpy g_shell;

LRESULT CALLBACK ShellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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

class KestromScreen : public bttest::PhoneTest {
protected:
  void SetUp() override {
    PhoneTest::SetUp();
    // The device's pictures and texts; its settings are the test's own.
    const fs::path app = root.Path() / "ResidentFlash2" / "app";
    fs::create_directories(app);
    for (const char* folder : {"UI800480", "language", "skin"})
      fs::create_directory_symlink(fs::path(HU_DEVICE_IMAGE_DIR) / "ResidentFlash2" / "app" / folder, app / folder);
    root.Write("ResidentFlash/config/config.ini", "[setting]\nmainbmpindex=0\n[language]\nlan=0\n");
    g_shell = ShellSpy{};
    g_fgAutoAnswerPending = FALSE;
    g_bBacksight = FALSE;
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
    // Without the core object yet, the start-up thread binds nothing; the stack starts below.
    WaitForSingleObject(m_dlg->m_hInitThread, INFINITE);
    CloseHandle(m_dlg->m_hInitThread);
    ConnectPhone("outgoing = wait\n");
    OnUi([this] {
      m_dlg->ShowWindow(SW_SHOW);
      m_dlg->UpdateWindow();
    });
  }
  void TearDown() override {
    OnUi([this] {
      m_dlg->DestroyWindow();
      delete m_dlg;
      DestroyWindow(m_shellWnd);
      hu::clock::UseReal();
    });
    g_bBacksight = FALSE;
    PhoneTest::TearDown();
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = 0;
    OnUi([&] { result = m_dlg->SendMessage(message, wParam, lParam); });
    return result;
  }
  void Command(UINT id) { Send(WM_COMMAND, id); }
  void Type(const std::string& digits) {
    for (char d : digits) Command(d == '0' ? 12109 : d == '*' ? 12110 : d == '#' ? 12111 : 12100 + (d - '1'));
  }
  void Advance(uint64_t ms) {
    OnUi([ms] { hu::clock::Advance(ms); });
  }
  void Ring() {
    Control("ring 5551234");
    Control("callerid 5551234");
    ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
    ASSERT_TRUE(WaitFor([] { return g_CallApp.m_szInNumber[0] != 0; }));
  }
  void AddContact(const char16_t* name, const char16_t* number) {
    OnUi([&] {
      GPBRecord* record = GPBMgrContext::GetContactMgr()->NewRecord(0);
      record->AddField(PB_FIELD_NAME, name);
      record->AddField(PB_FIELD_CELL, number);
    });
  }
  // The number line of the window's image shows exactly the text (the pad behind it is the same
  // either way: only the text's own pixels differ).
  bool NumberLineShows(LPCWSTR text) {
    bool same = false;
    OnUi([&] { same = NumberLineShowsHere(text); });
    return same;
  }
  // The same on the UI thread (inside WaitFor).
  bool NumberLineShowsHere(LPCWSTR text) {
    return kestrom::testing::ShowsNumberLine(
        hu::gdi::BitmapSurface(static_cast<HBITMAP>(m_dlg->m_bmpMem.GetSafeHandle())), text);
  }
  bool Visible() {
    BOOL visible = FALSE;
    OnUi([&] { visible = m_dlg->IsWindowVisible(); });
    return visible;
  }
  std::wstring Number() {
    std::wstring out;
    OnUi([&] {
      for (const WCHAR* c = m_dlg->m_szNumber; *c; ++c) out += static_cast<wchar_t>(*c);
    });
    return out;
  }

  CKestromDlg* m_dlg = nullptr;
  HWND m_shellWnd = nullptr;
};

TEST_F(KestromScreen, TypedDigitsShowInGroupsOfFourAndTheLastTwentyFive) {
  const struct {
    const char* typed;
    const char16_t* shown;
  } cases[] = {
      {"5551234", u"5551 234"},
      {"0123456789", u"0123 4567 89"},
      {"1234567890123456789", u"1234 5678 9012 3456 789"},
      {"12345678901234567890123", u"1234 5678 9012 3456 7890"},  // the 21st digit on is not taken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    OnUi([this] { m_dlg->m_szNumber[0] = 0; });
    Type(c.typed);
    EXPECT_TRUE(NumberLineShows(c.shown));
  }
  // 30 digits come only from another screen's dial: the last 25 show.
  OnUi([this] {
    lstrcpyW(m_dlg->m_szNumber, u"123456789012345678901234567890");
    m_dlg->DrawNumber(nullptr, KESTROM_SHOW_TYPED);
  });
  EXPECT_TRUE(NumberLineShows(u"6789 0123 4567 8901 2345 6789 0"));
}

TEST_F(KestromScreen, AnIncomingCallShowsTheContactsNameAndTalkingKeepsItThroughTones) {
  AddContact(u"Anna Berg", u"5551234");
  Ring();
  ASSERT_TRUE(WaitFor([this] { return NumberLineShowsHere(u"Incoming callAnna Berg..."); }));
  EXPECT_TRUE(Visible()) << "the call shows the window";
  Command(12117);  // answer
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  ASSERT_TRUE(WaitFor([this] { return NumberLineShowsHere(u"TalkingAnna Berg..."); }));
  // A name longer than a typed number may be does not stop the tones.
  OnUi([this] { lstrcpyW(m_dlg->m_szNumber, u"A contact of twenty-five"); });
  Type("5#");
  EXPECT_EQ(Logged("call HFP_Dtmf").size(), 2u);
  EXPECT_EQ(Number(), L"A contact of twenty-five") << "tones leave the number line";
}

// Names come from the phone's cards and may be far longer than the line: the call keeps the first
// fifty characters, as it keeps a number.
TEST_F(KestromScreen, AContactsNameLongerThanTheNumberLineIsCutToItsFiftyCharacters) {
  const std::u16string name = u"Anna Berg of the " + std::u16string(150, u'x');
  AddContact(name.c_str(), u"5551234");
  Ring();
  ASSERT_TRUE(WaitFor([this] { return m_dlg->m_szNumber[0] != 0; }));
  const std::u16string kept = name.substr(0, 50);
  EXPECT_EQ(Number(), std::wstring(kept.begin(), kept.end()));
}

TEST_F(KestromScreen, TheLeaveRuleKeepsTheWindowForThePhoneModeAndDuringCalls) {
  const struct {
    const char* name;
    bool ringing;
    WPARAM mode;
    bool visible;
    bool keepsNumber;
  } cases[] = {
      {"phone mode, no call", false, 4, true, true},
      {"radio mode, no call", false, 2, false, false},
      {"radio mode, ringing", true, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ringing) Ring();
    OnUi([this] {
      m_dlg->ShowWindow(SW_SHOW);
      lstrcpyW(m_dlg->m_szNumber, u"555");
      m_dlg->m_nCurScreen = KESTROM_SCREEN_PHONEBOOK;
    });
    EXPECT_EQ(Send(WM_USER_HIDEWINDOW, c.mode), 0);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(Number() == L"555", c.keepsNumber);
    OnUi([&] { EXPECT_EQ(m_dlg->m_nCurScreen, c.ringing ? KESTROM_SCREEN_PHONEBOOK : KESTROM_SCREEN_NONE); });
  }
}

TEST_F(KestromScreen, TheShellHidingThePhoneInsideTheHungRecordLeavesTheSubScreensClosed) {
  for (bool hides : {false, true}) {
    SCOPED_TRACE(hides);
    g_shell.hideOnHung = hides;
    Ring();
    OnUi([this] { m_dlg->m_nCurScreen = KESTROM_SCREEN_PHONEBOOK; });
    g_ePBCurType = E_PB_NONE;
    Control("remote-hangup");
    ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
    ASSERT_TRUE(WaitFor([] { return !g_shell.records.empty() && g_shell.records.back() == BT_TO_HOME_TYPE_HUNG; }));
    OnUi([] {});
    EXPECT_EQ(Visible(), !hides);
    // Re-opening the phone book asks for its list; hidden, the window opens nothing.
    EXPECT_EQ(g_ePBCurType == E_PB_CONTACT, !hides);
  }
}

TEST_F(KestromScreen, AMusicScreenOpenWhenTheCallCameOpensAgainOnceTheCallsEndIsHandled) {
  delete g_pAvrcpSkin;
  g_pAvrcpSkin = nullptr;
  OnUi([this] {
    m_dlg->m_nCurScreen = KESTROM_SCREEN_MUSIC;
    m_dlg->m_bMusicFromMenu = TRUE;
    m_dlg->SendMessage(WM_TERMINIATE_CALL);
    EXPECT_EQ(g_pAvrcpSkin, nullptr) << "not run inside the call's end";
  });
  EXPECT_NE(g_pAvrcpSkin, nullptr) << "run right after it";
}

TEST_F(KestromScreen, AnAutomaticAnswerAnswersOnlyTheCallStillRinging) {
  g_BtSettings.m_fgAutoAnswer = 1;
  Ring();
  Advance(2999);
  EXPECT_TRUE(Logged("call HFP_AnswerCall").empty());
  Advance(1);
  ASSERT_TRUE(WaitFor([this] { return Logged("call HFP_AnswerCall").size() == 1; }));
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));

  // The caller gives up before the timer: nothing is left to answer, and no later call is.
  Ring();
  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  EXPECT_FALSE(g_fgAutoAnswerPending);
  Advance(3000);
  EXPECT_EQ(Logged("call HFP_AnswerCall").size(), 1u);
}

TEST_F(KestromScreen, ANumberTooLongForTheCallFieldsIsNotDialled) {
  const std::u16string longest(32, u'7');
  OnUi([&] { m_dlg->DialNumber(std::u16string(33, u'7').c_str()); });
  EXPECT_TRUE(Logged("call HFP_Dial").empty());
  OnUi([&] { m_dlg->DialNumber(longest.c_str()); });
  ASSERT_EQ(Logged("call HFP_Dial").size(), 1u);
  EXPECT_NE(Logged("call HFP_Dial")[0].find('"' + std::string(32, '7') + '"'), std::string::npos);
}

TEST_F(KestromScreen, TheVolumeFromTheShellIsTakenOnlyWithinItsRange) {
  g_nVolume = 12;
  g_bMute = FALSE;
  for (LPARAM bad : {41, -1, 1000}) Send(WM_USER_VOLUME, 1, bad);
  EXPECT_EQ(g_nVolume, 12);
  EXPECT_FALSE(g_bMute);
  Send(WM_USER_VOLUME, 1, 40);
  EXPECT_EQ(g_nVolume, 40);
  EXPECT_TRUE(g_bMute);
}

TEST_F(KestromScreen, AWallpaperIndexWithoutAPictureKeepsTheWallpaperThereIs) {
  HBITMAP before = nullptr;
  OnUi([&] { before = static_cast<HBITMAP>(m_dlg->m_bmpBg.GetSafeHandle()); });
  ASSERT_NE(before, nullptr);
  Send(WM_USER_SKINCHANGE, 20);
  OnUi([&] {
    EXPECT_EQ(m_dlg->m_bmpBg.GetSafeHandle(), before);
    BITMAP info{};
    EXPECT_NE(GetObjectW(before, sizeof info, &info), 0) << "still a bitmap";
  });
  Send(WM_USER_SKINCHANGE, 1);
  OnUi([&] {
    EXPECT_NE(m_dlg->m_bmpBg.GetSafeHandle(), before);
    BITMAP info{};
    EXPECT_EQ(GetObjectW(before, sizeof info, &info), 0) << "the old one was deleted";
  });
}

TEST_F(KestromScreen, ReverseGearDuringACallShowsAnOverlayOfItsOwnThatPassesTouchesOn) {
  Send(WM_MCU_BACKSIGHT, 1);
  OnUi([this] { EXPECT_FALSE(m_dlg->m_pBacksightDlg) << "no call, no overlay"; });
  OnUi([this] { m_dlg->ShowWindow(SW_HIDE); });
  Ring();
  // The call comes while reversing: the overlay, not the phone, goes in front of the camera.
  ASSERT_TRUE(WaitFor([this] { return m_dlg->m_pBacksightDlg != nullptr; }));
  EXPECT_FALSE(Visible());
  OnUi([this] {
    const HWND overlay = m_dlg->m_pBacksightDlg->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(overlay));
    EXPECT_EQ(GetWindow(overlay, GW_OWNER), nullptr);
    EXPECT_NE(GetWindowLongW(overlay, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    g_shell.records.clear();
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 100));
    SendMessageW(overlay, WM_LBUTTONUP, 0, MAKELPARAM(700, 100));
  });
  EXPECT_EQ(g_shell.records,
            (std::vector<BYTE>{BT_TO_HOME_TYPE_BEEP, BT_TO_HOME_TYPE_MCUPOINT, BT_TO_HOME_TYPE_MCUPOINT}));
  Send(WM_MCU_BACKSIGHT, 0);
  OnUi([this] { EXPECT_FALSE(m_dlg->m_pBacksightDlg); });
}

}  // namespace
