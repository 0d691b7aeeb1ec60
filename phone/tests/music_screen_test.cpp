// The music screen through the main window, over the stand-in stack on the manual clock: opened
// from the phone's menu bar and for the shell's music source, its keys and the steering wheel's as
// the stand-in's log shows them, whether the music is heard, a call in between, and avrcp.xml
// missing or holding more keys than the screen has room for.
#include "bt/include/BtAppPacket.h"
#include "kestrom_fixture.h"
#include "phone/screens/A2DPDlg.h"
#include "platform/testing/build_tree.h"
#include "skin/skin_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kestrom::testing::g_shell;
using kestrom::testing::kHomeKey;
using kestrom::testing::kPhoneAddress;

constexpr POINT kPrev{210, 440};
constexpr POINT kPlay{330, 440};
constexpr POINT kStop{450, 440};
constexpr POINT kNext{570, 440};

class MusicScreen : public kestrom::testing::MainWindowTest {
protected:
  void SetUp() override {
    DeleteSkinRecord(g_pAvrcpSkin);
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    DeleteSkinRecord(g_pAvrcpSkin);
  }

  // The music screen while it runs.
  static CA2DPDlg* Music() {
    CA2DPDlg* found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* music = dynamic_cast<CA2DPDlg*>(CWnd::FromHandlePermanent(hwnd));
          if (music) *reinterpret_cast<CA2DPDlg**>(param) = music;
          return music == nullptr;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  void OpenFromMenu() {
    PostToMain(WM_COMMAND, 12003);
    ASSERT_NE(Music(), nullptr);
  }
  void OpenForShell() {
    PostToAll(MSG_HOME_TO_BT_SHOW_A2DP, 1);
    ASSERT_NE(Music(), nullptr);
  }
  // A call rings while the screen's loop runs.
  void RingDuringTheScreen() {
    Control("ring 5551234");
    ASSERT_TRUE(Settles([] { return State() == CALL_STATE_INCOMING_QUERY && g_CallApp.m_szInNumber[0] != 0; }));
  }
  // Opening connects the phone's music and the phone application its remote control.
  void WaitForRemoteControl() {
    ASSERT_TRUE(Settles([] { return (Mask() & BT_PROFILE_AVRCP_CONNECTED) != 0; }));
  }
  static std::string Key(const char* operation) {
    return std::string("AVRCP_SendCommand ") + kPhoneAddress + " " + operation;
  }
  // What the screen asked of the music stream and the remote control, in order, since the last look.
  static std::vector<std::string> MusicCalls() {
    std::vector<std::string> out;
    for (const std::string& line : btsim::LogLines())
      for (const char* name : {"A2DP_FadeIn", "AVRCP_SendCommand", "A2DP_SetVolume"})
        if (line.rfind(std::string("call ") + name, 0) == 0) out.push_back(line.substr(5));
    btsim::ClearLog();
    return out;
  }
  std::vector<BYTE> TakeRecords() {
    std::vector<BYTE> out;
    out.swap(g_shell.records);
    return out;
  }
  // avrcp.xml as the test wants it, or none; every other skin file as in the device image.
  void WriteAvrcpFile(const std::string* xml) {
    const fs::path skins = root.Path() / "ResidentFlash2" / "app" / "UI800480";
    fs::remove(skins);
    fs::create_directory(skins);
    const fs::path image = hu::testing::DeviceImage() / "ResidentFlash2" / "app" / "UI800480";
    for (const auto& entry : fs::directory_iterator(image))
      if (entry.path().filename() != "avrcp")
        fs::create_directory_symlink(entry.path(), skins / entry.path().filename());
    if (!xml) return;
    fs::create_directory(skins / "avrcp");
    std::ofstream(skins / "avrcp" / "avrcp.xml") << *xml;
  }
};

constexpr BYTE kBeep = BT_TO_HOME_TYPE_BEEP;
constexpr BYTE kStart = BT_TO_HOME_TYPE_A2DPSTART;
constexpr BYTE kEnd = BT_TO_HOME_TYPE_A2DPEND;

TEST_F(MusicScreen, FromTheMenuBarItOpensAudibleAndItsHomeKeyClosesItAtOnce) {
  btsim::ClearLog();
  OpenFromMenu();
  EXPECT_EQ(Probe().CurScreen(), KESTROM_SCREEN_MUSIC);
  EXPECT_EQ(TakeRecords(), std::vector<BYTE>{kStart});
  WaitForRemoteControl();
  EXPECT_EQ(Calls("A2DP_Connect"), std::vector<std::string>{std::string("A2DP_Connect ") + kPhoneAddress});
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"A2DP_SetVolume 0xFFFFFFFF"});

  TapAt(kHomeKey);
  EXPECT_EQ(Music(), nullptr);
  EXPECT_EQ(Probe().CurScreen(), KESTROM_SCREEN_NONE) << "WM_BT_BACKTOMAIN";
  EXPECT_EQ(TakeRecords(), (std::vector<BYTE>{kBeep, kEnd}));
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"A2DP_SetVolume 0"});
}

TEST_F(MusicScreen, OpenedForTheShellItsHomeKeyWaitsForTheShellsLeaveMessageWhateverItsMode) {
  OpenForShell();
  EXPECT_FALSE(Probe().MusicFromMenu());
  EXPECT_EQ(TakeRecords(), std::vector<BYTE>{kStart});
  TapAt(kHomeKey);
  EXPECT_NE(Music(), nullptr) << "the shell leaves the music source first";
  EXPECT_EQ(TakeRecords(), (std::vector<BYTE>{kBeep, BT_TO_HOME_TYPE_TOP}));
  // The phone mode keeps the main window, not the music screen.
  PostToAll(WM_USER_HIDEWINDOW, 4);
  EXPECT_EQ(Music(), nullptr);
  EXPECT_EQ(TakeRecords(), std::vector<BYTE>{kEnd});
  EXPECT_TRUE(m_dlg->IsWindowVisible());
}

// The shell shows the phone program without its pad, then opens the music: the pad stays unpainted
// until the music screen has closed and a later show asks for it.
TEST_F(MusicScreen, TheShellsMusicSourceShowsTheMainWindowWithoutItsPad) {
  OnUi([this] { m_dlg->ShowWindow(SW_HIDE); });
  OnUi([this] { m_dlg->SendMessage(MSG_HOME_TO_BT_SHOW_MAIN, 1); });
  EXPECT_FALSE(Probe().Shown());
  EXPECT_TRUE(Visible());
  OpenForShell();
  PostToAll(WM_USER_CLOSEPOPUP);
  EXPECT_EQ(Music(), nullptr);
  EXPECT_FALSE(Probe().Shown());
  OnUi([this] { m_dlg->SendMessage(MSG_HOME_TO_BT_SHOW_MAIN, 0); });
  EXPECT_TRUE(Probe().Shown());
}

TEST_F(MusicScreen, ItsKeysSendTheirRemoteControlCommandsToTheKeptPhone) {
  OpenFromMenu();
  WaitForRemoteControl();
  MusicCalls();
  TakeRecords();
  const struct {
    POINT key;
    std::vector<std::string> calls;
  } presses[] = {
      {kPlay, {Key("0x44")}},
      {kPlay, {"A2DP_FadeIn", Key("0x46")}},
      {kNext, {"A2DP_FadeIn", Key("0x4B")}},
      {kPrev, {"A2DP_FadeIn", Key("0x4C")}},
      {kPlay, {Key("0x44")}},
      {kStop, {"A2DP_FadeIn", Key("0x45")}},
      {kPlay, {Key("0x44")}},  // after a stop play plays again
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.key.x);
    TapAt(press.key);
    // The phone's news of its playing comes before the next key, as it would for a finger.
    TakeStackEvents();
    EXPECT_EQ(MusicCalls(), press.calls);
    EXPECT_EQ(TakeRecords(), std::vector<BYTE>{kBeep});
  }
  EXPECT_EQ(g_u4A2dpPlaying, 1u);

  // Without the remote-control link only play/pause still goes to the phone.
  Control("disconnect avrcp");
  ASSERT_TRUE(Settles([] { return (Mask() & BT_PROFILE_AVRCP_CONNECTED) == 0; }));
  EXPECT_EQ(g_u4A2dpPlaying, 0u) << "the link took the playing with it";
  MusicCalls();
  for (POINT key : {kNext, kPrev, kStop}) TapAt(key);
  EXPECT_TRUE(MusicCalls().empty());
  TapAt(kPlay);
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{Key("0x44") + " -> NOT_CONNECTED"});
}

TEST_F(MusicScreen, ClosingWhileThePhonePlaysPausesItAndMutesTheMusic) {
  OpenFromMenu();
  WaitForRemoteControl();
  Control("stream play");
  ASSERT_TRUE(Settles([] { return g_u4A2dpPlaying == 1; }));
  MusicCalls();
  PostToAll(WM_USER_CLOSEPOPUP);
  EXPECT_EQ(Music(), nullptr);
  EXPECT_EQ(MusicCalls(), (std::vector<std::string>{"A2DP_SetVolume 0", Key("0x46")}));
  EXPECT_EQ(g_u4A2dpPlaying, 0u);
}

TEST_F(MusicScreen, TheWheelsMusicKeysRunTheKeysWithoutAPictureOrABeep) {
  OpenFromMenu();
  WaitForRemoteControl();
  MusicCalls();
  TakeRecords();
  const struct {
    WPARAM key;
    std::vector<std::string> calls;
  } keys[] = {
      {4, {Key("0x44")}},
      {4, {"A2DP_FadeIn", Key("0x46")}},
      {2, {"A2DP_FadeIn", Key("0x4B")}},
      {3, {"A2DP_FadeIn", Key("0x4C")}},
      {5, {}},
      {0x104, {Key("0x44")}},  // the key is the low byte
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    PostToAll(WM_MCU_BTKEY, k.key);
    EXPECT_EQ(MusicCalls(), k.calls);
  }
  EXPECT_TRUE(TakeRecords().empty());
  EXPECT_NE(Music(), nullptr);
}

TEST_F(MusicScreen, TheMusicIsHeardOnlyWhileTheScreenIsOpenAndNeitherWhileItRingsNorWhenTheShellSilencesIt) {
  OpenFromMenu();
  WaitForRemoteControl();
  MusicCalls();
  PostToAll(MSG_HOME_TO_BT_A2DP_CLOSE);
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"A2DP_SetVolume 0"});
  PostToAll(WM_USER_A2DPOPEN);
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"A2DP_SetVolume 0xFFFFFFFF"});
  // A stream that starts while the screen is the current one is left audible.
  Control("stream play");
  ASSERT_TRUE(Settles([] { return g_u4A2dpPlaying == 1; }));
  EXPECT_TRUE(MusicCalls().empty());

  RingDuringTheScreen();
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"A2DP_SetVolume 0"});
  TakeRecords();
  // The MCU echoes the phone state: the call closes the screen.
  PostToAll(WM_MCU_BTSTATUS);
  EXPECT_EQ(Music(), nullptr);
  EXPECT_EQ(TakeRecords(), std::vector<BYTE>{kEnd});
  MusicCalls();

  // Opened from the menu bar, it opens again as the call ends, and the music is heard again.
  Control("remote-hangup");
  ASSERT_TRUE(Settles([] { return Music() != nullptr; }));
  EXPECT_EQ(TakeRecords(), (std::vector<BYTE>{BT_TO_HOME_TYPE_HUNG, kStart}));
  EXPECT_EQ(MusicCalls().front(), "A2DP_SetVolume 0xFFFFFFFF");
}

TEST_F(MusicScreen, OpenedForTheShellItStaysClosedAfterTheCallThatClosedIt) {
  OpenForShell();
  RingDuringTheScreen();
  PostToAll(WM_MCU_BTSTATUS);
  ASSERT_EQ(Music(), nullptr);
  Control("remote-hangup");
  ASSERT_TRUE(Settles([] { return State() == CALL_STATE_IDLE; }));
  EXPECT_EQ(Music(), nullptr);
  EXPECT_EQ(g_shell.records.back(), BT_TO_HOME_TYPE_HUNG);
}

TEST_F(MusicScreen, WithoutAvrcpXmlItOpensWithoutPicturesOrKeys) {
  WriteAvrcpFile(nullptr);
  OpenFromMenu();
  TakeRecords();
  MusicCalls();
  for (POINT key : {kPrev, kPlay, kStop, kNext}) TapAt(key);
  EXPECT_TRUE(TakeRecords().empty());
  EXPECT_TRUE(MusicCalls().empty());
  TapAt(kHomeKey);
  EXPECT_EQ(Music(), nullptr);
}

// The screen keeps five keys' pictures: a sixth key of the file is left out, here one that would
// close the screen.
TEST_F(MusicScreen, AKeyPastTheFifthOfTheFileIsLeftOut) {
  std::string buttons;
  const int ids[] = {15000, 15001, 15002, 15003, 15004, 10201};
  for (int i = 0; i < 6; ++i)
    buttons += "<button><name LocX=\"" + std::to_string(100 + 110 * i) +
               "\" LocY=\"410\" width=\"100\" height=\"60\" id=\"" + std::to_string(ids[i]) +
               "\">key</name><uppath>\\up.bmp</uppath><dnpath>\\dn.bmp</dnpath></button>";
  const std::string xml = "<skin><avrcp><buttons>" + buttons + "</buttons></avrcp></skin>";
  WriteAvrcpFile(&xml);
  OpenFromMenu();
  WaitForRemoteControl();
  TakeRecords();
  MusicCalls();
  Tap(100 + 110 * 5 + 50, 440);
  EXPECT_NE(Music(), nullptr);
  EXPECT_TRUE(TakeRecords().empty());
  Tap(100 + 50, 440);
  EXPECT_EQ(MusicCalls(), (std::vector<std::string>{"A2DP_FadeIn", Key("0x4C")}));
}

}  // namespace
