// The phone application over the stand-in stack: the stack starting on the worker thread, a
// phone pairing and connecting profile by profile, the reconnection at start and after a lost
// link, and what each leaves in the lists, the files and the stack.
#include "bt/include/BtFiles.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GPhoneApp.h"
#include "bt/testing/stack_fixture.h"
#include "libs/ini/ini_file.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace {

using bttest::kPhone;

// The test's thread arms the callback and the thread that asks for a mode takes it, so both hold
// this lock while they touch it.
std::mutex g_afterModeMutex;
std::function<void()> g_afterMode;  // for the next BM_SetMode only

}  // namespace

// The test stands between the program and the stack, where a busy system may stop the thread that
// asked for a mode: whatever was armed runs on that thread once the stack has taken the request.
extern "C" uint32_t BM_SetMode(const uint32_t* pu4Mode, uint32_t u4Flags) {
  // The callback is moved out under the lock and run after it is released. It may wait for other
  // threads, and one of them calling BM_SetMode meanwhile would otherwise block on the lock.
  std::function<void()> after;
  {
    std::lock_guard<std::mutex> lock(g_afterModeMutex);
    // Exchanging it for nullptr disarms it in the same step, so later mode requests go straight
    // through.
    after = std::exchange(g_afterMode, nullptr);
  }
  // This definition hides the stack's own, and RTLD_NEXT finds the next one in the search order.
  // Looking the name up by default would find this function again and recurse without end. The
  // static makes the lookup happen once.
  static const auto stack = reinterpret_cast<uint32_t (*)(const uint32_t*, uint32_t)>(dlsym(RTLD_NEXT, "BM_SetMode"));
  // The stack takes the request before the callback runs. The other way round, a callback that
  // waits for the confirmation would wait for something not yet asked for.
  const uint32_t result = stack(pu4Mode, u4Flags);
  if (after) after();
  return result;
}

namespace {

// StartStack runs the program's start-up, so a scenario, settings or an armed callback must be in
// place before it is called.
class PhoneApp : public bttest::StackTest {
protected:
  // A phone that has paired before and is kept as the one to reconnect.
  void UsePairedPhone() {
    // The phone's address appears with colons in the scenario and as plain hex digits in the
    // settings. Both must name the same device, or the start would try to reach a phone that isn't
    // there.
    const auto scenario = root.Write("paired.phone",
                                     "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nclass = 0x5A020C\n"
                                     "profiles = hfp hsp a2dp avrcp dun\nphonebook = yes\npaired = yes\n"
                                     "outgoing = answer 2\n[contacts]\n[received]\n[missed]\n[dialed]\n[history]\n");
    UseScenario(scenario.string());
    WriteConfig("config.ini", "[AutoConnect]\ndevaddr=5cf370123456\ndevname=Lindqvist P7\n");
    WriteConfig("BlueTooth.ini", "[Kestrom]\nAutoConnect=1\n");
  }

  // The start-up thread held right after it asks for the first mode, until the UI thread has
  // handled the stack's confirmation of it.
  void HoldTheStartUntilTheModeIsConfirmed() {
    // Nothing happens here yet: the wait runs inside the next BM_SetMode, on the thread that
    // called it. The UI thread stays free to handle the confirmation, which is what ends the wait.
    std::lock_guard<std::mutex> lock(g_afterModeMutex);
    g_afterMode = [this] { ASSERT_TRUE(WaitFor([] { return g_pBtAppPacket->m_fgModeConfirmed != 0; })); };
  }

  static const BtDeviceInfo* Phone() { return g_PhoneApp.GetDeviceList()->Find(kPhone); }
  // A device not yet in the list gives 0, so wait conditions can poll this before the phone is
  // known.
  static uint32_t PhoneProfiles() { return Phone() ? Phone()->m_u4ProfileFlags : 0; }
  size_t Calls(const std::string& name) { return Logged("call " + name).size(); }
};

TEST_F(PhoneApp, TheStackStartsOnTheWorkerThreadAndReachesItsMode) {
  UseScenario(DataScenario("full.phone"));
  StartStack();
  const std::vector<std::string> calls = Logged("call ");
  // The count is asserted first, because the checks below index the first six entries.
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls[0], "call BM_Init fn fn 0xFFFFFFFF 0");
  EXPECT_EQ(calls[1], "call BM_RegisterSecurityUI 0");
  EXPECT_EQ(calls[2], "call BM_GetMode ptr 1");
  EXPECT_EQ(calls[3], "call SDP_GetLocalInfo ptr");
  // rfind with position 0 tests only for a prefix, so whatever is logged after the name may vary.
  EXPECT_EQ(calls[4].rfind("call SDP_SetLocalInfo \"Vemo Car\" named=1", 0), 0u) << calls[4];
  EXPECT_EQ(calls[5], "call BM_SetMode 3 0");
  OnUi([] {
    EXPECT_EQ(g_pBtAppPacket->m_u4CurMode, BT_MODE_CONNECTABLE);
    EXPECT_EQ(g_pBtAppPacket->m_u4PrevMode, BT_MODE_OFF);
    EXPECT_EQ(g_pBtAppPacket->m_fgModePending, 0);
  });
  EXPECT_EQ(Calls("HFP_CreateConnection"), 0u) << "auto-connect is off";
}

// The packet is made by hand, without StartStack, so that the hands-free bit can be set before
// Init looks at it. The last mode asked for is then 0, and no automatic connection is wanted
// although the setting asks for one.
TEST_F(PhoneApp, WithAHandsFreeLinkUpAtStartTheStackIsSwitchedOff) {
  UseScenario(DataScenario("full.phone"));
  WriteConfig("BlueTooth.ini", "[Kestrom]\nAutoConnect=1\n");
  g_pBtAppPacket = new BtAppPacket();
  g_pBtAppPacket->m_u4ProfileMask = BT_PROFILE_HFP_CONNECTED;
  HWND none = nullptr;
  g_pBtAppPacket->Init(&none);
  EXPECT_EQ(Logged("call BM_SetMode").back(), "call BM_SetMode 0 0");
  EXPECT_EQ(g_pBtAppPacket->m_fgAutoConnectWanted, 0);
}

TEST_F(PhoneApp, APhonePairsAndConnectsProfileByProfile) {
  UseScenario(DataScenario("full.phone"));
  StartStack();
  // The unit is made discoverable and the mode confirmed before the phone tries to pair.
  OnUi([] { g_pBtAppPacket->SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE); });
  ASSERT_TRUE(WaitFor([] { return g_pBtAppPacket->m_u4CurMode == BT_MODE_DISCOVERABLE_CONNECTABLE; }));

  Control("pair");
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_PAIRED) != 0; })) << "the unit's PIN is the phone's";
  EXPECT_EQ(Logged("call BM_SetPIN"), std::vector<std::string>{"call BM_SetPIN 5C:F3:70:12:34:56 \"****\" 0"});
  OnUi([] {
    EXPECT_EQ(g_PhoneApp.m_CurDevice.m_u8Address, kPhone);
    EXPECT_EQ(std::char_traits<char16_t>::length(g_PhoneApp.m_CurDevice.m_szConnectKey), 16u);
  });
  char text[64] = {};
  ReadIniString("AutoConnect", "devaddr", text, sizeof text, "", BT_CONFIG_INI);
  EXPECT_STREQ(text, "5cf370123456") << "the paired phone is the one to reconnect";

  Control("connect hfp");
  // The profile mask and the device's own flags are updated separately, so both are waited for
  // before either is relied on.
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HFP_CONNECTED) && (PhoneProfiles() & BT_DEVICE_HFP); }));
  ASSERT_TRUE(WaitFor([&] { return CountReceived(WM_BT_HFP_CONNECTED) == 1; }));
  OnUi([] {
    EXPECT_EQ(bttest::Narrow(Phone()->m_szName), "Lindqvist P7");
    EXPECT_EQ(Phone()->m_fgNameKnown, 1);
    EXPECT_EQ(g_PhoneApp.m_u8HfpAddr, kPhone);
    EXPECT_EQ(g_pBtAppPacket->m_HfpDevice.u8Address, kPhone);
    EXPECT_EQ(bttest::Narrow(g_pBtAppPacket->m_HfpDevice.szName), "Lindqvist P7");
    EXPECT_EQ(g_CallApp.GetCallState(), CALL_STATE_IDLE);
    EXPECT_NE(g_PhoneApp.GetKnownList()->Find(kPhone), nullptr);
  });
  // This is the address that decides, at the next connection, whether the stored contacts belong
  // to the phone.
  EXPECT_EQ(ReadIniInt64("DeviceIpAddr", "devaddr", 0, BT_CONFIG_INI), kPhone);
  EXPECT_NE(ReadConfig("HU_BlueDevice.ini").find("DeviceAddress=5cf370123456"), std::string::npos);
  // The mode changes once a phone holds the hands-free link, and goes back to one that admits
  // connections when that link ends.
  EXPECT_EQ(Logged("call BM_SetMode").back(), "call BM_SetMode 1 0");
  EXPECT_EQ(Logged("call PBMGR_SetPauseFileName").size(), 1u);

  Control("connect a2dp");
  // The phone connects only A2DP here. The remote-control link follows because the program asks
  // for it, as the log shows.
  ASSERT_TRUE(WaitFor([] { return (PhoneProfiles() & BT_DEVICE_A2DP) && (Mask() & BT_PROFILE_AVRCP_CONNECTED); }));
  EXPECT_EQ(Logged("call AVRCP_Connect"), std::vector<std::string>{"call AVRCP_Connect 5C:F3:70:12:34:56"});
  Control("connect hsp");
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HSP_CONNECTED) != 0; }));
  Control("connect dun");
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_DUN_CONNECTED) && (PhoneProfiles() & BT_DEVICE_DUN); }));
  OnUi([] {
    // The headset link is up too, but it shows only in the mask. The device's own flags hold just
    // these three profiles.
    EXPECT_EQ(PhoneProfiles(), BT_DEVICE_HFP | BT_DEVICE_A2DP | BT_DEVICE_DUN);
    EXPECT_EQ(g_pBtAppPacket->m_DunDevice.u8Address, kPhone);
    EXPECT_EQ(g_pBtAppPacket->m_A2dpDevice.u8Address, kPhone);
  });

  Control("disconnect dun");
  ASSERT_TRUE(WaitFor([] { return !(Mask() & BT_PROFILE_DUN_CONNECTED) && !(PhoneProfiles() & BT_DEVICE_DUN); }));
  Control("disconnect a2dp");
  ASSERT_TRUE(WaitFor([] { return !(PhoneProfiles() & BT_DEVICE_A2DP); }));
  // Hands-free goes last. The headset link was never dropped by name, so the mask falling back to
  // paired alone shows that it was cleared along with it.
  Control("disconnect hfp");
  ASSERT_TRUE(WaitFor([&] { return CountReceived(WM_BT_HFP_DISCONNECTED) == 1; }));
  ASSERT_TRUE(WaitFor([] { return Mask() == BT_PROFILE_PAIRED; })) << "the headset and remote control go with it";
  OnUi([] {
    EXPECT_EQ(PhoneProfiles(), 0u);
    EXPECT_EQ(g_CallApp.GetCallState(), CALL_STATE_NO_LINK);
    EXPECT_EQ(g_pBtAppPacket->m_fgHfpConnected, 0u);
  });
  EXPECT_EQ(Logged("call BM_SetMode").back(), "call BM_SetMode 4 0") << "a phone may connect again";
  EXPECT_EQ(Logged("call AVRCP_Disconnect"), std::vector<std::string>{"call AVRCP_Disconnect 5C:F3:70:12:34:56"});
}

// No test step asks for the first connection: the kept address and AutoConnect=1 are enough, and
// the log must show exactly one attempt.
TEST_F(PhoneApp, TheKeptPhoneIsConnectedAtStartAndReconnectsAfterALostLink) {
  UsePairedPhone();
  StartStack();
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HFP_CONNECTED) != 0; })) << "auto-connect after mode 3";
  EXPECT_EQ(Logged("call HFP_CreateConnection"),
            std::vector<std::string>{"call HFP_CreateConnection 5C:F3:70:12:34:56 0"});
  OnUi([] {
    EXPECT_EQ(g_BtAutoConnect.m_fgConnectStarted, 1u);
    EXPECT_EQ(g_pBtAppPacket->m_u4AutoConnectTried, 1u);
    EXPECT_EQ(g_pBtAppPacket->m_fgAutoConnectWanted, 0);
  });

  Control("linklost");
  // The mask and the call state are waited for together, since the lost link is handled in more
  // than one place.
  ASSERT_TRUE(
      WaitFor([] { return !(Mask() & BT_PROFILE_HFP_CONNECTED) && g_CallApp.GetCallState() == CALL_STATE_NO_LINK; }));
  EXPECT_EQ(Logged("ind HFP_DISCONNECT LINK_LOSS").size(), 1u);
  OnUi([] {
    EXPECT_EQ(g_pBtAppPacket->m_fgLinkLost, 0u) << "the lost link was dealt with";
    EXPECT_EQ(PhoneProfiles() & BT_DEVICE_HFP, 0u);
  });
  EXPECT_EQ(Logged("call BM_SetMode").back(), "call BM_SetMode 4 0");

  Control("connect");  // the phone is back in reach
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HFP_CONNECTED) && (PhoneProfiles() & BT_DEVICE_HFP); }));
  // The count runs from the start of the test, so 2 means the first connection and this one.
  ASSERT_TRUE(WaitFor([&] { return CountReceived(WM_BT_HFP_CONNECTED) == 2; }));
  OnUi([] {
    EXPECT_EQ(g_PhoneApp.GetDeviceList()->GetCount(), 1) << "the same device, connected again";
    EXPECT_EQ(g_CallApp.GetCallState(), CALL_STATE_IDLE);
  });
}

// Normally the start-up can finish before the mode is confirmed. Here the confirmation is forced
// to come first, and the phone must still be connected, once and not twice, whichever of the two
// comes last.
TEST_F(PhoneApp, TheKeptPhoneIsConnectedWhenTheModeIsConfirmedBeforeTheStartEnds) {
  UsePairedPhone();
  HoldTheStartUntilTheModeIsConfirmed();
  StartStack();
  // There is no wait: the request must already be in the log when StartStack returns.
  ASSERT_EQ(Logged("call HFP_CreateConnection"),
            std::vector<std::string>{"call HFP_CreateConnection 5C:F3:70:12:34:56 0"});
  OnUi([] {
    EXPECT_EQ(g_BtAutoConnect.m_fgConnectStarted, 1u);
    EXPECT_EQ(g_pBtAppPacket->m_fgAutoConnectWanted, 0) << "served once, never again";
  });
  ASSERT_TRUE(WaitFor([] { return (Mask() & BT_PROFILE_HFP_CONNECTED) != 0; }));
}

}  // namespace
