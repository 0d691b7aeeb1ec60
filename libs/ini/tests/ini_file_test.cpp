/*
 * Checks the INI calls against real files under a device root made for each test. Most tests put a
 * text on disk through the host path, call the library with the device path of the same file, and
 * compare the result, the caller's buffer or the file's whole content byte for byte. The last test
 * adds contention: two forked programs and two threads write to one file while it is also being
 * read.
 */
#include "libs/ini/ini_file.h"

#include "hu/trace.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The same file named twice: the library gets the device path, and the fixture's root reads and
// writes it by the host path.
constexpr const char* kPath = "ResidentFlash\\config\\config.ini";
constexpr const char* kHostFile = "ResidentFlash/config/config.ini";

class IniFile : public ::testing::Test {
protected:
  // A write creates a missing file but no folder, so the folder has to be there before a test
  // starts.
  void SetUp() override { std::filesystem::create_directories(root.Path() / "ResidentFlash/config"); }
  hu::testing::TempDeviceRoot root;
};

TEST_F(IniFile, ReadsTheFirstMatchingEntry) {
  const struct {
    std::string text;
    const char* section;
    const char* key;
    BOOL found;
    std::string value;  // what dst holds afterwards ("def" when not found)
  } cases[] = {
      {"[a]\nk=v\n", "a", "k", TRUE, "v"},
      {"[a]\nk=v", "a", "k", TRUE, "v"},
      {"[a]\nk=\n", "a", "k", TRUE, ""},
      {"[a]\nk=1\nk=2\n", "a", "k", TRUE, "1"},
      {"[a]\nx=1\n[b]\nk=0\n[a]\nk=2\n", "a", "k", TRUE, "2"},
      {"[a]\nk=v  \n", "a", "k", TRUE, "v  "},
      {"[a]\r\nk= v\r\n", "a", "k", TRUE, " v"},
      {"[a]  \r\n\r\n\t\nk=v\n", "a", "k", TRUE, "v"},
      {"[a]\nk=a=b\n", "a", "k", TRUE, "a=b"},
      {"[a]\n;k=v\n=k=v\nk =v\nk2=v\n", "a", "k", FALSE, "def"},
      {"[a]\nx=1\n[b]\nk=2\n", "a", "k", FALSE, "def"},
      {"[A]\nK=v\n", "a", "k", FALSE, "def"},
      // A header is its exact name: [DeviceItem10] is not [DeviceItem1], [a is no header at all.
      {"[DeviceItem10]\nName=ten\n[DeviceItem1]\nAddr=1\n", "DeviceItem1", "Name", FALSE, "def"},
      {"[setting2]\nk=v\n", "setting", "k", FALSE, "def"},
      {"[a\nk=v\n", "a", "k", FALSE, "def"},
      // A 0xFF byte is text like any other; it ends nothing.
      {"[a]\nx=\xff\nk=v\n", "a", "k", TRUE, "v"},
      {"[a]\nk=\xff\xfe\n", "a", "k", TRUE, "\xff\xfe"},
      // No size limit: a key far beyond the first 2047 bytes is found.
      {"; " + std::string(5000, '-') + "\n[a]\nk=far\n", "a", "k", TRUE, "far"},
  };
  for (const auto& c : cases) {
    root.Write(kHostFile, c.text);
    // No row expects this text, so a read that leaves the buffer alone cannot pass unnoticed.
    char dst[64] = "untouched";
    EXPECT_EQ(ReadIniString(c.section, c.key, dst, sizeof dst, "def", kPath), c.found) << c.text;
    EXPECT_EQ(std::string(dst), c.value) << c.text;
  }
}

// Compares eight bytes of the buffer, not just the string, so that bytes beyond size are seen to
// stay as they were. With size 4, "abcd" becomes "abc" and a NUL, and the last four x's survive.
TEST_F(IniFile, ReadCopiesAtMostSizeMinusOneBytes) {
  root.Write(kHostFile, "[a]\nthree=abc\nfour=abcd\n");
  const struct {
    const char* key;
    int size;
    const char* def;
    BOOL found;
    std::string dst;
  } cases[] = {
      {"three", 4, nullptr, TRUE, std::string("abc\0xxxx", 8)},
      {"four", 4, nullptr, TRUE, std::string("abc\0xxxx", 8)},
      {"four", 6, nullptr, TRUE, std::string("abcd\0\0xx", 8)},  // the rest of size is zeroed
      {"none", 4, "defaults", FALSE, std::string("def\0xxxx", 8)},
      {"none", 4, nullptr, FALSE, "xxxxxxxx"},
      // No room at all: nothing is written, not even the NUL.
      {"three", 0, "def", TRUE, "xxxxxxxx"},
      {"none", 0, "def", FALSE, "xxxxxxxx"},
      {"three", -5, "def", TRUE, "xxxxxxxx"},
  };
  for (const auto& c : cases) {
    // Eight x's and the array's own NUL; the size of 6 in one row still leaves two x's as a guard.
    char dst[9] = "xxxxxxxx";
    EXPECT_EQ(ReadIniString("a", c.key, dst, c.size, c.def, kPath), c.found) << c.key << " " << c.size;
    EXPECT_EQ(std::string(dst, 8), c.dst) << c.key << " " << c.size;
  }
  char dst[4] = "xyz";
  // A missing file is treated like a missing key: the default is copied, and reading does not
  // create the file.
  EXPECT_FALSE(ReadIniString("a", "three", dst, sizeof dst, "no", "ResidentFlash\\config\\missing.ini"));
  EXPECT_STREQ(dst, "no");
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "ResidentFlash/config/missing.ini"));
}

// The default is 5 so that the two kinds of failure can be told apart: "abc" and an empty value
// give 0, while a missing key gives 5. Digits before other text still count, so "12ab" is 12.
TEST_F(IniFile, ReadsIntegers) {
  root.Write(kHostFile, "[a]\nn=42\nneg=-7\nword=abc\nempty=\nlead=12ab\nhuge=99999999999999999999\n");
  const struct {
    const char* key;
    int value;
  } cases[] = {{"n", 42}, {"neg", -7}, {"word", 0}, {"empty", 0}, {"lead", 12}, {"missing", 5}};
  for (const auto& c : cases) EXPECT_EQ(ReadIniInt("a", c.key, 5, kPath), c.value) << c.key;
  ReadIniInt("a", "huge", 5, kPath);  // out of range: some number, and no undefined behaviour
}

TEST_F(IniFile, WritesReplaceOrInsertAndKeepEverythingElse) {
  // 5003 bytes, placed before and after the section in one row, to show that a rewrite cuts off
  // neither side.
  const std::string longText = "; " + std::string(5000, '-') + "\n";
  const struct {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The whole file expected after the write. A new section is set off by one newline when there
    // is text before it: after "x=1\n" that makes an empty line, after "x=1" it merely ends the
    // line. An empty file gets no such newline, and a replaced value leaves the CR behind it in
    // place.
    std::string after;
  } cases[] = {
      {"", "a", "k", "v", "[a]\nk=v\n"},
      {"[b]\nx=1\n", "a", "k", "v", "[b]\nx=1\n\n[a]\nk=v\n"},
      {"[b]\nx=1", "a", "k", "v", "[b]\nx=1\n[a]\nk=v\n"},
      {"[a]\r\nk=old\r\nz=1\r\n", "a", "k", "new", "[a]\r\nk=new\r\nz=1\r\n"},
      {"[a]\nk=old", "a", "k", "", "[a]\nk="},
      {"[a]\n", "a", "k", "v", "[a]\nk=v\n"},
      {"[a]\nz=1\n", "a", "k", "v", "[a]\nk=v\nz=1\n"},
      {"[a]\nk=1\nk=2\n", "a", "k", "v", "[a]\nk=v\nk=2\n"},
      {"[a]\nx=1\n[a]\ny=2\n", "a", "k", "v", "[a]\nx=1\n[a]\nk=v\ny=2\n"},
      {"[a]\nnoequals\nk=1\n", "a", "k", "2", "[a]\nnoequals\nk=2\n"},
      {"[DeviceItem10]\nName=ten\n[DeviceItem1]\nAddr=1\n", "DeviceItem1", "Name", "one",
       "[DeviceItem10]\nName=ten\n[DeviceItem1]\nName=one\nAddr=1\n"},
      {"[a]\nk=1\n\xff tail\n[b]\ny=2\n", "b", "y", "3", "[a]\nk=1\n\xff tail\n[b]\ny=3\n"},
      {std::string("[a]\nk=1\n\0[b]\ny=2\n", 16), "a", "k", "9", std::string("[a]\nk=9\n\0[b]\ny=2\n", 16)},
      {longText + "[a]\nk=1\n" + longText, "a", "k", "2", longText + "[a]\nk=2\n" + longText},
      {longText, "a", "k", "v", longText + "\n[a]\nk=v\n"},
  };
  for (const auto& c : cases) {
    root.Write(kHostFile, c.before);
    EXPECT_TRUE(WriteIniString(c.section, c.key, c.value, kPath)) << c.before;
    EXPECT_EQ(root.Read(kHostFile), c.after) << c.before;
  }
}

TEST_F(IniFile, WriteCreatesAMissingFileButNoFolder) {
  // The folders are spelt in another case than on disk and still lead to the existing folder; the
  // new file keeps the case it was given.
  EXPECT_TRUE(WriteIniString("s", "k", "v", "residentflash\\CONFIG\\New.ini"));
  EXPECT_EQ(root.Read("ResidentFlash/config/New.ini"), "[s]\nk=v\n");
  EXPECT_FALSE(WriteIniString("s", "k", "v", "ResidentFlash\\none\\New.ini"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "ResidentFlash/none"));
}

TEST_F(IniFile, AReadOnlyFileIsLeftAsItWas) {
  root.Write(kHostFile, "[a]\nk=1\n");
  // An assertion, because the rest would prove nothing if the attribute had not been set.
  ASSERT_TRUE(SetFileAttributesW(u"\\ResidentFlash\\config\\config.ini", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteIniString("a", "k", "2", kPath));
  EXPECT_EQ(root.Read(kHostFile), "[a]\nk=1\n");
  // The attribute must survive too: a refused write may not put a writable copy in the file's
  // place.
  EXPECT_EQ(GetFileAttributesW(u"\\ResidentFlash\\config\\config.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(IniFile, SavesTraceTheirResult) {
  hu::trace::StartCapture();
  SaveIniString("a", "k", "v", kPath);
  SaveIniInt("a", "n", -12, kPath);
  // The folder does not exist, so this save fails and accounts for the expected trace ending in 0.
  SaveIniInt("a", "n", 1, "ResidentFlash\\none\\x.ini");
  const std::vector<std::u16string> expected = {u"----------------------------------------- SaveInidata = 1\r\n",
                                                u"----------------------------------------- SaveInidata = 1\r\n",
                                                u"----------------------------------------- SaveInidata = 0\r\n"};
  EXPECT_EQ(hu::trace::TakeCaptured(), expected);
  hu::trace::StopCapture();
  // The second key stands above the first because a new key goes in at the top of its section.
  EXPECT_EQ(root.Read(kHostFile), "[a]\nn=-12\nk=v\n");
}

// Threads of one program and two programs write different keys of one file at once, again and
// again; every key is there at the end, and a reader in between always finds the file whole.
TEST_F(IniFile, ConcurrentWritersKeepEachOthersKeys) {
  // With 30 rounds over 6 keys each key is written five times, the last time in rounds 24 to 29.
  // Key k must therefore end as 24 + k, which is what the final loop expects.
  constexpr int kRounds = 30;
  constexpr int kKeys = 6;
  root.Write(kHostFile, "[s]\nanchor=1\n");
  auto writer = [](const char* prefix) {
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
      const std::string key = prefix + std::to_string(round % kKeys);
      // The write stands left of && so that it still runs after an earlier round has failed.
      ok = WriteIniString("s", key.c_str(), std::to_string(round).c_str(), kPath) && ok;
    }
    return ok;
  };

  // A starting gate: nothing is ever written to the pipe, and a child's read returns 0 once all
  // copies of the write end are closed.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (const char* prefix : {"p", "q"}) {
    // Both forks come before the thread is started, since a child gets only the forking thread and
    // could inherit a lock that nobody in it would release.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char go;
      // The child holds its own copy of the write end; left open, it would keep the read below
      // waiting for ever.
      close(start[1]);
      const bool released = read(start[0], &go, 1) == 0;
      // Ends the child here without destructors or exit handlers, so that it does not run on into
      // the parent's part of the test. The exit code carries its result.
      _exit(released && writer(prefix) ? 0 : 1);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);  // releases both programs at once
  bool threadsOk = true;
  std::thread thread([&] { threadsOk = writer("t"); });
  const bool mainOk = writer("m");

  int readsMissed = 0, reads = 0;
  for (pid_t child : children) {
    int status = 0;
    // WNOHANG gives 0 while the child is still running, so the parent keeps reading during the
    // child's writes. A missed anchor would mean that a reader met a missing or half-written file.
    while (waitpid(child, &status, WNOHANG) == 0) {
      ++reads;
      if (ReadIniInt("s", "anchor", 0, kPath) != 1) ++readsMissed;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // threadsOk is a plain bool written by the thread, so it may be read only after the join.
  thread.join();
  EXPECT_TRUE(threadsOk && mainOk);
  EXPECT_EQ(readsMissed, 0) << "of " << reads;

  EXPECT_EQ(ReadIniInt("s", "anchor", 0, kPath), 1);
  for (const char* prefix : {"p", "q", "t", "m"}) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = prefix + std::to_string(k);
      EXPECT_EQ(ReadIniInt("s", key.c_str(), -1, kPath), kRounds - kKeys + k) << key;
    }
  }
  // Only config.ini may be left in the folder, with no helper file of a rewrite beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path() / "ResidentFlash/config"), {}), 1);
}

}  // namespace
