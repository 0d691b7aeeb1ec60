// The paired-device list: its records and text functions, HU_BlueDevice.ini as it is written and
// read back, link keys sealed at rest, and files that no program of ours wrote.
#include "bt/include/BtDeviceList.h"
#include "bt/testing/bt_app_test_util.h"
#include "hu/trace.h"
#include "platform/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

namespace {

using bttest::Narrow;

// The record is handed over to the list by Add. u16string::copy writes no terminator, so at most
// BT_NAME_UNITS - 1 units are copied and the record's zeroed last unit ends the name. With
// nameKnown 0 the name counts as made from the address.
std::unique_ptr<BtDeviceInfo> Device(uint64_t address, const char16_t* name, int nameKnown = 1) {
  auto record = std::make_unique<BtDeviceInfo>();
  record->m_u8Address = address;
  std::u16string(name).copy(record->m_szName, BT_NAME_UNITS - 1);
  record->m_fgNameKnown = static_cast<uint8_t>(nameKnown);
  return record;
}

// Read in binary, so that the line ends are compared as they are. A file that cannot be opened
// gives an empty text.
std::string Fixture(const char* name) {
  std::ifstream in(hu::testing::SourceTree() / "bt" / "tests" / "app" / "fixtures" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file with every sealed link key replaced by a mark: a key is sealed with a fresh nonce
// each time, so only its form can be compared.
std::string WithSealedMarked(const std::string& text) {
  // Only a key in the sealed form, with lower-case hexadecimal digits, is replaced. A plain key
  // stays as it is and makes the comparison with the fixture fail.
  return std::regex_replace(text, std::regex("ConnectKey=sealed:[0-9a-f]+"), "ConnectKey=<sealed>");
}

// Short texts are filled up with zeros on the left, so "abc" ends in 0A:BC; of the fourteen digits
// of the last case the leading ff is dropped.
TEST(DeviceNames, AnAddressNamesTheDeviceByItsLastTwelveDigits) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"1a2b3c4d5e6f", "1A:2B:3C:4D:5E:6F"},
      {"abc", "00:00:00:00:0A:BC"},
      {"", "00:00:00:00:00:00"},
      {"ff1a2b3c4d5e6f", "1A:2B:3C:4D:5E:6F"},
  };
  for (const auto& c : cases) {
    char16_t name[BT_NAME_UNITS];
    // The buffer starts full of x, so that a name without its terminator would show.
    std::fill(std::begin(name), std::end(name), u'x');
    FormatAddressName(c.text, name);
    EXPECT_EQ(Narrow(name), c.name) << c.text;
  }
  char16_t name[BT_NAME_UNITS];
  FormatAddressName(0x0123456789abull, name);
  EXPECT_EQ(Narrow(name), "01:23:45:67:89:AB");
}

// Bits of one group give one entry: 0x20 and 0x40 both give 64, 0x800 and 0x1000 both give 2048.
// In the third group 0x8 gives 8 and 0x80 or 0x100 gives 128, joined in one number, so 0x8 | 0x100
// is 136. The last mask has bits of all three groups and gives three entries, none twice.
TEST(DeviceServices, AStackMaskBecomesTheServiceList) {
  const struct {
    uint32_t mask;
    std::vector<uint32_t> services;
  } cases[] = {
      {0x40, {64}},         {0x20, {64}}, {0x800, {2048}}, {0x1000, {2048}},
      {0x8 | 0x100, {136}}, {0x8, {8}},   {0x80, {128}},   {0x60 | 0x1800 | 0x8 | 0x180, {64, 2048, 136}},
  };
  for (const auto& c : cases) {
    BtDeviceInfo record{};
    ServiceMaskToList(c.mask, &record);
    EXPECT_EQ(std::vector<uint32_t>(record.m_au4Services, record.m_au4Services + record.m_u4ServiceCount), c.services)
        << std::hex << c.mask;
  }
  BtDeviceInfo kept{};
  kept.m_au4Services[0] = 64;
  kept.m_u4ServiceCount = 1;
  ServiceMaskToList(0, &kept);
  EXPECT_EQ(kept.m_u4ServiceCount, 1u) << "a zero mask changes nothing";
}

// Add returns the number of records afterwards, or -1 for null. Adding address 1 again therefore
// returns 2 and only replaces the name, as the old one was made from the address; a made name does
// not replace "Two".
TEST(DeviceListRecords, AddressesStayUniqueAndOnlyAnOwnNameReplacesAMadeOne) {
  BtDeviceList list;
  EXPECT_EQ(list.Add(nullptr), -1);
  EXPECT_EQ(list.Add(Device(1, u"01:00", 0)), 1);
  EXPECT_EQ(list.Add(Device(2, u"Two")), 2);
  EXPECT_EQ(list.Add(Device(1, u"One")), 2);
  EXPECT_EQ(Narrow(list.Find(1)->m_szName), "One");
  EXPECT_EQ(list.Add(Device(2, u"02:00", 0)), 2);
  EXPECT_EQ(Narrow(list.Find(2)->m_szName), "Two");
  EXPECT_EQ(list.IndexOf(2), 1);
  EXPECT_EQ(list.IndexOf(3), -1);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);

  list.SetFlags(2, BT_DEVICE_HFP, 1);  // the count: nothing
  EXPECT_EQ(list.GetAt(1)->m_u4ProfileFlags, 0u);
  // With 1 as the last argument the flags are added to those already there, and the record becomes
  // valid.
  list.SetFlags(1, BT_DEVICE_HFP, 1);
  list.SetFlags(1, BT_DEVICE_A2DP, 1);
  EXPECT_EQ(list.GetAt(1)->m_u4ProfileFlags, BT_DEVICE_HFP | BT_DEVICE_A2DP);
  EXPECT_EQ(list.GetAt(1)->m_fgValid, 1);
  // With 0 the argument is the set of flags to keep, so clearing one flag means passing its
  // complement: ~BT_DEVICE_HFP leaves A2DP alone.
  list.SetFlags(1, ~BT_DEVICE_HFP, 0);
  EXPECT_EQ(list.GetAt(1)->m_u4ProfileFlags, BT_DEVICE_A2DP);

  // Unlike Add, this returns the index of the record: two were there, so the new one is at 2.
  EXPECT_EQ(list.AddByAddress(0xabc), 2);
  EXPECT_EQ(Narrow(list.GetAt(2)->m_szName), "00:00:00:00:0A:BC") << "without the stack: the address name";
  EXPECT_EQ(list.GetAt(2)->m_fgNameKnown, 0);
  EXPECT_EQ(list.GetAt(2)->m_fgValid, 1);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

// Works on HU_BlueDevice.ini in the test's own device root, which the lists read and write by
// themselves; the tests see the file through WriteConfig and ReadConfig.
class DeviceFile : public bttest::AppTest {
protected:
  // Two devices: one with its services and no key, one with a key and a name in the system's
  // code page.
  void FillTwo(BtDeviceList& list) {
    auto first = Device(0x1a2b3c4d5e6full, u"Phone A");
    first->m_u4Cod = 5898764;
    first->m_au4Services[0] = 64;
    first->m_au4Services[1] = 2048;
    first->m_au4Services[2] = 136;
    first->m_u4ServiceCount = 3;
    list.Add(std::move(first));
    auto second = Device(0xbeef, u"Anna \u8F66");
    // Nineteen characters, the most that a loaded key keeps, copied together with their
    // terminator.
    std::memcpy(second->m_szConnectKey, u"0123456789abcdef012", sizeof u"0123456789abcdef012");
    second->m_fgDefaultKey = 1;
    list.Add(std::move(second));
  }
};

// The file starts with a larger count and a third section, so that saving has to lower the count
// to 2; loading must then ignore the section beyond it.
TEST_F(DeviceFile, ListsAreWrittenAsTheFixtureAndReadBack) {
  WriteConfig("HU_BlueDevice.ini", "[Device]\nDeviceCount=5\n\n[DeviceItem3]\nDeviceAddress=77\n");
  BtDeviceList list;
  FillTwo(list);
  // The capture covers both the saving and the loading, since the key is in the clear in memory
  // during both.
  hu::trace::StartCapture();
  list.SaveToIni();
  const std::string written = ReadConfig("HU_BlueDevice.ini");
  EXPECT_EQ(WithSealedMarked(written), Fixture("two_devices.ini"));
  EXPECT_EQ(written.find("0123456789abcdef012"), std::string::npos) << "the key is never in the clear";

  BtDeviceList back;
  EXPECT_EQ(back.LoadFromIni(), 1);
  for (const std::u16string& line : hu::trace::TakeCaptured())
    EXPECT_EQ(hu::ToUtf8(line).find("0123456789"), std::string::npos) << "nor in a trace";
  hu::trace::StopCapture();
  ASSERT_EQ(back.GetCount(), 2) << "the third section lies past the count";
  const BtDeviceInfo& a = *back.GetAt(0);
  EXPECT_EQ(a.m_u8Address, 0x1a2b3c4d5e6full);
  EXPECT_EQ(Narrow(a.m_szName), "Phone A");
  EXPECT_EQ(a.m_u4Cod, 5898764u);
  EXPECT_EQ(std::vector<uint32_t>(a.m_au4Services, a.m_au4Services + a.m_u4ServiceCount),
            (std::vector<uint32_t>{64, 2048, 136}));
  EXPECT_EQ(a.m_u8ServiceAddr, a.m_u8Address);
  EXPECT_EQ(a.m_fgServicesKnown, 1);
  EXPECT_EQ(a.m_szConnectKey[0], 0);
  EXPECT_EQ(a.m_fgFromFile + a.m_fgValid + a.m_fgNameKnown, 3);
  const BtDeviceInfo& b = *back.GetAt(1);
  EXPECT_EQ(b.m_u8Address, 0xbeefu);
  // The three bytes are the UTF-8 form of U+8F66, so the character survived the way through the
  // file.
  EXPECT_EQ(Narrow(b.m_szName), "Anna \xE8\xBD\xA6");
  EXPECT_EQ(Narrow(b.m_szConnectKey), "0123456789abcdef012");
  EXPECT_EQ(b.m_fgDefaultKey, 1);
  EXPECT_EQ(b.m_fgServicesKnown, 0);

  // Loading into any other list also fills the phone program's own one. When that list loads
  // itself, the records meet their own addresses and the count stays at 2.
  BtDeviceList* devices = g_PhoneApp.GetDeviceList();
  ASSERT_EQ(devices->GetCount(), 2) << "the device list gets a copy of each";
  EXPECT_EQ(Narrow(devices->GetAt(1)->m_szConnectKey), "0123456789abcdef012");
  EXPECT_EQ(devices->LoadFromIni(), 1);
  EXPECT_EQ(devices->GetCount(), 2) << "loading the device list itself adds nothing twice";
}

// A plain key is taken, cut from 30 characters to 19, and sealed at the next save. The sealed file
// is then read under another device root, where the key cannot be opened: the device is still
// listed, but with an empty key.
TEST_F(DeviceFile, PlainKeysOfOlderFilesAreTakenAndSealedKeysOnlyOpenWhereTheyWereSealed) {
  WriteConfig("HU_BlueDevice.ini",
              "[Device]\nDeviceCount=1\n[DeviceItem1]\nDeviceAddress=0xBEEF\n"
              "ConnectKey=" +
                  std::string(30, 'k') + "\n");
  BtDeviceList plain;
  ASSERT_EQ(plain.LoadFromIni(), 1);
  ASSERT_EQ(plain.GetCount(), 1);
  EXPECT_EQ(plain.GetAt(0)->m_u8Address, 0xbeefu) << "a 0x prefix is taken";
  EXPECT_EQ(Narrow(plain.GetAt(0)->m_szConnectKey), std::string(19, 'k'));

  plain.SaveToIni();
  const std::string sealed = ReadConfig("HU_BlueDevice.ini");
  ASSERT_NE(sealed.find("ConnectKey=sealed:"), std::string::npos);
  hu::testing::TempDeviceRoot other;  // another unit, with its own device key
  other.Write("ResidentFlash/config/HU_BlueDevice.ini", sealed);
  BtDeviceList copied;
  ASSERT_EQ(copied.LoadFromIni(), 1);
  ASSERT_EQ(copied.GetCount(), 1);
  EXPECT_EQ(copied.GetAt(0)->m_szConnectKey[0], 0) << "the device pairs again";
  // Making the other root moved the device root there, so the test's own one is put back before
  // the rest of the test's clean-up.
  hu::SetDeviceRoot(root.Path().string());
}

// Each line-break character in a name is written as a space. The "\n" leaves one and the "\r\n"
// two, hence the double space in the name that is read back.
TEST_F(DeviceFile, ANameCannotWriteLinesOfItsOwnIntoTheFile) {
  WriteConfig("HU_BlueDevice.ini", "");
  BtDeviceList list;
  list.Add(Device(0xabc, u"Evil\n[Device]\r\nDeviceCount=99"));
  list.SaveToIni();
  EXPECT_EQ(ReadConfig("HU_BlueDevice.ini").find("\nDeviceCount=99"), std::string::npos);
  BtDeviceList back;
  ASSERT_EQ(back.LoadFromIni(), 1);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(Narrow(back.GetAt(0)->m_szName), "Evil [Device]  DeviceCount=99");
}

// The return value tells the cases apart: 0 for a missing file, with the list left alone, and 1
// for a file that was read, even an empty one. A count of 0 outweighs a section that is there.
TEST_F(DeviceFile, AMissingFileLoadsNothingAndAnEmptyOneLoadsNoDevice) {
  BtDeviceList list;
  list.Add(Device(9, u"Kept"));
  EXPECT_EQ(list.LoadFromIni(), 0);
  EXPECT_EQ(list.GetCount(), 1);
  WriteConfig("HU_BlueDevice.ini", "");
  BtDeviceList empty;
  EXPECT_EQ(empty.LoadFromIni(), 1);
  EXPECT_EQ(empty.GetCount(), 0);
  WriteConfig("HU_BlueDevice.ini", "[Device]\nDeviceCount=0\n[DeviceItem1]\nDeviceAddress=5\n");
  EXPECT_EQ(empty.LoadFromIni(), 1);
  EXPECT_EQ(empty.GetCount(), 0);
}

// The count claims far more sections than exist, and gaps must not end the loading. Sections 2, 5
// and 6 to 70 have addresses, 67 in all, so the limit of 64 records is really reached for.
TEST_F(DeviceFile, AHostileFileLoadsSafely) {
  std::string text = "[Device]\nDeviceCount=2147483647\n";
  // Sections 1 and 3 are missing; 2 has overlong texts; 4 has no address; 5 a broken sealed key.
  text += "[DeviceItem2]\nDevicename=" + std::string(300, 'N') + "\nDeviceAddress=" + std::string(40, 'f') +
          "\nConnectKey=" + std::string(300, 'K') + "\nDeviceCod=-7\nServiceMask=99999999999\n";
  text += "[DeviceItem4]\nDevicename=Nobody\n";
  text += "[DeviceItem5]\nDeviceAddress=5\nConnectKey=sealed:zz\n";
  for (int n = 6; n <= 70; ++n)
    text += "[DeviceItem" + std::to_string(n) + "]\nDeviceAddress=" + std::to_string(n) + "\n";
  WriteConfig("HU_BlueDevice.ini", text);
  BtDeviceList list;
  ASSERT_EQ(list.LoadFromIni(), 1);
  // The checks below read records 0 and 1, and GetAt gives null past the end, so the test has to
  // stop here if there are fewer.
  ASSERT_GE(list.GetCount(), 2);
  EXPECT_LE(list.GetCount(), 64);
  for (int i = 0; i < list.GetCount(); ++i) {
    EXPECT_NE(list.GetAt(i)->m_u8Address, 0u) << "no address-0 record";
    EXPECT_LT(std::char_traits<char16_t>::length(list.GetAt(i)->m_szName), size_t{BT_NAME_UNITS});
    EXPECT_LT(std::char_traits<char16_t>::length(list.GetAt(i)->m_szConnectKey), size_t{BT_KEY_UNITS});
  }
  EXPECT_EQ(Narrow(list.GetAt(0)->m_szName), std::string(31, 'N'));
  EXPECT_EQ(Narrow(list.GetAt(0)->m_szConnectKey), std::string(19, 'K'));
  // Sections 1 and 3 are missing and 4 has no address, so the second record is section 5. Its key
  // has the sealed mark but cannot be opened; it becomes empty and is not taken as a plain key.
  EXPECT_EQ(list.GetAt(1)->m_u8Address, 5u);
  EXPECT_EQ(list.GetAt(1)->m_szConnectKey[0], 0);
}

}  // namespace
