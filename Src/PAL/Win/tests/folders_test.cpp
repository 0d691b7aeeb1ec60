/*
 * Checks the folder functions: existence queries, creating one level or a whole path, and
 * searching with a pattern. Entries are set up on the host side under the fixture's device root,
 * then looked up through device paths. A search runs from GFindFirstFile over GFindNextFile to
 * GFindClose, and its handle stays open even after the last entry has been reported. Two tests
 * also end by probing for a handle left open, so the call of interest has to come directly before
 * the probe.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"
#include "hu/handle_table.h"
#include "kal_device_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <sys/time.h>

namespace {

using KalFolders = KalDeviceRoot;
// Copies the name up to its terminator, so that comparisons look at the text and not at addresses.
std::u16string Name(const GFindData& data) { return data.szName; }

// Handles are handed out in ascending order: a handle that a call opened and left open shows
// as the one just below the next handle.
bool HandleBeforeIsOpen() {
  const HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Handle values go up in steps of 4, so the probe's value minus 4 is the handle given out just
  // before it. Only that one is examined, and if it has been closed the lookup finds nothing.
  const bool open = hu::FindHandle(reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(probe) - 4)) != nullptr;
  CloseHandle(probe);
  return open;
}

TEST_F(KalFolders, ExistenceOfFilesAndFolders) {
  WriteHostFile("plain.txt", "x");
  std::filesystem::create_directory(Host("Folder"));
  struct Case {
    const char16_t* path;
    int32_t file;
    int32_t dir;
  };
  // A folder counts as an existing file too, while a plain file is no folder. The lower-case path
  // must find "Folder", and a null path simply does not exist.
  for (const Case c :
       {Case{u"\\plain.txt", 1, 0}, Case{u"\\folder", 1, 1}, Case{u"\\missing", 0, 0}, Case{nullptr, 0, 0}}) {
    SCOPED_TRACE(c.path ? std::string(c.path, c.path + GStrLenW(c.path)) : "NULL");
    EXPECT_EQ(GIsFileExist(c.path), c.file);
    EXPECT_EQ(GIsDirExist(c.path), c.dir);
  }
  // Repeated so that the last call before the probe is one that finds an entry and rejects it; a
  // handle opened for that lookup must be closed on this path as well.
  EXPECT_EQ(GIsDirExist(u"\\plain.txt"), 0);
  EXPECT_FALSE(HandleBeforeIsOpen());
}

TEST_F(KalFolders, CreateDirMakesOneLevel) {
  EXPECT_EQ(GCreateDir(u"\\one"), GKAL_OK);
  EXPECT_TRUE(std::filesystem::is_directory(Host("one")));
  EXPECT_EQ(GCreateDir(u"\\one"), GKAL_ERR_FS);
  // The parent "two" is missing, and this function does not create it.
  EXPECT_EQ(GCreateDir(u"\\two\\three"), GKAL_ERR_FS);
}

TEST_F(KalFolders, EnsurePathCreatesTheMissingLevels) {
  std::filesystem::create_directories(Host("a/b"));
  // Creating or removing an entry inside a folder changes its modification time, so an equal time
  // shows that b was left alone.
  const auto before = std::filesystem::last_write_time(Host("a/b"));
  EXPECT_EQ(GEnsurePathExist(u"\\a\\b"), GKAL_OK);
  EXPECT_EQ(std::filesystem::last_write_time(Host("a/b")), before);  // nothing created inside

  EXPECT_EQ(GEnsurePathExist(u"\\a\\b\\c\\d"), GKAL_OK);
  EXPECT_TRUE(std::filesystem::is_directory(Host("a/b/c/d")));
  // A trailing backslash adds no empty level, and below a path without a leading backslash starts
  // at the device root.
  EXPECT_EQ(GEnsurePathExist(u"\\x\\y\\"), GKAL_OK);
  EXPECT_TRUE(std::filesystem::is_directory(Host("x/y")));
  EXPECT_EQ(GEnsurePathExist(u"top"), GKAL_OK);
  EXPECT_TRUE(std::filesystem::is_directory(Host("top")));
}

TEST_F(KalFolders, EnsurePathReportsWhatCouldNotBeCreated) {
  WriteHostFile("file", "x");
  EXPECT_EQ(GEnsurePathExist(u"\\file\\sub"), GKAL_ERR_FS);  // a file stands in the way
  EXPECT_EQ(GEnsurePathExist(u"\\file"), GKAL_ERR_FS);
  std::u16string tooLong = u"\\deep";
  while (tooLong.size() < GKAL_MAX_PATH + 10) tooLong += u"\\d";
  EXPECT_EQ(GEnsurePathExist(tooLong.c_str()), GKAL_ERR_FS);
}

TEST_F(KalFolders, CurrentDirReportsNothingAndSucceeds) { EXPECT_EQ(GGetCurrentDir(), GKAL_OK); }

TEST_F(KalFolders, SearchListsEntriesWithTheirTimes) {
  WriteHostFile("a.vcf", "12345");
  WriteHostFile("b.vcf", "");
  WriteHostFile("c.txt", "");
  std::filesystem::create_directory(Host("d.vcf"));
  std::filesystem::permissions(Host("b.vcf"), std::filesystem::perms::owner_read);
  // tm counts years from 1900 and months from 0, so 125 and 2 stand for March 2025, which GTime
  // reports as 2025 and 3. timegm reads the fields as UTC, and the hour comes back unchanged as
  // 14, so the search reports UTC.
  struct tm when {};
  when.tm_year = 2025 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 9;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_sec = 9;
  const struct timeval times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
  ASSERT_EQ(utimes(Host("a.vcf").c_str(), times), 0);

  GFindData data;
  // The filler makes fields the search does not write stand out: the empty short name has to be
  // stored by the call.
  std::memset(&data, 0x55, sizeof data);
  GHANDLE search = nullptr;
  ASSERT_EQ(GFindFirstFile(u"\\*.vcf", &data, &search), GKAL_OK);
  EXPECT_EQ(Name(data), u"a.vcf");
  EXPECT_EQ(data.u4Size, 5u);
  EXPECT_EQ(data.szShortName[0], 0);
  EXPECT_EQ(data.u4Attributes & GKAL_ATTR_DIRECTORY, 0u);
  const GTime& t = data.tLastWrite;
  EXPECT_EQ(t.u2Year, 2025);
  EXPECT_EQ(t.u2Month, 3);
  EXPECT_EQ(t.u2DayOfWeek, 0);  // a Sunday
  EXPECT_EQ(t.u2Day, 9);
  EXPECT_EQ(t.u2Hour, 14);
  EXPECT_EQ(t.u2Minute, 5);
  EXPECT_EQ(t.u2Second, 9);

  // The entries arrive in name order. c.txt does not match the pattern, and the folder d.vcf is
  // listed like a file but carries the directory attribute.
  ASSERT_EQ(GFindNextFile(search, &data), GKAL_OK);
  EXPECT_EQ(Name(data), u"b.vcf");
  EXPECT_EQ(data.u4Attributes & FILE_ATTRIBUTE_READONLY, static_cast<uint32_t>(FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(GFindNextFile(search, &data), GKAL_OK);
  EXPECT_EQ(Name(data), u"d.vcf");
  EXPECT_EQ(data.u4Attributes & GKAL_ATTR_DIRECTORY, GKAL_ATTR_DIRECTORY);
  // Running out of entries is reported as an error and does not close the search.
  EXPECT_EQ(GFindNextFile(search, &data), GKAL_ERR_FS);
  EXPECT_EQ(GFindClose(search), GKAL_OK);
  EXPECT_EQ(GFindClose(search), GKAL_ERR_FS_CLOSE);
}

TEST_F(KalFolders, SearchFailures) {
  GFindData data;
  GHANDLE search = nullptr;
  EXPECT_EQ(GFindFirstFile(u"\\*.none", &data, &search), GKAL_ERR_FS);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  // With an entry to match, the two calls below can only fail because of their null pointers.
  WriteHostFile("a", "");
  EXPECT_EQ(GFindFirstFile(u"\\*", nullptr, &search), GKAL_ERR_FS);
  // There is nowhere to store the handle, so a search opened here could never be closed by the
  // caller; the probe checks that none is left.
  EXPECT_EQ(GFindFirstFile(u"\\*", &data, nullptr), GKAL_ERR_FS);
  EXPECT_FALSE(HandleBeforeIsOpen());
}

}  // namespace
