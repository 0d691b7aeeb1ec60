// The files the unit keeps (phone book, call history, settings, registry) are the same bytes on
// every processor. Run alone, the test writes them into a fresh device root and reads them back
// whole. HU_STORED_FILES_WRITE=FOLDER keeps what it writes there; HU_STORED_FILES_READ=FOLDER
// reads instead what another build wrote there: same_stored_files.cmake has the host's build and
// an ARM build write, compares their files byte for byte, and has each read the other's.
#include <windows.h>
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/GVCardParser.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "libs/ini/ini_file.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The time is filled in the order year, month, day, hour, minute, second, each as text.
struct Call {
  const char16_t* number;
  GPBCallTime time;
};

// The home number may be null, meaning that the contact has none. Write then adds no field, and
// Read expects none back.
struct Contact {
  const char16_t* name;
  const char16_t* cell;
  const char16_t* home;
};

// The third name contains a comma and must come back as one name with the comma in it.
const Contact kContacts[] = {
    {u"Li Wei", u"+8613800138000", u"010-1234"},
    {u"王小明", u"13912345678", nullptr},
    {u"Ødegård, Ann", u"+47 22 00 00 00", u"*31#"},
};
const Call kMissed[] = {{u"13912345678", {u"2010", u"02", u"03", u"09", u"05", u"07"}}};
// The first time is one second past the last one that a signed 32-bit count of seconds since 1970
// can hold in UTC. It must come back with all six parts unchanged.
const Call kDialed[] = {{u"+8613800138000", {u"2038", u"01", u"19", u"03", u"14", u"08"}},
                        {u"112", {u"1999", u"12", u"31", u"23", u"59", u"59"}}};
const Call kReceived[] = {{u"010-1234", {u"2026", u"01", u"09", u"12", u"00", u"00"}}};

constexpr const char* kConfig = "ResidentFlash\\config\\config.ini";
constexpr const char* kBluetooth = "ResidentFlash\\config\\BlueTooth.ini";
constexpr const char16_t* kKey = u"Software\\Orvane\\Settings";
// The bytes include zeros, so they can only be compared by length, never as a string.
const BYTE kCalibration[] = {0x01, 0x00, 0xFF, 0x7F, 0x80, 0x00, 0x00, 0xFE};
constexpr DWORD kVolume = 0x80000019;  // the high bit set, as a sign would be
// This is an array and not a pointer, so that sizeof gives the size of the text with its
// terminator when Write stores it.
constexpr char16_t kWallpaper[] = u"\\ResidentFlash2\\壁纸\\7.bmp";

template <typename Manager, size_t N>
void WriteCalls(E_PB_TYPE type, const Call (&calls)[N]) {
  // The caller names the manager class and the list type separately, and the two must belong
  // together. An ASSERT here leaves just this helper; Write goes on, and the test body notices the
  // failure afterwards.
  Manager list;
  for (const Call& call : calls) {
    GPBRecord* record = list.NewRecord(0);
    record->AddField(PB_FIELD_CELL, call.number);
    record->AddField(PB_FIELD_CALLTIME, &call.time);
  }
  GVCardWriter writer;
  ASSERT_EQ(PBWriteLocalList(writer, type, list), 0u);
}

void Write() {
  GPBMgrContact contacts;
  for (const Contact& c : kContacts) {
    GPBRecord* record = contacts.NewRecord(0);
    record->AddField(PB_FIELD_NAME, c.name);
    record->AddField(PB_FIELD_CELL, c.cell);
    // The second contact has no home number, and a null must not reach AddField.
    if (c.home) record->AddField(PB_FIELD_HOME, c.home);
  }
  GVCardWriter writer;
  ASSERT_EQ(PBWriteLocalList(writer, E_PB_CONTACT, contacts), 0u);
  WriteCalls<GPBMgrMissed>(E_PB_MISSED, kMissed);
  WriteCalls<GPBMgrDialout>(E_PB_DIALED, kDialed);
  WriteCalls<GPBMgrAcceped>(E_PB_RECEIVED, kReceived);

  SaveIniInt("Setting", "Volume", -7, kConfig);
  // The value is stored as raw bytes, not as UTF-8, and Read expects the same four bytes.
  ASSERT_TRUE(WriteIniString("Setting", "Skin", "\xC9\xEE\xC0\xB6", kConfig));  // GBK, as the device writes it
  SaveIniInt("BlueTooth", "AutoAnswer", 1, kBluetooth);

  HKEY key = nullptr;
  // This creates the key or opens an existing one, so writing again into a kept folder also works.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kVolume), sizeof kVolume),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminator, as REG_SZ data should: 24 units of text and
  // one zero make 50 bytes.
  ASSERT_EQ(RegSetValueExW(key, u"Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(kWallpaper), sizeof kWallpaper),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"CalibrationData", 0, REG_BINARY, kCalibration, sizeof kCalibration), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Null becomes a visible word, because a u16string cannot be built from null. Two missing values
// thus compare equal, and a missing one differs from an empty one.
std::u16string Text(const char16_t* text) { return text ? text : u"(none)"; }

template <typename Manager, size_t N>
void ReadCalls(E_PB_TYPE type, const Call (&calls)[N]) {
  Manager list;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, type, list), 0u);
  // The count must match before the loop, which asks for records by index. Records are expected in
  // the order in which they were written.
  ASSERT_EQ(list.GetCount(), N);
  for (size_t i = 0; i < N; ++i) {
    const GPBRecord* record = list.GetAt(static_cast<int32_t>(i));
    EXPECT_EQ(Text(record->GetText(PB_FIELD_CELL)), calls[i].number);
    const auto* time = static_cast<const GPBCallTime*>(record->GetField(PB_FIELD_CALLTIME));
    // The time is dereferenced below, so a missing one must end the helper here.
    ASSERT_NE(time, nullptr);
    const GPBCallTime& want = calls[i].time;
    EXPECT_EQ(Text(time->szYear), Text(want.szYear));
    EXPECT_EQ(Text(time->szMonth), Text(want.szMonth));
    EXPECT_EQ(Text(time->szDay), Text(want.szDay));
    EXPECT_EQ(Text(time->szHour), Text(want.szHour));
    EXPECT_EQ(Text(time->szMinute), Text(want.szMinute));
    EXPECT_EQ(Text(time->szSecond), Text(want.szSecond));
  }
}

void Read() {
  GPBMgrContact contacts;
  GVCardParser parser;
  GVCardIndex index;
  ASSERT_EQ(PBReadLocalList(parser, index, E_PB_CONTACT, contacts), 0u);
  ASSERT_EQ(contacts.GetCount(), std::size(kContacts));
  for (size_t i = 0; i < std::size(kContacts); ++i) {
    const Contact& c = kContacts[i];
    const GPBRecord* record = contacts.GetAt(static_cast<int32_t>(i));
    EXPECT_EQ(Text(record->GetName()), c.name);
    EXPECT_EQ(Text(record->GetText(PB_FIELD_CELL)), c.cell);
    EXPECT_EQ(Text(record->GetText(PB_FIELD_HOME)), Text(c.home));
  }
  ReadCalls<GPBMgrMissed>(E_PB_MISSED, kMissed);
  ReadCalls<GPBMgrDialout>(E_PB_DIALED, kDialed);
  ReadCalls<GPBMgrAcceped>(E_PB_RECEIVED, kReceived);

  // The default given to each INI read differs from the expected value, so a lost key cannot pass
  // for a stored one.
  EXPECT_EQ(ReadIniInt("Setting", "Volume", 0, kConfig), -7);
  char skin[16] = {};
  EXPECT_TRUE(ReadIniString("Setting", "Skin", skin, sizeof skin, "", kConfig));
  EXPECT_STREQ(skin, "\xC9\xEE\xC0\xB6");
  EXPECT_EQ(ReadIniInt("BlueTooth", "AutoAnswer", 0, kBluetooth), 1);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, volume = 0, size = sizeof volume;
  EXPECT_EQ(RegQueryValueExW(key, u"Volume", nullptr, &type, reinterpret_cast<BYTE*>(&volume), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(volume, kVolume);
  char16_t wallpaper[64] = {};
  // The size is both input and output: the capacity in bytes goes in and the length of the data
  // comes out. It must be set again before each query, or the next one would see the length of the
  // previous value.
  size = sizeof wallpaper;
  EXPECT_EQ(RegQueryValueExW(key, u"Wallpaper", nullptr, &type, reinterpret_cast<BYTE*>(wallpaper), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::u16string(wallpaper), kWallpaper);
  BYTE calibration[16] = {};
  size = sizeof calibration;
  EXPECT_EQ(RegQueryValueExW(key, u"CalibrationData", nullptr, &type, calibration, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // After the query, size holds the stored length, so 8 of the 16 bytes are compared and an extra
  // or missing byte fails the test.
  EXPECT_EQ(std::vector<BYTE>(calibration, calibration + size),
            std::vector<BYTE>(std::begin(kCalibration), std::end(kCalibration)));
  RegCloseKey(key);
}

std::optional<std::string> Folder(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable that is set but empty counts as not set.
  if (!value || !*value) return std::nullopt;
  return value;
}

TEST(StoredFiles, WrittenThenReadWhole) {
  hu::testing::TempDeviceRoot root;
  // Reading wins if both variables are set, and it returns before Write can change the other
  // build's files.
  if (const auto other = Folder("HU_STORED_FILES_READ")) {
    hu::SetDeviceRoot(*other);
    Read();
    return;
  }
  if (const auto kept = Folder("HU_STORED_FILES_WRITE")) {
    std::filesystem::create_directories(*kept);
    hu::SetDeviceRoot(*kept);
  }
  Write();
  // An ASSERT that fails inside Write returns from Write alone, so the test has to stop here
  // itself before it reads incomplete files.
  if (HasFatalFailure()) return;
  Read();
}

}  // namespace
