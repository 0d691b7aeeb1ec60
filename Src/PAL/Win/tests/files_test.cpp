/*
 * Exercises the file functions through device paths such as \f.txt and checks their effect on the
 * host's disk. The fixture supplies a device root, and its host-side helpers prepare files and
 * read them back without going through the functions under test. One table drives opening under
 * each disposition and access, and the other tests follow a handle through reading, seeking,
 * cutting and closing, then cover failures, deletion and renaming. Most functions return a
 * GRESULT, but flushing and setting the end of file return 1 or 0.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"
#include "kal_device_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using KalFiles = KalDeviceRoot;
constexpr uint32_t kRead = GKAL_ACCESS_READ;
constexpr uint32_t kWrite = GKAL_ACCESS_WRITE;

// One disposition applied to one starting state. The result holds for all accesses, except that
// disposition 5 on an existing file also needs write access, which the test handles separately.
struct OpenCase {
  uint32_t disposition;
  bool exists;
  GRESULT result;
  const char* contentAfter;  // nullptr: no file afterwards
};

// Each disposition on an existing file ("old") and on a missing one, under every access: the
// result, what stands on disk afterwards, and whether the handle reads and writes as its access says.
TEST_F(KalFiles, EveryDispositionUnderEveryAccess) {
  // Dispositions 0 and 3 open only what exists, 1 creates only what is missing, 2 creates or
  // empties, 4 opens or creates, and 5 empties only what exists. A missing file reports the open
  // error under 0 and 3 but the create error under 5.
  const OpenCase cases[] = {
      {0, true, GKAL_OK, "old"},
      {0, false, GKAL_ERR_FS_OPEN, nullptr},
      {1, true, GKAL_ERR_FS_CREATE, "old"},
      {1, false, GKAL_OK, ""},
      {2, true, GKAL_OK, ""},
      {2, false, GKAL_OK, ""},
      {3, true, GKAL_OK, "old"},
      {3, false, GKAL_ERR_FS_OPEN, nullptr},
      {4, true, GKAL_OK, "old"},
      {4, false, GKAL_OK, ""},
      {5, true, GKAL_OK, ""},
      {5, false, GKAL_ERR_FS_CREATE, nullptr},
  };
  const uint32_t accesses[] = {0, kRead, kWrite, kRead | kWrite};
  for (const OpenCase& c : cases) {
    for (const uint32_t access : accesses) {
      // Both entry points must behave alike, which makes 12 cases * 4 accesses * 2 functions = 96
      // rounds.
      for (const bool shareWrite : {false, true}) {
        SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing") +
                     " access " + std::to_string(access >> 28) + (shareWrite ? " Ex" : ""));
        // Each round starts clean, because the previous one may have left a file behind. Removing
        // a file that is not there is no error.
        std::filesystem::remove(Host("f.txt"));
        if (c.exists) WriteHostFile("f.txt", "old");
        const uint32_t flags = access | c.disposition;
        // Starting from null proves that a failed open stores INVALID_HANDLE_VALUE itself.
        GHANDLE handle = nullptr;
        const GRESULT result =
            shareWrite ? GOpenFileEx(u"\\f.txt", flags, &handle) : GOpenFile(u"\\f.txt", flags, &handle);
        // Truncating needs the right to write, as on the device.
        const bool truncateWithoutWrite = c.disposition == 5 && c.exists && !(access & kWrite);
        const GRESULT expected = truncateWithoutWrite ? GKAL_ERR_FS_CREATE : c.result;
        EXPECT_EQ(result, expected);
        if (result != GKAL_OK) {
          EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        } else {
          char byte;
          uint32_t count = 0;
          // Several rounds leave the file empty, so with read access a read at the end of the file
          // must still succeed.
          EXPECT_EQ(GReadFile(handle, &byte, 1, &count) == GKAL_OK, (access & kRead) != 0);
          // A write of zero bytes tests the right to write without changing the content that is
          // compared below.
          EXPECT_EQ(GWriteFile(handle, "", 0, &count) == GKAL_OK, (access & kWrite) != 0);
          EXPECT_EQ(GCloseFile(handle), GKAL_OK);
        }
        // A refused truncation must leave the file untouched: disposition 5 with read access alone
        // keeps "old".
        const char* after = truncateWithoutWrite ? "old" : c.contentAfter;
        EXPECT_EQ(std::filesystem::exists(Host("f.txt")), after != nullptr);
        if (after) { EXPECT_EQ(ReadHostFile("f.txt"), after); }
      }
    }
  }
}

TEST_F(KalFiles, OtherFlagBitsAreIgnored) {
  WriteHostFile("f.txt", "old");
  GHANDLE handle = nullptr;
  // The access sits in the top four bits and the disposition in the low four; the mask sets all
  // the bits between them. The upper-case path must also find f.txt.
  ASSERT_EQ(GOpenFile(u"\\F.TXT", kRead | 0x0FFFFFF0u | GKAL_OPEN_EXISTING, &handle), GKAL_OK);
  EXPECT_EQ(GCloseFile(handle), GKAL_OK);
  EXPECT_EQ(GCloseFile(handle), GKAL_ERR_FS_CLOSE);
}

TEST_F(KalFiles, ReadWriteSeekAndCut) {
  GHANDLE file = nullptr;
  // Read and write access with disposition 2, which creates the file or empties it.
  ASSERT_EQ(GOpenFile(u"\\data.bin", 0xC0000002u, &file), GKAL_OK);
  uint32_t count = 0;
  EXPECT_EQ(GWriteFile(file, "0123456789", 10, &count), GKAL_OK);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(GFlushFile(file), 1);

  uint32_t value = 0;
  EXPECT_EQ(GGetFileSize(file, &value), GKAL_OK);
  EXPECT_EQ(value, 10u);
  EXPECT_EQ(GGetFilePosition(file, &value), GKAL_OK);
  EXPECT_EQ(value, 10u);

  struct Seek {
    int32_t offset;
    uint32_t origin;
    uint32_t position;
  };
  // Origin 0 counts from the start, 1 from the current position and 2 from the end. With 10 bytes
  // the steps give 2, then 2 + 3 = 5, then 10 - 4 = 6, then 6 - 1 = 5, where the following read
  // picks up "567".
  for (const Seek s : {Seek{2, 0, 2}, Seek{3, 1, 5}, Seek{-4, 2, 6}, Seek{-1, 1, 5}}) {
    EXPECT_EQ(GSeekFile(file, s.offset, s.origin), GKAL_OK);
    EXPECT_EQ(GGetFilePosition(file, &value), GKAL_OK);
    EXPECT_EQ(value, s.position);
  }
  char buf[8] = {};
  EXPECT_EQ(GReadFile(file, buf, 3, &count), GKAL_OK);
  EXPECT_EQ(std::string(buf, count), "567");
  EXPECT_EQ(GSeekFile(file, -20, 1), GKAL_ERR_FS_SEEK);  // before the start

  // The cut happens at the current position, so the seek to 4 decides what is kept: "0123".
  EXPECT_EQ(GSeekFile(file, 4, 0), GKAL_OK);
  EXPECT_EQ(GSetEndOfFile(file), 1);
  EXPECT_EQ(GGetFileSize(file, &value), GKAL_OK);
  EXPECT_EQ(value, 4u);
  EXPECT_EQ(GCloseFile(file), GKAL_OK);
  EXPECT_EQ(ReadHostFile("data.bin"), "0123");
}

TEST_F(KalFiles, QueriesOnAClosedHandleFail) {
  GHANDLE file = nullptr;
  ASSERT_EQ(GOpenFile(u"\\x", 0xC0000002u, &file), GKAL_OK);
  ASSERT_EQ(GCloseFile(file), GKAL_OK);
  uint32_t value = 0;
  uint32_t count = 0;
  char byte = 0;
  EXPECT_EQ(GGetFileSize(file, &value), GKAL_ERR_FS);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  // Reset so that the next check proves the position query writes 0xFFFFFFFF too, and does not
  // just leave the value from the size query.
  value = 0;
  EXPECT_EQ(GGetFilePosition(file, &value), GKAL_ERR_FS);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_EQ(GSeekFile(file, 0, 0), GKAL_ERR_FS_SEEK);
  EXPECT_EQ(GReadFile(file, &byte, 1, &count), GKAL_ERR_FS_READ);
  EXPECT_EQ(GWriteFile(file, &byte, 1, &count), GKAL_ERR_FS_WRITE);
  EXPECT_EQ(GFlushFile(file), 0);
  EXPECT_EQ(GSetEndOfFile(file), 0);
}

TEST_F(KalFiles, DeleteClearsReadOnlyFirst) {
  WriteHostFile("ro.txt", "x");
  // A host file without write permission counts as read-only, and Win32 refuses to delete such a
  // file until the attribute is cleared.
  std::filesystem::permissions(Host("ro.txt"), std::filesystem::perms::owner_read);
  EXPECT_EQ(GDeleteFile(u"\\ro.txt"), GKAL_OK);
  EXPECT_FALSE(std::filesystem::exists(Host("ro.txt")));
  EXPECT_EQ(GDeleteFile(u"\\ro.txt"), GKAL_ERR_FS_DELETE);
}

TEST_F(KalFiles, RenameMovesAndFailsOnAMissingFile) {
  WriteHostFile("a.txt", "x");
  std::filesystem::create_directory(Host("dir"));
  EXPECT_EQ(GRenameFile(u"\\a.txt", u"\\dir\\b.txt"), GKAL_OK);
  EXPECT_EQ(ReadHostFile("dir/b.txt"), "x");
  // The first rename took a.txt away, so the source is now missing.
  EXPECT_EQ(GRenameFile(u"\\a.txt", u"\\c.txt"), GKAL_ERR_FS);
}

}  // namespace
