// Scenario files: the tree they describe, and each kind of fault with its file and line.
#include "platform/testing/build_tree.h"
#include "sim/mcu/MediaTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace mcusim {
namespace {

TEST(MediaTree, ReadsFoldersFilesLengthsAndTags) {
  // Mixed line ends, a blank line, comments at two depths and uneven blanks around "|" and "="
  // must all leave the tree unchanged.
  std::istringstream in(
      "# comment\r\n"
      "\n"
      "Music/\r\n"
      "  Pop/\n"
      "    A.mp3 | 1:02:03 | artist=Ann | album = First \n"
      "  B.ogg|4:05\n"
      "clip.avi\n"
      "photo.JPG\n"
      "  # an indented comment\n"
      "song\n");
  MediaEntry root;
  std::string error;
  ASSERT_TRUE(ParseMediaTree(in, "t", &root, &error)) << error;
  // Music, clip.avi, photo.JPG and song; comments and blank lines make no entries.
  ASSERT_EQ(root.children.size(), 4u);
  const MediaEntry& music = root.children[0];
  ASSERT_TRUE(music.folder);
  ASSERT_EQ(music.children.size(), 2u);
  const MediaEntry& a = music.children[0].children.at(0);
  EXPECT_EQ(a.name, "A.mp3");
  // 1:02:03 is 3600 + 2 * 60 + 3 = 3723 seconds; 4:05 below is 245.
  EXPECT_EQ(a.length, 3723);
  EXPECT_EQ(a.Tag("artist"), "Ann");
  EXPECT_EQ(a.Tag("album"), "First");
  EXPECT_EQ(music.children[1].length, 245);
  EXPECT_EQ(music.children[1].ItemType(), kItemOggAudio);
  EXPECT_EQ(root.children[1].length, 1200);  // a video without a length
  // The extension is matched whatever its case; a name without one, like "song", is of the kind
  // other.
  EXPECT_EQ(root.children[2].Kind(), MediaKind::kPicture);
  EXPECT_EQ(root.children[3].Kind(), MediaKind::kOther);
  EXPECT_EQ(root.children[3].ItemType(), kItemOther);
}

// A scenario text with one fault, and the exact message it must give. The "t" in front is the name
// handed to ParseMediaTree.
struct Fault {
  const char* text;
  const char* error;
};

TEST(MediaTree, FaultsNameTheFileAndLine) {
  const Fault faults[] = {
      {"Music/\n   A.mp3\n", "t:2: indented by 3 blanks: indent two blanks a level"},
      {"A.mp3\n  B.mp3\n", "t:2: a file cannot hold entries"},
      {"Music/\n    A.mp3\n", "t:2: indented deeper than one level below its folder"},
      {"Music/\n\tA.mp3\n", "t:2: a tab in the indentation: indent two blanks a level"},
      {"\n\nA.mp3 | 3:75\n",
       "t:3: '3:75' is neither a length (M:SS or H:MM:SS) nor a tag (artist=, album=, genre=, composer=)"},
      {"A.mp3 | 3:00 | 4:00\n",
       "t:1: '4:00' is neither a length (M:SS or H:MM:SS) nor a tag (artist=, album=, genre=, composer=)"},
      {"A.mp3 | mood=happy\n",
       "t:1: 'mood=happy' is neither a length (M:SS or H:MM:SS) nor a tag (artist=, album=, genre=, composer=)"},
      {"Music/ | 3:00\n", "t:1: a folder takes no length or tags"},
      {"/\n", "t:1: an entry without a name"},
      {" | 3:00\n", "t:1: indented by 1 blanks: indent two blanks a level"},
      {"| 3:00\n", "t:1: an entry without a name"},
      {"a\\b.mp3\n", "t:1: a name cannot hold / or \\"},
  };
  for (const Fault& f : faults) {
    std::istringstream in(f.text);
    MediaEntry root;
    std::string error;
    EXPECT_FALSE(ParseMediaTree(in, "t", &root, &error)) << f.text;
    EXPECT_EQ(error, f.error) << f.text;
  }
}

TEST(MediaTree, TheShippedScenariosRead) {
  const std::filesystem::path dir = hu::testing::SourceTree() / "data" / "mcusim";
  // Counted so that a folder emptied by mistake fails the test instead of passing with nothing
  // read. Each file in the folder must parse as a scenario, so nothing else can be kept there.
  int read = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    MediaEntry root;
    std::string error;
    EXPECT_TRUE(LoadMediaTree(file.path().string(), &root, &error)) << error;
    EXPECT_FALSE(root.children.empty()) << file.path();
    ++read;
  }
  EXPECT_GE(read, 4);
}

}  // namespace
}  // namespace mcusim
