/*
 * Runs the Windows registry calls over a registry that is kept as text in registry.txt under a
 * temporary device root. The fixture gives a test its own root and small helpers. The tests then
 * go from the API to the file, from the file to the API, through the error results, and last
 * through two processes writing at once. The helpers use EXPECT, so a failed call is recorded and
 * the test runs on.
 */
#include <windows.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Widens byte by byte, which is right for ASCII prefixes: "child" and 3 give u"child3".
std::u16string Numbered(const char* prefix, DWORD i) {
  const std::string name = prefix + std::to_string(i);
  return std::u16string(name.begin(), name.end());
}

class Registry : public ::testing::Test {
protected:
  hu::testing::TempDeviceRoot root;

  static HKEY Create(const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static void SetDword(HKEY key, const char16_t* name, DWORD value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
  }
  static DWORD GetDword(HKEY key, const char16_t* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS)
        << std::string(name, name + std::char_traits<char16_t>::length(name));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    return value;
  }
};

TEST_F(Registry, ValuesRoundTripThroughTheFile) {
  DWORD disposition = 0;
  HKEY key = Create(u"Comm\\Board", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  SetDword(key, u"SupportedService", 255);
  // Quotes and a backslash, so that the file has to escape them. sizeof counts the terminator: 12
  // units, 24 bytes.
  const char16_t desc[] = u"Board \"A\"\\1";
  EXPECT_EQ(RegSetValueExW(key, u"Desc", 0, REG_SZ, reinterpret_cast<const BYTE*>(desc), sizeof desc), ERROR_SUCCESS);
  const BYTE calibration[] = {0x01, 0x00, 0xff, 0x7f};
  EXPECT_EQ(RegSetValueExW(key, u"CalibrationData", 0, REG_BINARY, calibration, sizeof calibration), ERROR_SUCCESS);
  const BYTE unterminated[] = {'a', 0, 'b', 0};  // a text without its NUL stays exactly as given
  // A null name sets the key's default value, written as @ in the file. The bytes lack a NUL, so
  // the expected line is hex(1), the number of REG_SZ with the raw bytes, and not a quoted text as
  // for Desc.
  EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, unterminated, sizeof unterminated), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  const std::string file = root.Read("registry.txt");
  // Compares from the first section line on, skipping whatever precedes it. If nothing does, find
  // gives npos, npos + 1 wraps to 0 and the whole file is compared.
  EXPECT_EQ(file.substr(file.find("\n[") + 1),
            "[HKEY_LOCAL_MACHINE\\Comm\\Board]\n"
            "\"SupportedService\"=dword:000000ff\n"
            "\"Desc\"=\"Board \\\"A\\\"\\\\1\"\n"
            "\"CalibrationData\"=hex:01,00,ff,7f\n"
            "@=hex(1):61,00,62,00\n");

  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"COMM\\board", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, u"supportedservice"), 255u);
  char16_t text[32] = {};
  DWORD size = sizeof text, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Desc", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof desc);
  EXPECT_EQ(std::u16string(text), desc);
  BYTE bytes[8] = {};
  size = sizeof bytes;
  EXPECT_EQ(RegQueryValueExW(key, u"CalibrationData", nullptr, &type, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), std::vector<BYTE>(calibration, calibration + 4));
  size = sizeof bytes;
  EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), std::vector<BYTE>(unterminated, unterminated + 4));
  RegCloseKey(key);
}

TEST_F(Registry, SizesMissingValuesAndBadHandles) {
  HKEY key = Create(u"Software\\Test");
  const char16_t text[] = u"hello";
  RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);

  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  BYTE small[4] = {1, 2, 3, 4};
  size = sizeof small;
  // 4 bytes are too few for the 12 of "hello" with its NUL; the call fails but still reports the
  // 12 needed.
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegDeleteValueW(key, u"TEXT"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"Text"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nothing", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, &other), ERROR_SUCCESS);  // made on the way
  EXPECT_EQ(RegOpenKeyExW(other, u"TEST", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExW(other, u"Test", 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
  // other still holds the closed handle's value, and nothing is opened in between that could be
  // given the same one.
  EXPECT_EQ(RegCloseKey(other), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExW(other, u"x", 0, REG_DWORD, small, 4), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(Registry, AHandWrittenFileIsReadAndItsGarbageDropped) {
  // Bad lines stand before, between and after good ones, to show that a bad line does not spoil
  // its neighbours: Width comes before the broken values and Name after them, and both must be
  // readable.
  root.Write("registry.txt",
             "; defaults of the image\r\n"
             "\"orphan\"=dword:00000001\r\n"
             "[HKEY_LOCAL_MACHINE\\Drivers\\Display]\r\n"
             "\"Width\"=dword:00000320\r\n"
             "\"Broken\"=dword:123456789\r\n"
             "\"Bad\"=hex:1,zz\r\n"
             "no value line\r\n"
             "\"Name\"=\"\\x41\\xe4\\xb8\\xad\"\r\n"
             "[NOT_A_ROOT\\X]\r\n"
             "\"Lost\"=dword:00000002\r\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"drivers\\display", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, u"Width"), 800u);
  DWORD size = 0;
  // Nine hex digits do not fit a dword's eight, and zz is no byte: both values are dropped whole,
  // neither cut to fit nor kept in part.
  EXPECT_EQ(RegQueryValueExW(key, u"Broken", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"Bad", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  char16_t name[8] = {};
  size = sizeof name;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size), ERROR_SUCCESS);
  // The escapes are UTF-8 bytes: 41 is A, and e4 b8 ad together make the one character U+4E2D.
  EXPECT_EQ(std::u16string(name), u"A\u4e2d");
  RegCloseKey(key);
}

// Two programs change different values of the registry at once; neither loses the other's,
// and each sees the other's latest value, also one of the same length as before.
TEST_F(Registry, ProgramsShareOneRegistry) {
  constexpr int kRounds = 40;
  HKEY key = Create(u"Shared");
  // The pipe holds the child back until the parent has set Turn to 1, so the child's 7 is certain
  // to be the later write.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go;
    // Otherwise the child would hold a write end itself, and its read would not see end of file if
    // the parent went away.
    close(start[1]);
    // The child leaves through _exit, which skips destructors, so it does not tear down the root
    // the parent still uses. Status 2 is a failed read, 1 a failed write.
    if (read(start[0], &go, 1) < 0) _exit(2);
    HKEY mine = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"shared", 0, 0, &mine);
    for (DWORD i = 0; i < kRounds; ++i) {
      if (RegSetValueExW(mine, Numbered("child", i).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) !=
          ERROR_SUCCESS)
        _exit(1);
    }
    // Turns dword:00000001 into dword:00000007, so the file's length gives no hint that it
    // changed.
    const DWORD last = 7;
    _exit(RegSetValueExW(mine, u"Turn", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&last), 4) == ERROR_SUCCESS ? 0
                                                                                                                : 1);
  }
  close(start[0]);
  SetDword(key, u"Turn", 1);
  ASSERT_EQ(write(start[1], "g", 1), 1);
  close(start[1]);
  for (DWORD i = 0; i < kRounds; ++i) { SetDword(key, Numbered("parent", i).c_str(), i); }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // The parent wrote 1 through this same handle, so an answer from an outdated copy of its own
  // would show here.
  EXPECT_EQ(GetDword(key, u"Turn"), 7u);
  for (DWORD i = 0; i < kRounds; ++i) {
    EXPECT_EQ(GetDword(key, Numbered("parent", i).c_str()), i);
    EXPECT_EQ(GetDword(key, Numbered("child", i).c_str()), i);
  }
  RegCloseKey(key);
}

}  // namespace
