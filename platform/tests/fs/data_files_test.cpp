// What the programs open as data is a regular file: a FIFO, a device or a folder at the path is
// refused at once, as a missing file would be refused, and is left as it stands.
#include <windows.h>
#include "hu/device_path.h"
#include "hu/file_rewrite.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct Opening {
  const char* name;
  std::function<bool()> opens;  // true when the path was taken as a file
};

bool Handle(DWORD access, DWORD disposition) {
  HANDLE h = CreateFileW(u"\\config\\data.ini", access, 0, nullptr, disposition, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool Stream(const char* mode) {
  FILE* file = hu::OpenDeviceFile("\\config\\data.ini", mode);
  if (!file) return false;
  fclose(file);
  return true;
}

TEST(DataFiles, AnythingButARegularFileIsRefusedWithoutBlockingAndLeftAsItIs) {
  hu::testing::TempDeviceRoot root;
  const fs::path path = root.Path() / "config" / "data.ini";
  const std::string rewritePath = path.string();
  const struct {
    const char* kind;
    std::function<void()> make;
    fs::file_type type;
  } kinds[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, fs::file_type::fifo},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", path); }, fs::file_type::character},
      {"folder", [&] { fs::create_directory(path); }, fs::file_type::directory},
  };
  const Opening openings[] = {
      {"CreateFileW to read", [] { return Handle(GENERIC_READ, OPEN_EXISTING); }},
      {"CreateFileW to write", [] { return Handle(GENERIC_WRITE, OPEN_ALWAYS); }},
      {"CreateFileW to replace", [] { return Handle(GENERIC_WRITE, CREATE_ALWAYS); }},
      {"stdio to read", [] { return Stream("rb"); }},
      {"stdio to write", [] { return Stream("w"); }},
      {"copy from it", [] { return CopyFileW(u"\\config\\data.ini", u"\\copy.ini", FALSE) != FALSE; }},
      {"copy onto it", [] { return CopyFileW(u"\\source.ini", u"\\config\\data.ini", FALSE) != FALSE; }},
      {"whole-file rewrite",
       [&] {
         hu::FileRewrite rewrite(rewritePath);
         std::string text;
         return rewrite.Read(text) || rewrite.Replace("[a]\nb=1\n");
       }},
  };
  root.Write("source.ini", "[a]\nb=2\n");
  for (const auto& kind : kinds) {
    fs::create_directories(path.parent_path());
    kind.make();
    for (const Opening& opening : openings) {
      SCOPED_TRACE(std::string(kind.kind) + ", " + opening.name);
      EXPECT_FALSE(opening.opens());
      EXPECT_EQ(fs::status(path).type(), kind.type);
    }
    EXPECT_FALSE(fs::exists(root.Path() / "copy.ini"));
    fs::remove(path);
  }
  // A regular file behind a link is a regular file.
  root.Write("real.ini", "[a]\nb=3\n");
  fs::create_symlink(root.Path() / "real.ini", path);
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    EXPECT_TRUE(opening.opens());
  }
}

// What a rewrite left behind at its temporary name, or what anyone put there (a FIFO would hold
// the writer, a link would lead the text elsewhere), is made afresh: the rewrite goes through.
TEST(DataFiles, ARewriteMakesItsTemporaryFileAfreshWhateverStandsThere) {
  hu::testing::TempDeviceRoot root;
  const fs::path path = root.Path() / "pause.ini";
  const fs::path temporary = path.string() + ".tmp";
  root.Write("elsewhere.ini", "kept\n");
  const struct {
    const char* kind;
    std::function<void()> make;
  } kinds[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(temporary.c_str(), 0644), 0); }},
      {"link", [&] { fs::create_symlink(root.Path() / "elsewhere.ini", temporary); }},
      {"file", [&] { root.Write("pause.ini.tmp", "half"); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    kind.make();
    EXPECT_TRUE(hu::FileRewrite(path.string()).Replace("[a]\nb=1\n"));
    std::string text;
    EXPECT_TRUE(hu::FileRewrite(path.string()).Read(text));
    EXPECT_EQ(text, "[a]\nb=1\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
  }
  std::string elsewhere;
  EXPECT_TRUE(hu::FileRewrite((root.Path() / "elsewhere.ini").string()).Read(elsewhere));
  EXPECT_EQ(elsewhere, "kept\n");
}

}  // namespace
