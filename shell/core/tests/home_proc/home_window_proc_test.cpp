// The main window's notifications and timers as the MCU and the other windows see them: frames
// on the MCU's line, broadcasts caught by a spy window, the shell state the screens read.
#include "home_proc_fixture.h"
#include "libs/plavex/Plavex.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/home/RegisteredMessages.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/screens/common/ModelessScreen.h"
#include "shell/screens/media/UsbDlg.h"
#include "shell/screens/sources/BacklightoffDlg.h"
#include "shell/screens/sources/DvdDlg.h"
#include "shell/screens/sources/FunctionDlg.h"
#include "shell/screens/system/LoadingDlg.h"
#include "shell/screens/system/NaviPreLoadDlg.h"
#include "shell/screens/system/TouchCaliDlg.h"
#include "shell/testing/system_probes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace home_test {
namespace {

// The local-time frame of the power-off and time commands, at the time the clock reads now.
Bytes TimeFrame(BYTE cmd) {
  // The clock is read when the frame is built, so a test builds its expectation after the
  // notification has been handled. The year goes out high byte first: 2030 is 0x07EE and becomes
  // 0x07, 0xEE.
  SYSTEMTIME now;
  GetLocalTime(&now);
  return McuFrame(cmd, {static_cast<BYTE>(now.wYear >> 8), static_cast<BYTE>(now.wYear & 0xFF),
                        static_cast<BYTE>(now.wMonth), static_cast<BYTE>(now.wDay), static_cast<BYTE>(now.wHour),
                        static_cast<BYTE>(now.wMinute), static_cast<BYTE>(now.wSecond)});
}

// An empty poll frame, and below it the key frame that the tests expect on the line when the main
// window goes back home.
const Bytes kStartPoll = McuFrame(COM_CPU_TO_MCU_START);
const Bytes kHomeKey = McuFrame(COM_CPU_TO_MCU_KEY, {1, 13});
// The navigation program on a card the device root holds only once a test puts it there.
constexpr char kNaviOnCard[] = "\\Storage Card\\navi.exe";

using HomeWindowProc = HomeProcFixture;

// The status record is applied once. The first one stops timer 1 and fills in the volume,
// settings, versions and clock; a second with other values must leave them all as they were.
TEST_F(HomeWindowProc, StatusPollEvery100msUntilTheFirstStatusWhichAloneSetsTheState) {
  m_ui.Run([&] { m_home->SetTimer(1, 100, nullptr); });  // as the initialisation starts it
  Advance(100);
  Advance(100);
  EXPECT_EQ(Line(), Join({kStartPoll, kStartPoll}));

  // Zero-initialised, so a field not set below arrives as 0. The values are all different, so a
  // field stored in the wrong place shows up in the comparison.
  McuStatusRecord first{};
  first.wYear = 2030;
  first.bMonth = 5;
  first.bDay = 6;
  first.bHour = 7;
  first.bMinute = 8;
  first.bVolume = 22;
  first.bKeyBeep = 1;
  first.bLoudness = 1;
  // Four bytes are copied, which leaves out the literal's terminating zero.
  std::memcpy(first.abMcuVersion, "\x01\x02\x03\x04", 4);
  std::memcpy(first.abDvdVersion, "\x05\x06\x07\x08", 4);
  first.bIapVersion = 9;
  first.wTftVersion = 0x0B0A;  // frame order: 0x0A, then 0x0B
  // The record travels as an address in wParam, so it has to stay alive while the window handles
  // the message.
  Send(WM_MCU_STATUS, reinterpret_cast<WPARAM>(&first));
  // Three poll periods: a timer still running would have put more start frames on the line.
  Advance(300);
  EXPECT_TRUE(Line().empty()) << "the first status stops the poll";
  EXPECT_EQ(g_nVolume, 22);
  EXPECT_EQ(g_McuSettings[MCU_SETTING_KEYBEEP], 1);
  EXPECT_EQ(g_McuSettings[16], 1);
  // The layout of g_McuInfo: index 0 is the option byte, still 0 here, 1 to 4 the MCU version, 5
  // to 8 the DVD version, 9 and 10 the TFT version low byte first, and 11 the IAP version.
  const BYTE versions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x0A, 0x0B, 9};
  EXPECT_EQ(0, std::memcmp(g_McuInfo, versions, sizeof versions));
  // Compares down to the minute and leaves the seconds out, since the clock has moved on since the
  // record was handled.
  const auto date = [] {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return std::vector<int>{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
  };
  EXPECT_EQ(date(), (std::vector<int>{2030, 5, 6, 7, 8})) << "the unit's clock follows the MCU's";

  // Differs from the first record in every value checked below; the key beep left at 0 would turn
  // the setting from 1 to 0 if it were applied.
  McuStatusRecord second{};
  second.wYear = 2031;
  second.bMonth = 1;
  second.bDay = 1;
  second.bVolume = 5;
  second.bLoudness = 0;
  second.bIapVersion = 77;
  Send(WM_MCU_STATUS, reinterpret_cast<WPARAM>(&second));
  EXPECT_EQ(g_nVolume, 22);
  EXPECT_EQ(g_McuSettings[MCU_SETTING_KEYBEEP], 1);
  EXPECT_EQ(g_McuSettings[16], 1);
  EXPECT_EQ(0, std::memcmp(g_McuInfo, versions, sizeof versions));
  EXPECT_EQ(date(), (std::vector<int>{2030, 5, 6, 7, 8}));
}

TEST_F(HomeWindowProc, VolumeIsHeldTo40AndMuteLeavesItAlone) {
  // The third byte is the volume: 45 is cut to 40, and the broadcast carries the held value in
  // lParam with the mute flag, 0, in wParam.
  SendData(WM_MCU_VOLUME, {0x81, 0, 45});
  EXPECT_EQ(g_nVolume, 40);
  EXPECT_FALSE(g_bMute);
  auto seen = m_spy.Take(WM_USER_VOLUME);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, 0u);
  EXPECT_EQ(seen[0].lParam, 40);

  // Subcode 0x80 mutes. Its volume byte, 1, is ignored: both the stored volume and the broadcast's
  // lParam stay at 40.
  SendData(WM_MCU_VOLUME, {0x80, 0, 1});
  EXPECT_EQ(g_nVolume, 40);
  EXPECT_TRUE(g_bMute);
  seen = m_spy.Take(WM_USER_VOLUME);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, 1u);
  EXPECT_EQ(seen[0].lParam, 40);

  SendData(WM_MCU_VOLUME, {0x81, 0, 12});
  EXPECT_EQ(g_nVolume, 12);
  EXPECT_FALSE(g_bMute) << "a volume report unmutes";
}

TEST_F(HomeWindowProc, VolumeGroupTipsLoudnessAndDisplayBytes) {
  // Three subcodes of the volume message that carry no volume: 0x83 becomes a track-tip broadcast,
  // 0x85 sets loudness and broadcasts it, and 0x86 stores its two bytes at g_McuInfo[12] and [13].
  SendData(WM_MCU_VOLUME, {0x83, 1});
  SendData(WM_MCU_VOLUME, {0x85, 1});
  SendData(WM_MCU_VOLUME, {0x86, 0x21, 0x22});
  m_ui.Idle();
  auto tips = m_spy.Take(WM_USER_TRACKTIP);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].wParam, 1u);
  auto loudness = m_spy.Take(WM_USER_LOUDNESS);
  ASSERT_EQ(loudness.size(), 1u);
  EXPECT_EQ(loudness[0].wParam, 1u);
  EXPECT_EQ(g_McuSettings[16], 1);
  EXPECT_EQ(g_McuInfo[12], 0x21);
  EXPECT_EQ(g_McuInfo[13], 0x22);
  // These subcodes must not pass for a volume change, so the screens get no volume broadcast.
  EXPECT_TRUE(m_spy.Take(WM_USER_VOLUME).empty());
}

// Through the line: the reader's frame reaches the window with its length.
TEST_F(HomeWindowProc, AudioBlocksAreTakenOnlyFromFramesThatHoldThem) {
  // Each byte starts as 100 plus its index, so a copy shifted by one place would not compare
  // equal. Byte 0 is then the block's subcode and byte 14 a volume above the limit of 40.
  Bytes settings(MCU_SETTINGS_SIZE);
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<BYTE>(100 + i);
  settings[0] = 0x80;
  settings[14] = 45;
  struct Case {
    const char* name;
    Bytes data;
    bool taken;
  } cases[] = {
      {"block 0x80 short", Bytes(settings.begin(), settings.begin() + 27), false},
      {"block 0x80", settings, true},
      {"tone 0x81 short", {0x81, 1, 2, 3, 4, 5}, false},
      {"tone 0x81", {0x81, 1, 2, 3, 4, 5, 6}, true},
      {"values 0x82 short", {0x82, 9, 9, 9}, false},
      {"values 0x82", {0x82, 7, 7, 7, 7}, true},
      {"other first byte", {0x83, 1, 1, 1, 1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fill value found in none of the frames makes any byte the handler writes visible, and the
    // volume of 3 does the same for g_nVolume.
    g_McuSettings.fill(0xEE);
    StoreVolume(3);
    m_line.Send(McuFrame(0x44, c.data));
    // The main window lies above the spy, so the broadcast has reached it when the spy sees it.
    ASSERT_TRUE(m_spy.WaitFor(WM_MCU_AUDIO));
    // Removes the broadcast, so that the next case waits for its own and not for this one.
    m_spy.Take(WM_MCU_AUDIO);
    McuSettings expected;
    expected.fill(0xEE);
    // The whole block is stored as it came, with its subcode at index 0 and the unlimited 45 at
    // index 14.
    if (c.taken && c.data[0] == 0x80) std::copy(c.data.begin(), c.data.end(), expected.begin());
    if (c.taken && c.data[0] == 0x81) {
      // The tone bytes do not land in frame order: the second goes to index 13 and the third to
      // 12, then the fourth and fifth to 9 and 10, and the sixth to the loudness at 16.
      expected[11] = 1, expected[13] = 2, expected[12] = 3, expected[9] = 4, expected[10] = 5, expected[16] = 6;
    }
    // The four values follow the subcode and go to indexes 1 to 4; index 0 keeps its fill, so the
    // subcode itself is not stored.
    if (c.taken && c.data[0] == 0x82) std::fill(expected.begin() + 1, expected.begin() + 5, 7);
    EXPECT_EQ(g_McuSettings, expected);
    // Only a complete 0x80 block changes the volume, and its 45 is held to 40 there too; in the
    // other cases the 3 stored before must remain.
    EXPECT_EQ(g_nVolume, c.taken && c.data[0] == 0x80 ? 40 : 3);
  }
}

TEST_F(HomeWindowProc, ReverseGearBroadcastsOnceWhenItEngagesAndOtherValuesDoNothing) {
  // Releasing the gear sends the home key in this mode, which the last step relies on.
  Enter(MODE_CALIBRATION_TIP);
  struct Step {
    BYTE value;
    size_t broadcasts;
    BOOL backsight;
    bool homeKey;
  } steps[] = {
      {0, 0, FALSE, false},                                            // already off
      {2, 0, FALSE, false}, {1, 1, TRUE, false}, {1, 0, TRUE, false},  // already on: no second broadcast
      {2, 0, TRUE, false},  {0, 0, FALSE, true},                       // off in mode 35: back home
  };
  // The steps build on each other's state and must stay in this order. Value 2 is tried with the
  // flag off and with it on, and changes nothing either time.
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.value));
    Post(WM_MCU_BACKSIGHT, s.value);
    auto seen = m_spy.Take(WM_USER_BACKSIGHT);
    ASSERT_EQ(seen.size(), s.broadcasts);
    // The spy notes the flag as it stands when the broadcast arrives, which shows the order inside
    // the handler: first the broadcast, then g_bBacksight.
    if (!seen.empty()) { EXPECT_FALSE(seen[0].bBacksight) << "the screens close before the flag is set"; }
    EXPECT_EQ(g_bBacksight, s.backsight);
    EXPECT_EQ(Line(), s.homeKey ? kHomeKey : Bytes{});
  }
}

// The phone program keeps a call off the screen while the camera shows: when the gear is
// released during a call, the call screen is asked for; without a call nothing comes up.
TEST_F(HomeWindowProc, ReleasingTheGearDuringACallShowsTheCallScreen) {
  struct Case {
    BYTE record;  // the phone program's last record; 0: none yet
    BYTE btState;
    bool shows;
  } cases[] = {
      {0, 255, false},
      {BT_TO_HOME_TYPE_INCOMING, COM_CPU_BT_INCOMING, true},
      {BT_TO_HOME_TYPE_SPEAKING, COM_CPU_BT_SPEAKING, true},
      {BT_TO_HOME_TYPE_DIAL, COM_CPU_BT_DIAL, true},
      {BT_TO_HOME_TYPE_HUNG, COM_CPU_BT_HUNG, false},
      {BT_TO_HOME_TYPE_CONNECT, COM_CPU_BT_CONNECT, false},
  };
  // The case without a record has to come first: the phone state is kept from case to case, and
  // 255 holds only until a record has been taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.btState));
    // The gear is engaged before the record is sent, so that the call state changes while the
    // camera shows.
    Post(WM_MCU_BACKSIGHT, 1);
    if (c.record) SendRecord(Record(c.record));
    ASSERT_EQ(Probe().BtState(), c.btState);
    // Drops what engaging the gear and the record caused, leaving only the messages of the release
    // to be counted.
    m_spy.Take();
    Post(WM_MCU_BACKSIGHT, 0);
    const auto seen = m_spy.Take(MSG_HOME_TO_BT_SHOW_MAIN);
    ASSERT_EQ(seen.size(), c.shows ? 1u : 0u);
    if (c.shows) { EXPECT_EQ(seen[0].wParam, 0u) << "the phone's own screen, not its music"; }
  }
}

TEST_F(HomeWindowProc, EqKeyOpensTheAudioScreenOnlyOutsideNavigationCallsAndTheAudioMode) {
  // The call states with the phone program's record that reports each; 255: none reported yet.
  const std::map<BYTE, BYTE> recordOf = {{1, BT_TO_HOME_TYPE_CONNECT},
                                         {2, BT_TO_HOME_TYPE_HUNG},
                                         {3, BT_TO_HOME_TYPE_DIAL},
                                         {4, BT_TO_HOME_TYPE_INCOMING},
                                         {5, BT_TO_HOME_TYPE_SPEAKING}};
  // Key value 1 opens the screen with the phone at 255, 1 or 2 and is refused in the states 3 to
  // 5. Modes 25 and 32 refuse it even with the phone at 1, and key value 2 opens nothing.
  struct Case {
    int mode;
    BYTE btState;
    BYTE key;
    bool opens;
  } cases[] = {
      {1, 255, 1, true}, {1, 1, 1, true},   {1, 3, 1, false}, {1, 4, 1, false}, {1, 5, 1, false},
      {25, 1, 1, false}, {32, 1, 1, false}, {2, 2, 1, true},  {2, 1, 2, false},
  };
  // The case with 255 runs first because a reported phone state is not taken back between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " phone " + std::to_string(c.btState) + " key " +
                 std::to_string(c.key));
    Enter(c.mode);
    // The audio mode's own page is closed: the key is what is watched.
    if (Probe().FunctionScreen()) m_ui.Run([&] { Probe().FunctionScreen()->SendMessage(WM_USER_HIDEWINDOW); });
    // A record is sent only when the state has to change; for 255 there is none to send, and the
    // assertion below checks that the state still holds.
    if (c.btState != 255 && Probe().BtState() != c.btState) SendRecord(Record(recordOf.at(c.btState)));
    ASSERT_EQ(Probe().BtState(), c.btState);
    ASSERT_EQ(Probe().Mode(), c.mode);
    ASSERT_EQ(Probe().VisibleAudioScreen(), nullptr);
    SendData(WM_MCU_EQKEY, {c.key});
    EXPECT_EQ(Probe().VisibleAudioScreen() != nullptr, c.opens);
    // Closes the screen a successful case has opened, or the next case would find it visible
    // before its key is sent.
    if (Probe().FunctionScreen()) m_ui.Run([&] { Probe().FunctionScreen()->SendMessage(WM_USER_HIDEWINDOW); });
  }
}

TEST_F(HomeWindowProc, NavigationSoundOnlyWhileTheNavigationVoiceIsOff) {
  const Bytes voiceOn = McuFrame(COM_CPU_TO_MCU_GPSVOICE, {1});
  const Bytes voiceOff = McuFrame(COM_CPU_TO_MCU_GPSVOICE, {0});
  // 0x101 has the low byte 1 and switches the voice on. 0x100 has the low byte 0 and switches it
  // off, although the whole value is not zero.
  Post(WM_USER_GPSSOUND, 0x101);  // the low byte counts
  EXPECT_EQ(Line(), voiceOn);
  Post(WM_USER_GPSSOUND, 0x100);
  EXPECT_EQ(Line(), voiceOff);
  EXPECT_EQ(m_spy.Take(WM_USER_A2DPOPEN).size(), 1u);

  // The navigation program's voice start sends the voice-on frame itself and sets g_bNaviVoice.
  // While that flag is set, WM_USER_GPSSOUND puts nothing on the line and broadcasts nothing.
  Post(g_uMsgNaviVoiceStart);
  EXPECT_TRUE(g_bNaviVoice);
  EXPECT_EQ(Line(), voiceOn);
  Post(WM_USER_GPSSOUND, 0);
  Post(WM_USER_GPSSOUND, 1);
  EXPECT_TRUE(Line().empty()) << "the navigation program's own voice is on";
  EXPECT_TRUE(m_spy.Take(WM_USER_A2DPOPEN).empty());

  // The end of the voice sends the off frame and the A2DP broadcast but keeps the flag, so the
  // sound request after it is still ignored.
  Post(g_uMsgNaviVoiceEnd);
  EXPECT_EQ(Line(), voiceOff);
  EXPECT_EQ(m_spy.Take(WM_USER_A2DPOPEN).size(), 1u);
  EXPECT_TRUE(g_bNaviVoice) << "only the navigation program's end clears the flag";
  Post(WM_USER_GPSSOUND, 1);
  EXPECT_TRUE(Line().empty());

  // The program's end clears the flag and goes home; the request that follows reaches the line
  // again.
  Post(g_uMsgNaviEndDone);
  EXPECT_FALSE(g_bNaviVoice);
  EXPECT_EQ(Line(), kHomeKey);
  Post(WM_USER_GPSSOUND, 1);
  EXPECT_EQ(Line(), voiceOn);
}

TEST_F(HomeWindowProc, RegisteredMessagesOfTheNavigationProgramAndTheGame) {
  // The key beep is switched on for the two beep cases at the end of the table.
  g_McuSettings[MCU_SETTING_KEYBEEP] = 1;
  const Bytes beep = McuFrame(COM_CPU_TO_MCU_BEEP);
  struct Case {
    UINT message;
    Bytes line;
    bool splashGoes;
  } cases[] = {
      {g_uMsgDuvNaviStart, {}, true},      {g_uMsgNaviStartDone, {}, true},     {g_uMsgDuvNaviEnd, kHomeKey, false},
      {g_uMsgDuvNaviMin, kHomeKey, false}, {g_uMsgNaviMinWnd, kHomeKey, false}, {g_uMsgTiloEnd, kHomeKey, false},
      {g_uMsgBeep, beep, false},           {WM_USER_BEEP, beep, false},
  };
  // The MCU's navigation-card query finds no program: the not-found splash shows.
  strcpy(g_szNaviPath, kNaviOnCard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Post(WM_MCU_GPSCARD_QUERY);
    // Takes the card query's own answer off the line, so that the comparison below sees just what
    // the message under test sends.
    Line();
    ASSERT_NE(Probe().NaviSplash(), nullptr);
    Post(c.message);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Probe().NaviSplash() == nullptr, c.splashGoes);
    // Removes a splash that the case has left up, so the next query starts without one.
    Post(g_uMsgDuvNaviStart);
  }
}

TEST_F(HomeWindowProc, PowerOffTellsEveryoneWaitsTwoSecondsThenSendsTheTimeEveryTime) {
  // The first notification comes twice, with the other between, to show that an earlier power-off
  // does not keep a later one from running in full.
  for (UINT notification : {WM_MCU_POWEROFF, WM_MCU_POWEROFF2, WM_MCU_POWEROFF}) {
    SCOPED_TRACE(notification);
    Post(notification, 0);
    // Read once the notification has been handled, so the difference to the disconnect broadcast
    // covers the handler's wait.
    const uint64_t end = hu::clock::NowMs();
    auto accOff = m_spy.Take(ON_COM_ACC_ONOFF);
    auto disconnect = m_spy.Take(MSG_HOME_TO_BT_DISCONNECT);
    ASSERT_EQ(accOff.size(), 1u);
    ASSERT_EQ(disconnect.size(), 1u);
    // Both broadcasts may fall in the same millisecond, hence not strictly less.
    EXPECT_LE(accOff[0].atMs, disconnect[0].atMs);
    EXPECT_GE(end - disconnect[0].atMs, 2000u) << "the phone program gets its time to disconnect";
    // The expected frame is built after the wait, so the time sent must be that of its end and not
    // of the notification's arrival.
    EXPECT_EQ(Line(), TimeFrame(COM_CPU_TO_MCU_OFF));
  }
}

TEST_F(HomeWindowProc, TimeQueryAnswersWithTheLocalTime) {
  Post(WM_MCU_TIME_QUERY);
  EXPECT_EQ(Line(), TimeFrame(COM_CPU_TO_MCU_TIME));
}

TEST_F(HomeWindowProc, NavigationCardQueryAnswersWhetherTheProgramIsThere) {
  const auto file = m_line.Root() / "Storage Card" / "navi.exe";
  strcpy(g_szNaviPath, kNaviOnCard);
  Post(WM_MCU_GPSCARD_QUERY);
  // Without the program the order is home first, then the answer 0.
  EXPECT_EQ(Line(), Join({kHomeKey, McuFrame(COM_CPU_TO_MCU_GPSCARD, {0})}));
  ASSERT_NE(Probe().NaviSplash(), nullptr) << "the not-found splash";
  EXPECT_FALSE(Probe().NaviSplash()->GetFlag());
  EXPECT_TRUE(Probe().NaviSplash()->IsWindowVisible());
  Post(g_uMsgDuvNaviStart);  // the program started from elsewhere takes the splash away

  // The directory has to exist before the stream can create the file in it.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the next query looks for it.
  std::ofstream(file) << "x";
  Post(WM_MCU_GPSCARD_QUERY);
  EXPECT_EQ(Line(), McuFrame(COM_CPU_TO_MCU_GPSCARD, {1}));
  EXPECT_EQ(Probe().NaviSplash(), nullptr);
}

TEST_F(HomeWindowProc, ClockTimerDrawsAndTellsEveryScreenEvery500ms) {
  m_ui.Run([&] { m_home->SetTimer(2, 500, nullptr); });
  // One millisecond short of the period there is no tick; the steps of 1 and 500 then reach 500
  // and 1000 ms, which makes two.
  Advance(499);
  EXPECT_TRUE(m_spy.Take(WM_USER_CLOCKTICK).empty());
  Advance(1);
  Advance(500);
  EXPECT_EQ(m_spy.Take(WM_USER_CLOCKTICK).size(), 2u);
}

TEST_F(HomeWindowProc, OptionByteComesOnlyWithItsSubcode) {
  // Subcode 1 stores the byte that follows it at g_McuInfo[0]; with subcode 2 the 0x42 stays.
  SendData(WM_MCU_OPTION, {1, 0x42});
  EXPECT_EQ(g_McuInfo[0], 0x42);
  SendData(WM_MCU_OPTION, {2, 0x43});
  EXPECT_EQ(g_McuInfo[0], 0x42);
}

TEST_F(HomeWindowProc, BacklightOffShowsItsScreenAndOnBringsBackWhatThePhoneShowed) {
  // 4 and 24 are the phone's modes, in which the light's return brings the phone to the front;
  // mode 1 shows that elsewhere it is not asked.
  for (int mode : {4, 24, 1}) {
    SCOPED_TRACE(mode);
    Enter(mode);
    Post(WM_MCU_BACKLIGHT, 0x100);  // the low byte counts
    EXPECT_EQ(g_BacklightStatus, 0);
    ASSERT_NE(Probe().BacklightOffScreen(), nullptr);
    EXPECT_TRUE(Probe().BacklightOffScreen()->IsWindowVisible());
    Post(WM_MCU_BACKLIGHT, 1);
    EXPECT_EQ(g_BacklightStatus, 1);
    EXPECT_EQ(m_spy.Take(MSG_HOME_TO_BT_FOREGROUND).size(), mode == 1 ? 0u : 1u);
    EXPECT_EQ(Probe().BacklightOffScreen(), nullptr) << "the black screen goes with the light's return";
  }
}

TEST_F(HomeWindowProc, TouchCalibrationFromTheTipScreenOrTheMcu) {
  struct Case {
    UINT message;
    int mode;
  } cases[] = {{WM_USER_TOUCHCALI, 1}, {WM_MCU_TOUCHCALI, 0}};
  // Passed by address and declared outside the loop, so it outlives both calibrations.
  Bytes slot(MCU_FRAME_MAX_DATA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Post(c.message, reinterpret_cast<WPARAM>(slot.data()));
    // The calibration runs modally on the main window's stack, in front of everything.
    const HWND hwnd = ::GetForegroundWindow();
    // The permanent lookup makes no temporary object for an unknown handle. It gives null then,
    // and so does the cast for a window of another class, which the assertion catches.
    const auto* calibration = dynamic_cast<CTouchCaliDlg*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(system_test::CalibrationProbe(*calibration).Mode(), c.mode);
    ::PostMessageW(hwnd, WM_USER_HIDEWINDOW, 1, 0);  // the leave message ends it
    // The leave message is only posted, so the main window's thread must work it off before the
    // window can be gone.
    m_ui.Idle();
    EXPECT_FALSE(::IsWindow(hwnd));
  }
}

TEST_F(HomeWindowProc, DiscLoadingClosesPopupsAndTellsTheMcu) {
  Enter(MODE_NAVIGATION);
  // The first byte, 1, says that loading begins; the second, 3, is the kind that the loading
  // screen must show.
  Bytes starts{1, 3, 0};
  Send(WM_MCU_MEDIA, 9, reinterpret_cast<LPARAM>(starts.data()));
  EXPECT_EQ(m_spy.TakeOrder(), (std::vector<UINT>{WM_USER_CLOSEPOPUP, MSG_HOME_TO_BT_HIDE_MAIN}));
  EXPECT_EQ(Line(), McuFrame(COM_CPU_TO_MCU_DISCLOADING));
  EXPECT_EQ(Probe().Mode(), 0) << "navigation is left for the disc";
  ASSERT_NE(Probe().MediaBrowser(), nullptr) << "the media browser waits for the disc's list";
  EXPECT_FALSE(Probe().MediaBrowser()->IsWindowVisible());
  ASSERT_NE(Probe().LoadingScreen(), nullptr);
  EXPECT_EQ(system_test::LoadingProbe(*Probe().LoadingScreen()).Kind(), 3);
  EXPECT_TRUE(Probe().LoadingScreen()->IsWindowVisible());

  // A first byte of 0 reports the end of loading.
  Bytes ends{0, 0, 0};
  for (int mode : {6, 42}) {
    SCOPED_TRACE(mode);
    Enter(mode);
    // The list's entry closes the loading window (the disc's mode keeps it): a disc loads again.
    if (mode == 42) {
      Send(WM_MCU_MEDIA, 9, reinterpret_cast<LPARAM>(starts.data()));
      // Takes away the frame and the broadcasts of this second start, so that the checks below see
      // those of the end alone.
      Line();
      m_spy.Take();
    }
    ASSERT_EQ(Probe().Mode(), mode);
    ASSERT_NE(Probe().LoadingScreen(), nullptr);
    Send(WM_MCU_MEDIA, 9, reinterpret_cast<LPARAM>(ends.data()));
    // The end closes popups as the start does, but does not ask the phone to hide.
    EXPECT_EQ(m_spy.TakeOrder(), std::vector<UINT>{WM_USER_CLOSEPOPUP});
    EXPECT_EQ(Line(), McuFrame(COM_CPU_TO_MCU_DISCLOADING));
    EXPECT_EQ(Probe().LoadingScreen() == nullptr, mode == 42) << "it goes when loading ends in the DVD mode";
  }
}

TEST_F(HomeWindowProc, PlayStateReachesTheDvdOrMediaScreensByMode) {
  // In mode 6 the values 1, 19 and 17 bring up the video screen and 5 does not. The browser takes
  // 18 in mode 27 for a picture and 1 in mode 42 for a video, but with the reverse flag set that
  // same state shows nothing.
  struct Case {
    int mode;
    int value;
    BOOL backsight;
    const char* browser;  // what the media browser takes the state for
    bool video;           // the video screen shows
  } cases[] = {
      {6, 1, FALSE, "none", true},   {6, 19, FALSE, "none", true},  {6, 17, FALSE, "video", true},
      {6, 5, FALSE, "none", false},  {26, 5, FALSE, "none", false}, {27, 18, FALSE, "picture", true},
      {42, 1, FALSE, "video", true}, {42, 1, TRUE, "none", false},  {2, 1, FALSE, "none", false},
  };
  auto browserState = [&] {
    CUSBDlg* browser = Probe().MediaBrowser();
    return browser->IsPlayState1() ? "video" : browser->IsPlayState18() ? "picture" : "none";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " value " + std::to_string(c.value));
    // From the radio, which clears the play state and closes the video screen; the list is
    // entered from the disc's mode.
    Enter(MODE_RADIO);
    if (c.mode == MODE_DVD) Enter(MODE_DISC);
    Enter(c.mode);
    ASSERT_EQ(Probe().Mode(), c.mode);
    ASSERT_FALSE(Probe().DvdScreenShown());
    ASSERT_STREQ(browserState(), "none");
    // Set after the mode has been entered, so that the flag affects the play state alone; every
    // case sets it, which also undoes the case before.
    g_bBacksight = c.backsight;
    Post(WM_MCU_MEDIA, 6, c.value);
    EXPECT_EQ(Probe().DvdScreenShown(), c.video);
    EXPECT_STREQ(browserState(), c.browser);
  }
}

TEST_F(HomeWindowProc, AudioScreenClosingShowsThePhoneAgainInThePhoneModes) {
  for (int mode : {4, 24, 1}) {
    Enter(mode);
    Post(WM_USER_EQCLOSED);
    EXPECT_EQ(m_spy.Take(MSG_HOME_TO_BT_SHOW_MAIN).size(), mode == 1 ? 0u : 1u) << mode;
  }
}

TEST_F(HomeWindowProc, ActivationClearsWhatThePageSlideLeftInTheOverlay) {
  std::vector<COLORREF> corners;
  m_ui.Run([&] {
    HDC overlay = nullptr;
    // A failed assertion returns from the lambda only, not from the test; corners then stays empty
    // and the comparison at the end fails as well.
    ASSERT_EQ(GetOverlayDC(overlay), 0u);
    const RECT all{0, 0, 800, 480};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(overlay, &all, red);
    DeleteObject(red);
    // Given back before the activation, so that the handler can take the overlay's DC itself.
    ReleaseOverlayDC(overlay);

    m_home->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    ASSERT_EQ(GetOverlayDC(overlay), 0u) << "the handler gave the overlay's DC back";
    // The four corners and the centre; 799 and 479 are the last column and row of the 800 by 480
    // overlay, so a clear that stops short is noticed.
    for (POINT p : {POINT{0, 0}, POINT{799, 0}, POINT{400, 240}, POINT{0, 479}, POINT{799, 479}})
      corners.push_back(GetPixel(overlay, p.x, p.y));
    ReleaseOverlayDC(overlay);
  });
  EXPECT_EQ(corners, std::vector<COLORREF>(5, RGB(0, 0, 0)));
}

}  // namespace
}  // namespace home_test
