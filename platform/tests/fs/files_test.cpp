/*
 * Exercises the Win32 file calls against a temporary device root, comparing what they report with
 * what is really on the host disk. The tests work from both sides: files are planted or inspected
 * through the root helper, and opened, moved or deleted through device paths. Return value and
 * last error are checked together, so the error must be read before another call can replace it.
 * The clock test also changes a process-wide offset and puts it back.
 */
#include <windows.h>
#include "hu/clock.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Matches no error or count expected here, so finding it afterwards means the call wrote nothing.
constexpr DWORD kUntouched = 0xDEAD;

class Files : public ::testing::Test {
protected:
  hu::testing::TempDeviceRoot root;

  // Shares both reading and writing, so that a test can hold two handles on one file.
  static HANDLE Open(const char16_t* path, DWORD access, DWORD disposition, DWORD attributes = 0) {
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, attributes, nullptr);
  }
  // Makes one read from the current position and moves it on, so a second call gives "" at the end
  // of the file. Contents must fit in 256 bytes.
  static std::string ReadAll(HANDLE h) {
    std::string text(256, '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
    text.resize(read);
    return text;
  }
  static void Write(HANDLE h, const std::string& text) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    EXPECT_EQ(written, text.size());
  }
};

TEST_F(Files, CreationDispositions) {
  // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still report
  // ERROR_ALREADY_EXISTS, which is how a caller learns that the file was there. An empty
  // contentAfter means a file of no bytes, while null means no file.
  const struct {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* contentAfter;  // null: no file
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on nothing"));
    std::filesystem::remove(root.Path() / "Data.bin");
    if (c.exists) root.Write("Data.bin", "old");
    // A plain success must set the error to ERROR_SUCCESS itself; without this mark, a zero left
    // from earlier would pass.
    SetLastError(kUntouched);
    HANDLE h = Open(u"\\Data.bin", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) { EXPECT_TRUE(CloseHandle(h)); }
    EXPECT_EQ(std::filesystem::exists(root.Path() / "Data.bin"), c.contentAfter != nullptr);
    if (c.contentAfter) { EXPECT_EQ(root.Read("Data.bin"), c.contentAfter); }
  }
}

TEST_F(Files, OpenFailuresSayWhy) {
  root.Write("folder/file", "x");
  // A missing or non-folder parent gives ERROR_PATH_NOT_FOUND, and only a missing last piece gives
  // ERROR_FILE_NOT_FOUND. Truncating needs write access, and dispositions run from 1 to 5, so 0
  // and 6 lie just outside.
  const struct {
    const char16_t* path;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {u"\\missing\\file", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"\\missing\\file", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\folder\\missing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {u"\\folder\\file\\below", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"\\folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\folder\\file", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {u"\\folder\\file", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {u"\\folder\\file", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << "disposition " << c.disposition;
  }
}

TEST_F(Files, ReadWriteSeekAndSize) {
  HANDLE h = Open(u"\\f.txt", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Write(h, "hello world");
  EXPECT_EQ(ReadAll(h), "");  // at the end: success, nothing read
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadAll(h), "hello world");
  // The file has 11 bytes, so five back from the end is 6, and one back from there is 5, where "
  // world" begins. Reading it leaves the position at 11.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(ReadAll(h), " world");

  // 11 - 12 would be -1, before the start of the file.
  EXPECT_EQ(SetFilePointer(h, -12, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The high part makes a 64-bit position; the file grows only when told.
  LONG high = 1;
  // High part 1 and low part 10 make position 4294967306. Seeking there leaves the size at 11
  // until SetEndOfFile, which then gives a size of 1 in the high half and 10 in the low half.
  EXPECT_EQ(SetFilePointer(h, 10, &high, FILE_BEGIN), 10u);
  EXPECT_EQ(high, 1);
  DWORD sizeHigh = kUntouched;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 11u);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 10u);
  EXPECT_EQ(sizeHigh, 1u);
  // Without a high part the distance is 32 bits, so this goes back to byte 5 and the next call
  // cuts the file down to "hello".
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(root.Read("f.txt"), "hello");

  DWORD done = kUntouched;
  // A closed handle must be recognised as such, both when reading and when closed a second time.
  EXPECT_FALSE(ReadFile(h, &done, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(h));
}

TEST_F(Files, AHandleDoesOnlyWhatItWasOpenedFor) {
  root.Write("f", "abc");
  HANDLE reader = Open(u"\\f", GENERIC_READ, OPEN_EXISTING);
  HANDLE writer = Open(u"\\f", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD done = kUntouched;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The count is set to zero even when the write is refused, so a caller that looks only at it is
  // not misled.
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(SetEndOfFile(reader));
  char c;
  EXPECT_FALSE(ReadFile(writer, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  CloseHandle(writer);
  EXPECT_EQ(root.Read("f"), "abc");
}

TEST_F(Files, ReadOnlyIsTheHostWritePermission) {
  root.Write("ro.txt", "keep");
  ASSERT_TRUE(SetFileAttributesW(u"\\RO.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat((root.Path() / "ro.txt").c_str(), &st), 0);
  // 0222 covers the write bits of owner, group and others; all three must be off.
  EXPECT_EQ(st.st_mode & 0222, 0u);

  root.Write("other.txt", "new");
  // The four attempts run while the array is being built, in the order written, so the error
  // checked after the loop is the one left by the copy. "Create always" asks only to read but
  // would empty the file, so it is refused too.
  const struct {
    const char* what;
    bool done;
  } refused[] = {
      {"open for writing", Open(u"\\ro.txt", GENERIC_WRITE, OPEN_EXISTING) != INVALID_HANDLE_VALUE},
      {"create always", Open(u"\\ro.txt", GENERIC_READ, CREATE_ALWAYS) != INVALID_HANDLE_VALUE},
      {"delete", DeleteFileW(u"\\ro.txt") != FALSE},
      {"copy onto", CopyFileW(u"\\other.txt", u"\\ro.txt", FALSE) != FALSE},
  };
  for (const auto& r : refused) { EXPECT_FALSE(r.done) << r.what; }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(root.Read("ro.txt"), "keep");
  HANDLE reader = Open(u"\\ro.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(reader), "keep");
  CloseHandle(reader);

  // The attribute has to go first, since a read-only file cannot be deleted.
  ASSERT_TRUE(SetFileAttributesW(u"\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"\\ro.txt"));

  // Created read-only: the creating handle still writes, later openers cannot.
  HANDLE h = Open(u"\\new.txt", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Write(h, "data");
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesW(u"\\new.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Open(u"\\new.txt", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST_F(Files, FoldersMovesCopiesAndDeletes) {
  EXPECT_TRUE(CreateDirectoryW(u"\\Config", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"\\CONFIG", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"\\none\\sub", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"\\config"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  root.Write("Config/a.ini", "A");
  root.Write("b.ini", "B");
  // Still holds a.ini, and a folder must be empty to be removed.
  EXPECT_FALSE(RemoveDirectoryW(u"\\config"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(u"\\b.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(RemoveDirectoryW(u"\\"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"\\config"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // A.INI is the existing a.ini once case is ignored, so the move would land on a file and is
  // refused.
  EXPECT_FALSE(MoveFileW(u"\\b.ini", u"\\config\\A.INI"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(MoveFileW(u"\\nothing", u"\\config\\n"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(MoveFileW(u"\\B.INI", u"\\config\\b.ini"));
  EXPECT_EQ(root.Read("Config/b.ini"), "B");

  // The last argument decides: TRUE refuses an existing target, FALSE overwrites it.
  EXPECT_FALSE(CopyFileW(u"\\config\\a.ini", u"\\config\\b.ini", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileW(u"\\config\\a.ini", u"\\config\\b.ini", FALSE));
  EXPECT_EQ(root.Read("Config/b.ini"), "A");
  // Both spellings name one file. Emptying the target before reading the source would lose the
  // contents, hence the check that "A" is still there.
  EXPECT_FALSE(CopyFileW(u"\\config\\a.ini", u"\\config\\A.ini", FALSE));  // itself
  EXPECT_EQ(root.Read("Config/a.ini"), "A");
  EXPECT_FALSE(CopyFileW(u"\\config\\none", u"\\c", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_TRUE(DeleteFileW(u"\\config\\A.ini"));
  EXPECT_TRUE(DeleteFileW(u"\\config\\B.ini"));
  EXPECT_FALSE(DeleteFileW(u"\\config\\B.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"\\nowhere\\B.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Works now only because both files inside have been deleted.
  EXPECT_TRUE(RemoveDirectoryW(u"\\config"));
}

TEST_F(Files, TimesFollowTheDeviceClock) {
  root.Write("t", "12345");
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ASSERT_TRUE(GetFileAttributesExW(u"\\t", GetFileExInfoStandard, &before));
  EXPECT_EQ(before.nFileSizeLow, 5u);
  EXPECT_EQ(before.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

  hu::clock::SetDeviceOffsetMs(3600 * 1000);  // the user set the clock an hour ahead
  // The file itself has not changed since the first reading; the device offset is added when its
  // time is read.
  HANDLE h = CreateFileW(u"\\t", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME written{};
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);
  // The offset outlives this test, so it is put back before anything else runs.
  hu::clock::SetDeviceOffsetMs(0);
  // A FILETIME counts 100 ns steps in two 32-bit halves. An hour is 3600 * 10000000 = 36000000000
  // steps, more than 32 bits hold, so the halves must be joined before subtracting.
  const auto ticks = [](const FILETIME& f) {
    return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  };
  EXPECT_EQ(ticks(written) - ticks(before.ftLastWriteTime), 3600ull * 10000000);
}

}  // namespace
