// BlueTooth.ini and the [AutoConnect] record of config.ini: what a load makes of each value, what a
// save writes, and where the built-in PIN and the test mode come from.
#include "bt/include/BtSettings.h"
#include "bt/testing/bt_app_test_util.h"
#include "hu/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bttest::Narrow;

// Both global records are set back to their start values after the base set-up, so what one test
// leaves in them cannot reach the next.
class Settings : public bttest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    g_BtSettings = BtSettings();
    g_BtAutoConnect = BtAutoConnect();
  }
  // Loads into a new record and leaves g_BtSettings alone. Load reports success as 0. The check
  // does not stop the test, so a record comes back even after a failed load. Whatever the registry
  // must supply has to be written before this call.
  BtSettings LoadFrom(const std::string& ini) {
    WriteConfig("BlueTooth.ini", ini);
    BtSettings settings;
    EXPECT_EQ(settings.Load(), 0);
    return settings;
  }
};

TEST_F(Settings, EachValueLoadsByItsRule) {
  struct Case {
    const char* ini;
    uint32_t step, connect;
    uint8_t includeSim, autoConnect, autoAnswer, interrupted;
    uint32_t runMode;
  };
  // Step is kept from 0 to 100; 101 and -5 fall back to 50, while -1, a word and a missing key all
  // give 1. Connect is kept at 6, but 7 and -1 give 0. The flags treat a negative number
  // differently: -3 turns AutoConnect on and leaves AutoAnswer and the interrupted flag off.
  // RunMode passes through as written.
  const Case cases[] = {
      {"", 1, 0, 0, 0, 0, 0, 0},  // the file exists, every key missing
      {"[Download]\nStep=0\n", 0, 0, 0, 0, 0, 0, 0},
      {"[Download]\nStep=100\n", 100, 0, 0, 0, 0, 0, 0},
      {"[Download]\nStep=101\n", 50, 0, 0, 0, 0, 0, 0},
      {"[Download]\nStep=-1\n", 1, 0, 0, 0, 0, 0, 0},
      {"[Download]\nStep=-5\n", 50, 0, 0, 0, 0, 0, 0},
      {"[Download]\nStep=many\n", 1, 0, 0, 0, 0, 0, 0},
      {"[PBAP]\nConnect=6\n", 1, 6, 0, 0, 0, 0, 0},
      {"[PBAP]\nConnect=7\n", 1, 0, 0, 0, 0, 0, 0},
      {"[PBAP]\nConnect=-1\n", 1, 0, 0, 0, 0, 0, 0},
      {"[Download]\nIncludeSIM=2\n", 1, 0, 1, 0, 0, 0, 0},
      {"[Kestrom]\nAutoConnect=-3\nAutoAnswer=-3\nIfPBDownloadInterrupted=-3\n", 1, 0, 0, 1, 0, 0, 0},
      {"[Kestrom]\nAutoConnect=1\nAutoAnswer=4\nIfPBDownloadInterrupted=1\nRunMode=7\n", 1, 0, 0, 1, 1, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    const BtSettings s = LoadFrom(c.ini);
    EXPECT_EQ(s.u4Step, c.step);
    EXPECT_EQ(s.m_u4PbapConnect, c.connect);
    EXPECT_EQ(s.m_fgIncludeSim, c.includeSim);
    EXPECT_EQ(s.m_fgAutoConnect, c.autoConnect);
    EXPECT_EQ(s.m_fgAutoAnswer, c.autoAnswer);
    EXPECT_EQ(s.m_fgPbDownloadInterrupted, c.interrupted);
    EXPECT_EQ(s.m_fgRunMode, c.runMode);
  }
}

// These differ from what a load makes of an empty file: there Step becomes 1, and IncludeSIM and
// AutoConnect become 0. Loading a file without keys therefore does change a new record.
TEST_F(Settings, BeforeAnyLoadTheRecordHoldsItsStartValues) {
  const BtSettings s;
  EXPECT_EQ(s.u4Step, 50u);
  EXPECT_EQ(s.m_fgIncludeSim, 1);
  EXPECT_EQ(s.m_fgAutoConnect, 1);
  EXPECT_EQ(Narrow(s.m_szDeviceName), "Vemo Car");
}

TEST_F(Settings, NamesAndThePinComeFromTheFileOrTheDeviceSetting) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys]\n\"DefaultPIN\"=\"2468\"\n");
  BtSettings missing = LoadFrom("[Device]\n");
  EXPECT_EQ(Narrow(missing.m_szDeviceName), "Vemo Car");
  EXPECT_EQ(Narrow(missing.m_szPinCode), "2468") << "the built-in PIN is the device's setting";

  // The two bytes B3 B5 are one character in the file's code page and come back from Narrow as the
  // three UTF-8 bytes E8 BD A6. The file's own PinCode wins over the 2468 still in the registry.
  const BtSettings own = LoadFrom("[Device]\ndevaddr=My Car \xB3\xB5\nPinCode=123456\n");
  EXPECT_EQ(Narrow(own.m_szDeviceName), "My Car \xE8\xBD\xA6") << "the system code page";
  EXPECT_EQ(Narrow(own.m_szPinCode), "1234") << "four characters of a longer PIN";

  // An overlong name is cut, not refused: 31 of the 40 characters remain.
  const BtSettings longName = LoadFrom("[Device]\ndevaddr=" + std::string(40, 'n') + "\n");
  EXPECT_EQ(Narrow(longName.m_szDeviceName), std::string(31, 'n'));

  // With neither PinCode in the file nor DefaultPIN in the registry, the PIN stays an empty
  // string.
  WriteRegistry("");
  BtSettings noSetting = LoadFrom("");
  EXPECT_EQ(noSetting.m_szPinCode[0], 0) << "no PIN is made up";
}

TEST_F(Settings, TestModeFollowsTheServiceMaskAndStaysWithoutIt) {
  const char* key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys\\ServicesCategory]\n";
  WriteConfig("BlueTooth.ini", "");
  BtSettings s;
  // The masks ff and fc differ in their two lowest bits alone, and that is enough to switch the
  // mode. The same record is loaded throughout, so a flag left over from an earlier load would
  // show.
  WriteRegistry(std::string(key) + "\"SupportedService\"=dword:000000ff\n");
  s.Load();
  EXPECT_EQ(s.m_fgTestMode, 1);
  WriteRegistry(std::string(key) + "\"SupportedService\"=dword:000000fc\n");
  s.Load();
  EXPECT_EQ(s.m_fgTestMode, 0);
  // The previous load left the flag at 0. Setting it to 1 by hand lets the last check tell a flag
  // left alone from one that the load cleared.
  s.m_fgTestMode = 1;
  WriteRegistry("");
  s.Load();
  EXPECT_EQ(s.m_fgTestMode, 1) << "a missing key leaves the flag";
}

TEST_F(Settings, SaveWritesEveryKeyAndLoadsBackTheSame) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys]\n\"DefaultPIN\"=\"2468\"\n");
  BtSettings s = LoadFrom("[Kestrom]\nRunMode=3\n");
  s.m_fgAutoAnswer = 1;
  s.u4Step = 20;
  hu::trace::StartCapture();
  EXPECT_EQ(s.Save(), 1);
  // The second save runs over a file that already holds every key; the comparison below shows that
  // it replaces values and adds no second copy.
  EXPECT_EQ(s.Save(), 1);
  for (const std::u16string& line : hu::trace::TakeCaptured())
    EXPECT_EQ(hu::ToUtf8(line).find("2468"), std::string::npos) << "the PIN is never traced";
  hu::trace::StopCapture();
  // The whole text is compared, so sections, key order and blank lines count too. PinCode=2468 was
  // not in the loaded file: it came from the registry and is now stored.
  EXPECT_EQ(ReadConfig("BlueTooth.ini"),
            "[Kestrom]\nIfPBDownloadInterrupted=0\nAutoAnswer=1\nAutoConnect=0\nRunMode=3\n\n"
            "[Device]\nPinCode=2468\ndevaddr=Vemo Car\n\n"
            "[Download]\nIncludeSIM=0\nStep=20\n\n"
            "[PBAP]\nConnect=0\n");
  BtSettings back;
  back.Load();
  EXPECT_EQ(back.m_fgRunMode, 3u);
  EXPECT_EQ(back.m_fgAutoAnswer, 1);
  EXPECT_EQ(back.u4Step, 20u);
}

TEST_F(Settings, TheAutoConnectRecordKeepsTheLastPhone) {
  WriteConfig("config.ini", "[AutoConnect]\ndevaddr=1a2b3c4d5e6f\ndevname=Phone\nfgEnable=2\n");
  BtAutoConnect record;
  EXPECT_EQ(record.Load(), 1);
  uint64_t address = 0;
  EXPECT_EQ(record.GetAddress(&address), 1);
  EXPECT_EQ(address, 0x1a2b3c4d5e6full);
  EXPECT_EQ(Narrow(record.GetAddressText()), "1a2b3c4d5e6f");
  EXPECT_EQ(Narrow(record.m_szName), "Phone");
  EXPECT_EQ(record.m_fgEnable, 1);
  EXPECT_EQ(record.m_fgBlueToothStatus, 1) << "its default";

  // The address is unchanged and "Pixel" starts with P like the stored "Phone", so the update must
  // leave the file alone, old name included.
  const std::string before = ReadConfig("config.ini");
  record.Update(0x1a2b3c4d5e6full, u"Pixel");
  EXPECT_EQ(ReadConfig("config.ini"), before) << "the same phone, a name with the same first letter";

  record.Update(0x00000000beefull, u"Other phone");
  // Written as it stands, this name would put a line "devaddr=1" into the file and change the
  // stored address at the next load.
  record.Update(0x00000000cafeull, u"Phone\n[AutoConnect]\ndevaddr=1");
  EXPECT_EQ(ReadConfig("config.ini").find("\ndevaddr=1\n"), std::string::npos) << "a name is one value";
  record.Update(0x00000000beefull, u"Other phone");
  EXPECT_EQ(ReadConfig("config.ini"),
            "[AutoConnect]\nfgBlueToothStatus=1\nfgHFPConnected=1\ndevaddr=beef\ndevname=Other phone\nfgEnable=1\n");
}

TEST_F(Settings, WithoutAStoredPhoneThereIsNothingToConnect) {
  // An address of 0 counts as no phone.
  WriteConfig("config.ini", "[AutoConnect]\ndevaddr=0\n");
  BtAutoConnect record;
  record.Load();
  // The 7 is a marker: when GetAddress returns 0, it must leave the caller's variable untouched.
  uint64_t address = 7;
  EXPECT_EQ(record.GetAddress(&address), 0);
  EXPECT_EQ(address, 7u);
  record.Connect();
  EXPECT_EQ(record.m_fgConnectStarted, 0u);
}

}  // namespace
