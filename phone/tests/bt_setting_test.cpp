// The Bluetooth settings screen through the main window, over the stand-in stack on the manual
// clock: the 60-second connect window and every way it ends, connecting the last phone and
// dropping the links, the auto-answer switch in BlueTooth.ini, and the unit's own address in test
// mode.
#include "bt/include/BtAppPacket.h"
#include "hu/screen.h"
#include "kestrom_fixture.h"
#include "phone/screens/BtSetting.h"
#include "phone/screens/BtSettingLayout.h"
#include "phone/testing/screen_probes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kestrom::testing::kHomeKey;
using kestrom::testing::kPhoneAddress;
using kestrom::testing::SettingProbe;

constexpr POINT kCheck{273, 263};
constexpr POINT kConnect{210, 328};
constexpr POINT kConnectLast{390, 328};
constexpr POINT kDisconnect{570, 328};
constexpr POINT kDialEntry{56, 440};
constexpr POINT kHistoryEntry{252, 440};

class BtSettingScreen : public kestrom::testing::MainWindowTest {
protected:
  // From the main window's menu bar: made the first time, shown again later.
  void Open() {
    Command(12004);
    ASSERT_NE(Settings(), nullptr);
    OnUi([this] { ASSERT_TRUE(Settings()->IsWindowVisible()); });
  }
  CBtSetting* Settings() const { return Probe().Settings(); }
  // Its connect window and the address it read.
  SettingProbe SettingState() const { return SettingProbe(*Settings()); }
  void SettingCommand(UINT id) {
    OnUi([&] { Settings()->SendMessage(WM_COMMAND, id); });
  }
  // The phone goes away: the connect window is for a phone that is not connected. The program
  // asks for a new mode as the hands-free link drops; the stack's answer may still be on its way
  // when the link is seen gone, and would mark the mode confirmed after a test has set it otherwise.
  void DropPhone() {
    Control("disconnect");
    ASSERT_TRUE(WaitFor([] { return !(Mask() & BT_PROFILE_HFP_CONNECTED); }));
    TakeStackEvents();
  }
  void StartConnectWindow() {
    TapAt(kConnect);
    OnUi([this] { ASSERT_TRUE(SettingState().ConnectRunning()); });
  }
  int Count() {
    int count = 0;
    OnUi([&] { count = SettingState().ConnectCount(); });
    return count;
  }
  // Nothing is drawn in the area of the screen's image: it is as the clean background has it.
  bool Blank(const RECT& area) {
    bool blank = true;
    OnUi([&] {
      const hu::Surface image = hu::gdi::BitmapSurface(skin_test::ScreenProbe(*Settings()).Image());
      const hu::Surface clean = hu::gdi::BitmapSurface(skin_test::ScreenProbe(*Settings()).Background());
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) blank = blank && image.Row(y)[x] == clean.Row(y)[x];
    });
    return blank;
  }
  // The link calls of the stand-in's log since the last look, in order, without their results.
  static std::vector<std::string> LinkCalls() {
    std::vector<std::string> out;
    for (const std::string& line : btsim::LogLines())
      for (const char* name : {"HFP_AudioConnection", "HFP_TerminateCall", "HFP_RemoveConnection",
                               "HFP_CreateConnection", "DUN_RemoveConnection", "HSPG_RemoveConnection",
                               "A2DP_Disconnect", "AVRCP_Disconnect", "BM_RevokePIN", "BM_SetMode"})
        if (line.rfind(std::string("call ") + name, 0) == 0) out.push_back(line.substr(5, line.find(" ->") - 5));
    btsim::ClearLog();
    return out;
  }
  static std::string Revoke() { return std::string("BM_RevokePIN ") + kPhoneAddress; }
  // The first calls since the last look: what one key asked, before the indications it caused
  // come back.
  static std::vector<std::string> FirstLinkCalls(size_t count) {
    std::vector<std::string> calls = LinkCalls();
    if (calls.size() > count) calls.resize(count);
    return calls;
  }
  // A timer that fell due several times while the clock moved at once fires once: the clock
  // moves a second at a time.
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) AdvanceIdle(1000);
  }
};

TEST_F(BtSettingScreen, WithAPhoneConnectedTheConnectKeyOpensNoWindow) {
  Open();
  btsim::ClearLog();
  TapAt(kConnect);
  OnUi([this] { EXPECT_FALSE(SettingState().ConnectRunning()); });
  AdvanceIdle(2000);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(LinkCalls().empty());
}

// The count shows 0 through the window's first second: a press then must not start it again.
TEST_F(BtSettingScreen, TheConnectWindowCountsToSixtyThenLeavesTheUnitConnectableOnly) {
  Open();
  DropPhone();
  btsim::ClearLog();
  StartConnectWindow();
  EXPECT_EQ(LinkCalls(), (std::vector<std::string>{Revoke(), "BM_SetMode 4 0"}));
  AdvanceIdle(500);
  TapAt(kConnect);
  EXPECT_TRUE(LinkCalls().empty()) << "a press in the first second";
  for (int second = 1; second <= 60; ++second) {
    AdvanceIdle(1000);
    ASSERT_EQ(Count(), second);
    if (second == 1 || second == 60) { EXPECT_FALSE(Blank(btsetting::kCountRect)); }
  }
  EXPECT_TRUE(LinkCalls().empty());
  AdvanceIdle(1000);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(Blank(btsetting::kCountRect)) << "blank after the 60th second";
  EXPECT_EQ(LinkCalls(), std::vector<std::string>{"BM_SetMode 3 0"});
  AdvanceIdle(5000);
  EXPECT_TRUE(LinkCalls().empty());
  // Once it has ended it opens again.
  StartConnectWindow();
  EXPECT_EQ(LinkCalls(), (std::vector<std::string>{Revoke(), "BM_SetMode 4 0"}));
}

// Before the stack has answered any mode the links are left three seconds; the screen waits on a
// timer, not on the UI thread, which the shell's synchronous broadcasts need.
TEST_F(BtSettingScreen, BeforeTheStackConfirmsAModeTheLinksDropThreeSecondsLaterOnATimer) {
  Open();
  DropPhone();
  OnUi([] { g_pBtAppPacket->m_fgModeConfirmed = 0; });
  btsim::ClearLog();
  const uint64_t pressed = hu::clock::NowMs();
  StartConnectWindow();
  EXPECT_LT(hu::clock::NowMs() - pressed, 3000u) << "the press came back at once";
  Seconds(2);
  AdvanceIdle(900);
  EXPECT_TRUE(LinkCalls().empty());
  EXPECT_EQ(Count(), 2) << "the count runs meanwhile";
  AdvanceIdle(200);
  EXPECT_EQ(LinkCalls(), (std::vector<std::string>{Revoke(), "BM_SetMode 4 0"}));
}

TEST_F(BtSettingScreen, LeavingTheScreenDuringTheWindowLeavesTheUnitConnectableOnly) {
  const struct {
    const char* name;
    std::function<void()> leave;
    bool stays;
  } ways[] = {
      {"home key", [this] { TapAt(kHomeKey); }, false},
      {"dial entry", [this] { TapAt(kDialEntry); }, false},
      {"call history entry", [this] { TapAt(kHistoryEntry); }, false},
      {"the shell leaves for the radio", [this] { Send(WM_USER_HIDEWINDOW, 2); }, false},
      {"the shell hides the phone program", [this] { Send(MSG_HOME_TO_BT_HIDE_MAIN); }, false},
      {"a call comes", [this] { OnUi([this] { Settings()->SendMessage(WM_MCU_BTSTATUS); }); }, true},
      {"the shell leaves for the phone mode", [this] { Send(WM_USER_HIDEWINDOW, 4); }, true},
  };
  Open();
  DropPhone();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    OnUi([this] { m_dlg->ShowWindow(SW_SHOW); });
    Open();
    StartConnectWindow();
    Seconds(3);
    btsim::ClearLog();
    way.leave();
    EXPECT_EQ(LinkCalls(), way.stays ? std::vector<std::string>{} : std::vector<std::string>{"BM_SetMode 3 0"});
    if (way.stays) {
      OnUi([this] { EXPECT_TRUE(Settings()->IsWindowVisible()); });
      SettingCommand(10201);  // the window ends as the screen closes
      EXPECT_EQ(LinkCalls(), std::vector<std::string>{"BM_SetMode 3 0"});
    }
    if (Settings()) OnUi([this] { EXPECT_FALSE(Settings()->IsWindowVisible()); });
  }
  EXPECT_EQ(Probe().CurScreen(), KESTROM_SCREEN_NONE);
}

TEST_F(BtSettingScreen, APhoneThatPairsAndConnectsInTheWindowEndsIt) {
  Open();
  DropPhone();
  StartConnectWindow();
  Seconds(5);
  ASSERT_EQ(Count(), 5);
  // A phone that drops in the window: the count starts again.
  OnUi([this] { Settings()->SendMessage(WM_BT_HFP_DISCONNECTED); });
  AdvanceIdle(1000);
  EXPECT_EQ(Count(), 1);

  Control("pair");
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_PAIRED) != 0; }));
  Control("connect hfp");
  ASSERT_TRUE(WaitFor([this] { return !SettingState().ConnectRunning(); }));
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(Blank(btsetting::kCountRect));
  EXPECT_FALSE(Blank(btsetting::kStatusRect));
  btsim::ClearLog();
  AdvanceIdle(60000);
  EXPECT_TRUE(LinkCalls().empty()) << "the phone application sets the mode, not the ended window";
}

TEST_F(BtSettingScreen, TheLinksDropAndTheLastPhoneConnectsAgain) {
  Open();
  btsim::ClearLog();
  TapAt(kDisconnect);
  EXPECT_EQ(FirstLinkCalls(3),
            (std::vector<std::string>{"HFP_RemoveConnection", "HSPG_RemoveConnection 0", "A2DP_Disconnect"}));
  // The removal's confirmation, which ends the operation, may come after the link's indication.
  ASSERT_TRUE(WaitFor([] { return !(Mask() & BT_PROFILE_HFP_CONNECTED) && !g_fgHfpOperation; }));
  LinkCalls();
  // Without a phone the key only makes the unit discoverable and connectable.
  TapAt(kDisconnect);
  EXPECT_EQ(LinkCalls(), std::vector<std::string>{"BM_SetMode 4 0"});

  g_fgMusicReconnect = 0;
  TapAt(kConnectLast);
  EXPECT_EQ(FirstLinkCalls(1), std::vector<std::string>{"HFP_CreateConnection " + std::string(kPhoneAddress) + " 0"});
  EXPECT_EQ(g_fgMusicReconnect, 1);
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HFP_CONNECTED) != 0 && !g_fgHfpOperation; }));
  // The connection asks for its own mode; the stack's confirmation of it clears the operation flag
  // on the stack's thread, and must not do so after the flag is raised below.
  TakeStackEvents();
  LinkCalls();
  TapAt(kConnectLast);
  EXPECT_TRUE(LinkCalls().empty()) << "connected already";

  // While a hands-free connection or removal is under way neither key acts.
  g_fgHfpOperation = 1;
  TapAt(kDisconnect);
  TapAt(kConnectLast);
  g_fgHfpOperation = 0;
  EXPECT_TRUE(LinkCalls().empty());
}

TEST_F(BtSettingScreen, TheDisconnectKeyDuringACallBringsTheAudioBackAndEndsTheCall) {
  Open();
  Ring();
  Command(12117);  // answered on the pad
  ASSERT_TRUE(WaitFor([] { return State() == CALL_STATE_ACTIVE && g_pBtAppPacket->m_fgCallAudio; }));
  btsim::ClearLog();
  SettingCommand(12012);
  EXPECT_EQ(FirstLinkCalls(5),
            (std::vector<std::string>{"HFP_AudioConnection 0", "HFP_TerminateCall 0", "HFP_RemoveConnection",
                                      "HSPG_RemoveConnection 0", "A2DP_Disconnect"}));
}

TEST_F(BtSettingScreen, AutoAnswerIsSavedAtOnceWithTheAutoConnectReadAtOpeningAndAnswersTheNextCall) {
  g_BtSettings.m_fgAutoConnect = 0;
  Open();
  g_BtSettings.m_fgAutoConnect = 1;
  TapAt(kCheck);
  EXPECT_EQ(g_BtSettings.m_fgAutoAnswer, 1);
  const std::string saved = ReadConfig("BlueTooth.ini");
  EXPECT_NE(saved.find("AutoAnswer=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("AutoConnect=0"), std::string::npos) << saved;
  Ring();
  AdvanceIdle(3000);
  EXPECT_TRUE(WaitFor([this] { return Logged("call HFP_AnswerCall").size() == 1; }));
  TapAt(kCheck);
  EXPECT_NE(ReadConfig("BlueTooth.ini").find("AutoAnswer=0"), std::string::npos);
}

TEST_F(BtSettingScreen, TheUnitsAddressComesFromTheRegistryAndShowsOnlyInTestMode) {
  Open();
  const std::string published = root.Read("registry.txt");
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Transports\\BDADDR]\n";
  const std::string six = "\"BD_ADDR_4\"=dword:0000001b\n\"BD_ADDR_3\"=dword:000000dc\n\"BD_ADDR_1\"=dword:00000042\n";
  const struct {
    const char* name;
    std::string registry;
    const char16_t* shown;
  } cases[] = {
      {"as the stack keeps it", "", u"00:1b:dc:10:42:a7"},
      {"the first byte missing", key + six + "\"BD_ADDR_2\"=dword:10\n\"BD_ADDR_0\"=dword:a7\n", u":1b:dc:10:42:a7"},
      {"a byte as text", key + "\"BD_ADDR_5\"=dword:0\n" + six + "\"BD_ADDR_2\"=\"10\"\n\"BD_ADDR_0\"=dword:a7\n",
       u"00:1b:dc:42:a7"},
      {"a value past a byte",
       key + "\"BD_ADDR_5\"=dword:0\n" + six + "\"BD_ADDR_2\"=dword:10\n\"BD_ADDR_0\"=dword:1ff\n",
       u"00:1b:dc:10:42:ff"},
      {"no key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"x\"=dword:1\n", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.registry.empty()) WriteRegistry(c.registry);
    OnUi([&] {
      Settings()->DrawLocalAddress();
      EXPECT_EQ(std::u16string(SettingState().LocalAddress()), c.shown);
    });
  }
  WriteRegistry(published);
  OnUi([&] { Settings()->DrawLocalAddress(); });
  EXPECT_TRUE(Blank(btsetting::kLocalAddressRect)) << "outside test mode";
  Send(MSG_HOME_TO_BT_MODY_TESTMODE, 1);
  SettingCommand(10201);
  Open();
  EXPECT_FALSE(Blank(btsetting::kLocalAddressRect)) << "in test mode, from the next showing";
}

TEST_F(BtSettingScreen, ANewWallpaperReachesTheScreen) {
  Open();
  HBITMAP before = nullptr;
  OnUi([&] { before = skin_test::ScreenProbe(*Settings()).Background(); });
  Send(WM_USER_SKINCHANGE, 5);
  OnUi([&] {
    EXPECT_NE(skin_test::ScreenProbe(*Settings()).Background(), before);
    BITMAP info{};
    EXPECT_EQ(GetObjectW(before, sizeof info, &info), 0) << "the old one was deleted";
  });
  EXPECT_FALSE(Blank(btsetting::kStatusRect)) << "the status is drawn again";
}

}  // namespace
