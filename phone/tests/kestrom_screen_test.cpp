// The phone program's main window in one process, over the stand-in stack and on the manual
// clock: the number line, the leave rule, the end of a call with the shell answering inside it,
// the automatic answer, the volume and wallpaper from the shell, the reverse-camera overlay, and
// a call whose phone's link is lost.
#include "hu/screen.h"
#include "kestrom_fixture.h"
#include "phone/testing/number_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrom::testing::g_shell;

class KestromScreen : public kestrom::testing::MainWindowTest {
protected:
  void Type(const std::string& digits) {
    for (char d : digits) Command(d == '0' ? 12109 : d == '*' ? 12110 : d == '#' ? 12111 : 12100 + (d - '1'));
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
    return kestrom::testing::ShowsNumberLine(hu::gdi::BitmapSurface(skin_test::ScreenProbe(*m_dlg).Image()), text);
  }
  std::wstring Number() {
    std::wstring out;
    OnUi([&] {
      for (const WCHAR* c = Probe().Number(); *c; ++c) out += static_cast<wchar_t>(*c);
    });
    return out;
  }
  BOOL AutoAnswerPending() {
    BOOL pending = FALSE;
    OnUi([&] { pending = Probe().AutoAnswerPending(); });
    return pending;
  }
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
    OnUi([this] { Probe().SetNumber(u""); });
    Type(c.typed);
    EXPECT_TRUE(NumberLineShows(c.shown));
  }
  // 30 digits come only from another screen's dial (here 31, the last taken back by the delete
  // key, which draws the line): the last 25 show.
  OnUi([this] { Probe().SetNumber(u"1234567890123456789012345678901"); });
  Command(IDC_BTDIAL_DELETE);
  EXPECT_TRUE(NumberLineShows(u"6789 0123 4567 8901 2345 6789 0"));
}

TEST_F(KestromScreen, AnIncomingCallShowsTheContactsNameAndTalkingKeepsItThroughTones) {
  AddContact(u"Anna Berg", u"5551234");
  Ring();
  ASSERT_TRUE(WaitFor([this] { return NumberLineShowsHere(u"Incoming call: Anna Berg..."); }));
  EXPECT_TRUE(Visible()) << "the call shows the window";
  Command(12117);  // answer
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  ASSERT_TRUE(WaitFor([this] { return NumberLineShowsHere(u"Talking Anna Berg..."); }));
  // A name longer than a typed number may be does not stop the tones.
  OnUi([this] { Probe().SetNumber(u"A contact of twenty-five"); });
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
  ASSERT_TRUE(WaitFor([this] { return Probe().Number()[0] != 0; }));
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
      Probe().SetNumber(u"555");
      Probe().SetCurScreen(KESTROM_SCREEN_PHONEBOOK);
    });
    EXPECT_EQ(Send(WM_USER_HIDEWINDOW, c.mode), 0);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(Number() == L"555", c.keepsNumber);
    OnUi([&] { EXPECT_EQ(Probe().CurScreen(), c.ringing ? KESTROM_SCREEN_PHONEBOOK : KESTROM_SCREEN_NONE); });
  }
}

TEST_F(KestromScreen, TheShellHidingThePhoneInsideTheHungRecordLeavesTheSubScreensClosed) {
  for (bool hides : {false, true}) {
    SCOPED_TRACE(hides);
    g_shell.hideOnHung = hides;
    Ring();
    OnUi([this] { Probe().SetCurScreen(KESTROM_SCREEN_PHONEBOOK); });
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
  EXPECT_FALSE(AutoAnswerPending());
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
  OnUi([&] { before = skin_test::ScreenProbe(*m_dlg).Background(); });
  ASSERT_NE(before, nullptr);
  Send(WM_USER_SKINCHANGE, 20);
  OnUi([&] {
    EXPECT_EQ(skin_test::ScreenProbe(*m_dlg).Background(), before);
    BITMAP info{};
    EXPECT_NE(GetObjectW(before, sizeof info, &info), 0) << "still a bitmap";
  });
  Send(WM_USER_SKINCHANGE, 1);
  OnUi([&] {
    EXPECT_NE(skin_test::ScreenProbe(*m_dlg).Background(), before);
    BITMAP info{};
    EXPECT_EQ(GetObjectW(before, sizeof info, &info), 0) << "the old one was deleted";
  });
}

TEST_F(KestromScreen, ReverseGearDuringACallShowsAnOverlayOfItsOwnThatPassesTouchesOn) {
  Send(WM_MCU_BACKSIGHT, 1);
  OnUi([this] { EXPECT_FALSE(Probe().Overlay()) << "no call, no overlay"; });
  OnUi([this] { m_dlg->ShowWindow(SW_HIDE); });
  Ring();
  // The call comes while reversing: the overlay, not the phone, goes in front of the camera.
  ASSERT_TRUE(WaitFor([this] { return Probe().Overlay() != nullptr; }));
  EXPECT_FALSE(Visible());
  OnUi([this] {
    const HWND overlay = Probe().Overlay()->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(overlay));
    EXPECT_EQ(GetWindow(overlay, GW_OWNER), nullptr);
    EXPECT_NE(GetWindowLongW(overlay, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    g_shell.records.clear();
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 100));
    SendMessageW(overlay, WM_LBUTTONUP, 0, MAKELPARAM(700, 100));
  });
  EXPECT_EQ(g_shell.records,
            (std::vector<BYTE>{BT_TO_HOME_TYPE_BEEP, BT_TO_HOME_TYPE_MCUPOINT, BT_TO_HOME_TYPE_MCUPOINT}));
  // The shell's leave message only hides it; the released gear ends it.
  PostToAll(WM_USER_HIDEWINDOW, 1);
  OnUi([this] {
    ASSERT_TRUE(Probe().Overlay());
    EXPECT_FALSE(Probe().Overlay()->IsWindowVisible());
  });
  Send(WM_MCU_BACKSIGHT, 0);
  OnUi([this] { EXPECT_FALSE(Probe().Overlay()); });
  // Engaged again during the call, it goes with the call.
  Send(WM_MCU_BACKSIGHT, 1);
  OnUi([this] { EXPECT_TRUE(Probe().Overlay() && Probe().Overlay()->IsWindowVisible()); });
  Control("remote-hangup");
  EXPECT_TRUE(WaitFor([this] { return !Probe().Overlay(); }));
}

// The phone's link lost with a call dialled, ringing or up, while reversing: the shell hears the
// call end as at a hang-up (and tells the car), and the phone shows no call any more: not its
// text, not its clock, not the overlay over the camera.
struct CallAtLoss {
  const char* name;
  uint32_t u4State;
  const char16_t* shown;
};

class KestromLinkLoss : public KestromScreen, public ::testing::WithParamInterface<CallAtLoss> {
protected:
  void CallAs(uint32_t u4State) {
    if (u4State == CALL_STATE_OUTGOING) {
      OnUi([] {
        g_CallApp.m_fgDialing = 1;
        Stack().HFP_Dial("5551234");
      });
      ASSERT_TRUE(WaitForState(CALL_STATE_OUTGOING));
      return;
    }
    Ring();
    if (u4State == CALL_STATE_ACTIVE) {
      Command(12117);  // answer
      ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
    }
  }
};

TEST_P(KestromLinkLoss, EndsTheCallForTheShellAndOnEveryScreen) {
  AddContact(u"Anna Berg", u"5551234");
  Send(WM_MCU_BACKSIGHT, 1);
  ASSERT_NO_FATAL_FAILURE(CallAs(GetParam().u4State));
  ASSERT_TRUE(WaitFor([this] { return NumberLineShowsHere(GetParam().shown) && Probe().Overlay(); }));
  OnUi([] { g_shell.records.clear(); });

  Control("linklost");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  TakeStackEvents();
  OnUi([this] {
    ASSERT_GE(g_shell.records.size(), 2u);
    EXPECT_EQ(std::vector<BYTE>(g_shell.records.end() - 2, g_shell.records.end()),
              (std::vector<BYTE>{BT_TO_HOME_TYPE_HUNG, BT_TO_HOME_TYPE_DISCONNECT}))
        << "the shell hears the call end, and then that the phone is gone";
    EXPECT_FALSE(NumberLineShowsHere(GetParam().shown));
    EXPECT_EQ(Probe().Number()[0], 0);
    EXPECT_FALSE(Probe().Overlay()) << "no call over the camera";
  });
  AdvanceIdle(3000);
  OnUi([this] { EXPECT_EQ(Probe().CallSeconds(), 0) << "the call's clock stands"; });
}

INSTANTIATE_TEST_SUITE_P(Calls, KestromLinkLoss,
                         ::testing::Values(CallAtLoss{"dialling", CALL_STATE_OUTGOING, u"Dialling Anna Berg..."},
                                           CallAtLoss{"ringing", CALL_STATE_INCOMING_QUERY,
                                                      u"Incoming call: Anna Berg..."},
                                           CallAtLoss{"talking", CALL_STATE_ACTIVE, u"Talking Anna Berg..."}),
                         [](const ::testing::TestParamInfo<CallAtLoss>& info) { return std::string(info.param.name); });

}  // namespace
