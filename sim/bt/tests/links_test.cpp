// Modes, pairing and the profile links, through the stack's functions and the phone's verbs.
#include "sim/bt/common/TextWords.h"
#include "stand_in_fixture.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace btsim::testing {
namespace {

using LinksTest = StackTest;

TEST_F(LinksTest, ModeIndicationComesBeforeItsConfirmationAndGetModeFollows) {
  ASSERT_TRUE(Start());
  // A fresh stack has the radio on but both modes off, since no mode was set before.
  BtModeRecord record{};
  ASSERT_EQ(BM_GetMode(&record, 1), BT_STATUS_OK);
  EXPECT_EQ(record.u4CurMode, BT_MODE_OFF);
  EXPECT_EQ(record.u4PrevMode, BT_MODE_OFF);
  EXPECT_EQ(record.u1RadioOn, 1);

  SetMode(BT_MODE_CONNECTABLE);
  SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
  ASSERT_EQ(BM_GetMode(&record, 1), BT_STATUS_OK);
  EXPECT_EQ(record.u4CurMode, BT_MODE_DISCOVERABLE_CONNECTABLE);
  // The previous mode trails by one step: off, connectable, then discoverable and connectable
  // leaves connectable here.
  EXPECT_EQ(record.u4PrevMode, BT_MODE_CONNECTABLE);

  // 7 is not a mode the stack takes. Like the null pointer, it is refused in the return value,
  // with no confirmation to wait for.
  uint32_t bad = 7;
  EXPECT_EQ(BM_SetMode(&bad, 0), BT_STATUS_BAD_ARGUMENT);
  EXPECT_EQ(BM_SetMode(nullptr, 0), BT_STATUS_BAD_ARGUMENT);
  Fence();  // neither refused request posted anything
}

TEST_F(LinksTest, PairingGivesTheLinkKeyThenThePairingAndServicesConfirmations) {
  // The phone must start unpaired, and the unit must be discoverable before it can pair. The check
  // on the refusal compares the start of the reply, so its ending may change freely.
  ASSERT_TRUE(Start(PhoneScenario("paired = no")));
  EXPECT_EQ(btsim::Control("pair").rfind("error: the unit is not discoverable (mode 0)", 0), 0u);
  SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);

  Ctl("pair");
  // The phone's request comes first and waits for the program's PIN; the pairing and services
  // confirmations follow once BM_SetPIN is called.
  const Event key = Expect(BT_IND_BM_LINKKEY);
  const auto record = key.As<BtLinkKeyInd>();
  EXPECT_EQ(record.u8Address, kPhone);
  EXPECT_EQ(std::u16string(record.szName), u"Test Phone");
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(key.data.data() + 74)), 16u);  // the key text at byte 74

  // The address goes in as two halves, low first: 0x112233445566 would be passed as 0x33445566 and
  // 0x1122.
  ASSERT_EQ(BM_SetPIN(uint32_t(kPhone), uint32_t(kPhone >> 32), kPin, 0), BT_STATUS_OK);
  Expect(BT_CNF_BM_PAIR, BT_STATUS_OK);
  const auto services = Expect(BT_CNF_SDP_SERVICES).As<BtServicesCnf>();
  EXPECT_EQ(services.u8Address, kPhone);
  EXPECT_EQ(services.u4ServiceMask,
            BT_SERVICE_HFP | BT_SERVICE_HSP | BT_SERVICE_A2DP | BT_SERVICE_AVRCP | BT_SERVICE_DUN | BT_SERVICE_PBAP);
  // The count must agree with the mask, which has six services in it.
  EXPECT_EQ(services.u4ServiceCount, 6u);

  BtLocalInfo remote{};
  ASSERT_EQ(SDP_GetRemoteInfo(uint32_t(kPhone), uint32_t(kPhone >> 32), &remote), BT_STATUS_OK);
  EXPECT_EQ(std::u16string(remote.szName), u"Test Phone");
  EXPECT_EQ(remote.u4ClassOfDevice, 0x5A020Cu);
  // Low half 1 and high half 2 make 0x200000001, an address the stack does not know, so the lookup
  // fails.
  EXPECT_EQ(SDP_GetRemoteInfo(1, 2, &remote), BT_STATUS_FAILED);
}

TEST_F(LinksTest, AnotherPinRefusesThePairingAndThePhoneCannotConnect) {
  ASSERT_TRUE(Start(PhoneScenario("paired = no")));
  SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
  Ctl("pair");
  Expect(BT_IND_BM_LINKKEY);
  // The call succeeds because the PIN was taken; that it is the wrong one shows in the pairing
  // confirmation.
  ASSERT_EQ(BM_SetPIN(uint32_t(kPhone), uint32_t(kPhone >> 32), "7315", 0), BT_STATUS_OK);
  Expect(BT_CNF_BM_PAIR, BT_STATUS_AUTH_FAILED);

  EXPECT_EQ(btsim::Control("connect"), "error: the phone is not paired with the unit: pair first");
  // The unit's attempt is accepted too and fails later, as a disconnect event with the address
  // that was tried. A program must not take BT_STATUS_OK for a link.
  ASSERT_EQ(HFP_CreateConnection(&kPhone, 0), BT_STATUS_OK);
  EXPECT_EQ(Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_CONNECT_FAILED).Address(), kPhone);
}

TEST_F(LinksTest, ThePhoneConnectsEachProfileAndDropsIt) {
  ASSERT_TRUE(Start());
  // A paired phone needs the unit to be connectable, not discoverable, to open its links.
  SetMode(BT_MODE_CONNECTABLE);
  struct Case {
    const char* profile;
    uint32_t connect, disconnect;
    bool withAddress;
  };
  // AVRCP is the one profile here whose connect event carries no address, so a program cannot read
  // the phone from it.
  const Case cases[] = {
      {"hfp", BT_IND_HFP_CONNECT, BT_IND_HFP_DISCONNECT, true},
      {"hsp", BT_IND_HSPG_CONNECT, BT_IND_HSPG_DISCONNECT, true},
      {"a2dp", BT_IND_A2DP_CONNECT, BT_IND_A2DP_DISCONNECT, true},
      {"avrcp", BT_IND_AVRCP_CONNECT, BT_IND_AVRCP_DISCONNECT, false},
      {"dun", BT_IND_DUN_CONNECT, BT_IND_DUN_DISCONNECT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Ctl(std::string("connect ") + c.profile);
    const Event up = Expect(c.connect);
    EXPECT_EQ(up.hasData, c.withAddress);
    // The address is read after the check that there is one. The braces keep the if/else inside
    // the macro apart from this if.
    if (c.withAddress) { EXPECT_EQ(up.Address(), kPhone); }
    EXPECT_EQ(btsim::Control(std::string("connect ") + c.profile),
              std::string("error: ") + c.profile + " is connected already");
  }
  // A loop of its own, so that all five links are up together before the first is dropped, and
  // dropping one must not end the others.
  for (const Case& c : cases) {
    Ctl(std::string("disconnect ") + c.profile);
    Expect(c.disconnect, BT_STATUS_OK);
  }
  EXPECT_EQ(btsim::Control("disconnect"), "error: no link is up");
}

TEST_F(LinksTest, TheUnitOpensAndClosesItsLinks) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  ASSERT_EQ(A2DP_Connect(&kPhone), BT_STATUS_OK);
  EXPECT_EQ(Expect(BT_IND_A2DP_CONNECT).Address(), kPhone);
  ASSERT_EQ(AVRCP_Connect(&kPhone), BT_STATUS_OK);
  // A link the unit asks for is confirmed for AVRCP, where A2DP gives the same indication as when
  // the phone connects.
  EXPECT_FALSE(Expect(BT_CNF_AVRCP_CONNECT, BT_STATUS_OK).hasData);

  // Play and pause show as the stream starting and suspending. Forward is accepted without an
  // event, so the next one expected is the suspend. An unknown operation is refused as a bad
  // argument.
  ASSERT_EQ(AVRCP_SendCommand(&kPhone, AVRCP_OP_PLAY), BT_STATUS_OK);
  Expect(BT_IND_A2DP_STREAMING);
  ASSERT_EQ(AVRCP_SendCommand(&kPhone, AVRCP_OP_FORWARD), BT_STATUS_OK);
  ASSERT_EQ(AVRCP_SendCommand(&kPhone, AVRCP_OP_PAUSE), BT_STATUS_OK);
  Expect(BT_IND_A2DP_SUSPEND);
  EXPECT_EQ(AVRCP_SendCommand(&kPhone, 0x99), BT_STATUS_BAD_ARGUMENT);
  // Playing from the phone's side gives the same event as the unit's play command.
  Ctl("stream play");
  Expect(BT_IND_A2DP_STREAMING);

  const uint64_t none = 0;
  ASSERT_EQ(AVRCP_Disconnect(&none), BT_STATUS_OK);  // a zero address: whichever is connected
  Expect(BT_CNF_AVRCP_DISCONNECT, BT_STATUS_OK);
  // With no link up, this both returns the error and posts a confirmation with it, unlike the
  // functions further down, which return the error and post nothing.
  EXPECT_EQ(AVRCP_Disconnect(&kPhone), BT_STATUS_NOT_CONNECTED);
  Expect(BT_CNF_AVRCP_DISCONNECT, BT_STATUS_NOT_CONNECTED);
  ASSERT_EQ(A2DP_Disconnect(), BT_STATUS_OK);
  Expect(BT_IND_A2DP_DISCONNECT);
  ASSERT_EQ(HFP_RemoveConnection(), BT_STATUS_OK);
  Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_OK);

  // What needs a link that is not up is refused without a word to the program.
  EXPECT_EQ(HFP_RemoveConnection(), BT_STATUS_NOT_CONNECTED);
  EXPECT_EQ(HSPG_RemoveConnection(0), BT_STATUS_NOT_CONNECTED);
  EXPECT_EQ(DUN_RemoveConnection(), BT_STATUS_NOT_CONNECTED);
  EXPECT_EQ(HFP_Ring(0), BT_STATUS_NOT_CONNECTED);
  Fence();

  // The failure names the address that was asked for, not the phone's, so the program can tell
  // which attempt it belongs to.
  const uint64_t stranger = 0x112233445566ull;
  ASSERT_EQ(HFP_CreateConnection(&stranger, 0), BT_STATUS_OK);
  EXPECT_EQ(Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_CONNECT_FAILED).Address(), stranger);
}

TEST_F(LinksTest, HeadsetLinkCarriesAudioAndTheKey) {
  ASSERT_TRUE(Start());
  SetMode(BT_MODE_CONNECTABLE);
  // The key needs the headset link, so it is tried once before the link is up and once after.
  EXPECT_EQ(btsim::Control("headset-key"), "error: no headset link");
  Ctl("connect hsp");
  Expect(BT_IND_HSPG_CONNECT);
  Ctl("headset-key");
  EXPECT_FALSE(Expect(BT_IND_HSP_HEADSET_KEY).hasData);
  // The unit turns the audio on and the phone turns it off; the program gets an event either way.
  ASSERT_EQ(HSPG_AudioConnection(1, 0), BT_STATUS_OK);
  Expect(BT_IND_HSPG_AUDIO_ON);
  Ctl("audio off");
  Expect(BT_IND_HSPG_AUDIO_OFF);
  // The link is still up though its audio is off, which is enough for the key and the ring.
  EXPECT_EQ(HSP_SendCKPD(0), BT_STATUS_OK);
  EXPECT_EQ(HSPG_Ring(0), BT_STATUS_OK);
  ASSERT_EQ(HSPG_RemoveConnection(0), BT_STATUS_OK);
  Expect(BT_IND_HSPG_DISCONNECT);
}

TEST_F(LinksTest, LinkLossDropsEveryLinkAndThePhoneStaysOutOfReach) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("connect a2dp");
  Expect(BT_IND_A2DP_CONNECT);
  Ctl("linklost");
  // A2DP is reported lost before hands-free, though hands-free was connected first. Both carry the
  // link loss status, which tells them from a disconnection somebody asked for.
  Expect(BT_IND_A2DP_DISCONNECT, BT_STATUS_LINK_LOSS);
  EXPECT_EQ(Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_LINK_LOSS).Address(), kPhone);

  // The request is accepted and fails by event, as the phone is out of reach. It stays so until
  // the phone itself connects.
  ASSERT_EQ(HFP_CreateConnection(&kPhone, 0), BT_STATUS_OK);
  Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_CONNECT_FAILED);
  Ctl("connect hfp");  // back in reach
  Expect(BT_IND_HFP_CONNECT);
}

TEST_F(LinksTest, RevokedPairingRefusesTheNextConnection) {
  ASSERT_TRUE(Start());
  SetMode(BT_MODE_CONNECTABLE);
  EXPECT_EQ(BM_RevokePIN(uint32_t(kPhone), uint32_t(kPhone >> 32)), BT_STATUS_OK);
  // The first call removed the pairing, so the second finds nothing to revoke and fails.
  EXPECT_EQ(BM_RevokePIN(uint32_t(kPhone), uint32_t(kPhone >> 32)), BT_STATUS_FAILED);
  ASSERT_EQ(HFP_CreateConnection(&kPhone, 0), BT_STATUS_OK);
  // The status is the same as for a phone out of reach or a stranger, so it does not tell the
  // program that the pairing is gone.
  Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_CONNECT_FAILED);
}

// The library finds its own settings, and their scenario beside them, wherever the build or the
// installed library lies.
TEST_F(LinksTest, WithoutSettingsNamedTheLibrarysOwnAreRead) {
  ASSERT_TRUE(StartAsShipped());
  BtLocalInfo local{};
  ASSERT_EQ(SDP_GetLocalInfo(&local), BT_STATUS_OK);
  EXPECT_EQ(std::u16string(local.szName), u"HU800480");
  // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. The shift binds tighter than the |, which then adds the low half.
  EXPECT_EQ(uint64_t(local.u4AddressHigh) << 32 | local.u4AddressLow, kUnit);
}

TEST_F(LinksTest, TheUnitsAddressAndNameComeFromTheSettings) {
  ASSERT_TRUE(Start());
  BtLocalInfo local{};
  ASSERT_EQ(SDP_GetLocalInfo(&local), BT_STATUS_OK);
  EXPECT_EQ(std::u16string(local.szName), u"Test Unit");
  EXPECT_EQ(uint64_t(local.u4AddressHigh) << 32 | local.u4AddressLow, kUnit);

  // The address is the radio's: a program sets the name it announces, never the address.
  std::u16string name = u"Vemo Car";
  std::copy(name.begin(), name.end(), local.szName);
  // The copy brings no closing zero. "Vemo Car" fills places 0 to 7, and without a zero at 8 the
  // last letter of "Test Unit" would remain and give "Vemo Cart".
  local.szName[name.size()] = 0;
  // A changed low half would show in the address read back if the stack took it from the record.
  local.u4AddressLow = 0;
  local.u1NameValid = 1;
  ASSERT_EQ(SDP_SetLocalInfo(&local), BT_STATUS_OK);
  BtLocalInfo after{};
  SDP_GetLocalInfo(&after);
  EXPECT_EQ(std::u16string(after.szName), u"Vemo Car");
  EXPECT_EQ(uint64_t(after.u4AddressHigh) << 32 | after.u4AddressLow, kUnit);

  // The system keeps the radio's address in the registry for every program.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\Transports\\BDADDR", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // The registry holds the address one byte to a value, from BD_ADDR_5 down to BD_ADDR_0: 00 1B DC
  // 10 42 A7.
  const std::pair<const char16_t*, DWORD> values[] = {{u"BD_ADDR_5", 0x00}, {u"BD_ADDR_4", 0x1B}, {u"BD_ADDR_3", 0xDC},
                                                      {u"BD_ADDR_2", 0x10}, {u"BD_ADDR_1", 0x42}, {u"BD_ADDR_0", 0xA7}};
  for (const auto& [valueName, expected] : values) {
    // The size goes in as the room in value, in bytes; the query needs it to know how much it may
    // write.
    DWORD value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, expected);
  }
  RegCloseKey(key);
}

TEST_F(LinksTest, AnotherScenarioReplacesThePhone) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  std::ofstream(m_root.Path() / "other.phone") << "name = Other\naddress = 01:02:03:04:05:06\nprofiles = hfp\n";
  std::ofstream(m_root.Path() / "broken.phone") << "name = Broken\naddress = nowhere\n";
  // The address is on the second line of the file, hence the ":2:". The reply gives the whole path
  // though the verb named the file alone.
  EXPECT_EQ(btsim::Control("scenario broken.phone"),
            "error: " + (m_root.Path() / "broken.phone").string() +
                ":2: bad address 'nowhere' (six hexadecimal pairs like 5C:F3:70:12:34:56)");
  Fence();  // the old phone is still connected and said nothing
  Ctl("scenario other.phone");
  // Changing the phone ends its links in an orderly way, with an OK status and not a link loss.
  Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_OK);
  // The new file says nothing about pairing, and the old phone's pairing does not pass to the new
  // one.
  EXPECT_EQ(btsim::Control("connect"), "error: the phone is not paired with the unit: pair first");
}

// Only a regular file of a scenario's size is read: a device that never ends, a FIFO that never
// gives anything and a file too large are refused at once, and the phone stays as it was.
TEST_F(LinksTest, AScenarioThatIsNoRegularFileOfItsSizeIsRefusedAtOnce) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  const std::filesystem::path fifo = m_root.Path() / "fifo.phone";
  // Nobody writes to this FIFO, so a plain open for reading would block and hang the test instead
  // of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path large = m_root.Path() / "large.phone";
  std::ofstream(large) << "";
  // One byte over the limit is the smallest size that must be refused. Resizing gives the file its
  // length without writing the text.
  std::filesystem::resize_file(large, kMostTextBytes + 1);
  Fence();
  // The state is taken before the refusals and compared whole after them, so a change in the phone
  // that posts no event is noticed as well.
  const std::string state = btsim::Control("state");
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "/dev/zero: is not a regular file"},
      {fifo.string(), fifo.string() + ": is not a regular file"},
      {m_root.Path().string(), m_root.Path().string() + ": is not a regular file"},
      {large.string(), large.string() + ": is larger than " + std::to_string(kMostTextBytes) + " bytes"},
  };
  for (const auto& [file, error] : cases) EXPECT_EQ(btsim::Control("scenario " + file), "error: " + error);
  Fence();  // the phone is still connected and said nothing
  EXPECT_EQ(btsim::Control("state"), state);
}

}  // namespace
}  // namespace btsim::testing
