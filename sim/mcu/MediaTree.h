// The files of a simulated medium (USB stick, SD card, data disc, iPod library), read from a
// scenario file:
//
//   # a comment
//   Music/
//     Morning Light/
//       Sunrise.mp3 | 3:45 | artist=Ana Reyes | album=Morning Light | genre=Pop
//     Rain.ogg
//   Photos/
//     beach.jpg
//
// One entry a line, indented two blanks a level under its folder; a folder's name ends in "/".
// After a file's name come fields, each after a "|": its length (M:SS or H:MM:SS) and the tags
// artist=, album=, genre= and composer=. Names are UTF-8.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace mcusim {

enum class MediaKind { kFolder, kAudio, kVideo, kPicture, kText, kOther };

// The item types the media list shows an entry with: the two audio types play with the
// now-playing page; video, pictures and the rest are chosen from the list and shown by the MCU.
inline constexpr uint8_t kItemAudio = 1, kItemMpeg = 3, kItemOggAudio = 7, kItemPicture = 9, kItemWmv = 10,
                         kItemFolder = 16, kItemText = 18, kItemAvi = 20, kItemVideo = 21, kItemOther = 25;

struct MediaEntry {
  std::string name;
  bool folder = false;
  int length = 0;  // seconds
  std::map<std::string, std::string> tags;
  std::vector<MediaEntry> children;

  MediaKind Kind() const;
  // The item type the media list shows the entry with.
  uint8_t ItemType() const;
  std::string Tag(const std::string& key) const;
};

// Reads a scenario; on a fault returns false with *error "NAME:LINE: what is wrong".
bool ParseMediaTree(std::istream& in, const std::string& name, MediaEntry* root, std::string* error);
bool LoadMediaTree(const std::string& path, MediaEntry* root, std::string* error);

}  // namespace mcusim
