/*
 * Reads a text description of a medium into a tree of folders and files, and tells a file's kind
 * and item type from its extension. Each line is one entry, two blanks of indentation a level,
 * with fields parted by bars: the name, then a length and tags. ParseMediaTree finds the folder a
 * line belongs to and ReadEntry fills the entry. The first fault ends the reading with a message,
 * and the caller's root is written only once the whole text has been read.
 */
#include "MediaTree.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace mcusim {
namespace {

struct Extension {
  const char* ext;
  MediaKind kind;
  uint8_t type;
};
constexpr Extension kExtensions[] = {
    {"mp3", MediaKind::kAudio, kItemAudio},      {"wma", MediaKind::kAudio, kItemAudio},
    {"wav", MediaKind::kAudio, kItemAudio},      {"aac", MediaKind::kAudio, kItemAudio},
    {"m4a", MediaKind::kAudio, kItemAudio},      {"flac", MediaKind::kAudio, kItemAudio},
    {"ape", MediaKind::kAudio, kItemAudio},      {"ogg", MediaKind::kAudio, kItemOggAudio},
    {"avi", MediaKind::kVideo, kItemAvi},        {"mpg", MediaKind::kVideo, kItemMpeg},
    {"mpeg", MediaKind::kVideo, kItemMpeg},      {"wmv", MediaKind::kVideo, kItemWmv},
    {"mp4", MediaKind::kVideo, kItemVideo},      {"mkv", MediaKind::kVideo, kItemVideo},
    {"mov", MediaKind::kVideo, kItemVideo},      {"rmvb", MediaKind::kVideo, kItemVideo},
    {"vob", MediaKind::kVideo, kItemVideo},      {"jpg", MediaKind::kPicture, kItemPicture},
    {"jpeg", MediaKind::kPicture, kItemPicture}, {"bmp", MediaKind::kPicture, kItemPicture},
    {"png", MediaKind::kPicture, kItemPicture},  {"gif", MediaKind::kPicture, kItemPicture},
    {"txt", MediaKind::kText, kItemText},        {"lrc", MediaKind::kText, kItemText},
};
constexpr int kDefaultAudioLength = 240, kDefaultVideoLength = 1200;

// Only what follows the last dot counts, in any case: "Song.MP3" is found as mp3. A name without a
// dot, or ending in one, gives null.
const Extension* ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Extension& e : kExtensions)
    if (ext == e.ext) return &e;
  return nullptr;
}

// Strips blanks only; a tab stays part of the text.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// M:SS or H:MM:SS, in seconds; -1 when the text is none.
int ParseLength(const std::string& text) {
  // "4:05" gives 245 and "1:02:03" gives 3723. "75" fails for want of a colon and "4:5" because
  // the seconds need two digits. Four digits a part at most keep the sum well within an int.
  int parts[3] = {}, count = 0, digits = 0;
  for (char c : text) {
    if (c == ':') {
      // Refuses an empty part, as in "1::03", and a third colon, which would also index past the
      // end of parts.
      if (!digits || ++count > 2) return -1;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 4) {
      parts[count] = parts[count] * 10 + (c - '0');
      ++digits;
    } else {
      return -1;
    }
  }
  if (!count || digits != 2 || parts[count] > 59 || (count == 2 && parts[1] > 59)) return -1;
  return count == 1 ? parts[0] * 60 + parts[1] : parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Returns at least one field even for empty text, so ReadEntry may take the first without a check.
// A trailing bar yields an empty last field, which ReadEntry refuses.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    fields.push_back(Trim(text.substr(start, bar - start)));
  fields.push_back(Trim(text.substr(start)));
  return fields;
}

// Fills the entry from one line's text; the fault, or empty.
std::string ReadEntry(const std::string& text, MediaEntry* entry) {
  std::vector<std::string> fields = Fields(text);
  std::string& name = fields[0];
  // The trailing slash alone marks a folder: "Rock/" becomes a folder named "Rock".
  entry->folder = !name.empty() && name.back() == '/';
  if (entry->folder) name.pop_back();
  if (name.empty()) return "an entry without a name";
  if (name.find_first_of("/\\") != std::string::npos) return "a name cannot hold / or \\";
  entry->name = name;
  if (entry->folder && fields.size() > 1) return "a folder takes no length or tags";
  bool haveLength = false;
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string& field = fields[i];
    const size_t eq = field.find('=');
    const std::string key = eq == std::string::npos ? "" : Trim(field.substr(0, eq));
    if (key == "artist" || key == "album" || key == "genre" || key == "composer") {
      // A tag given twice keeps its last value, while a second length is refused as a fault.
      entry->tags[key] = Trim(field.substr(eq + 1));
    } else if (const int length = ParseLength(field); length >= 0 && !haveLength) {
      entry->length = length;
      haveLength = true;
    } else {
      return "'" + field + "' is neither a length (M:SS or H:MM:SS) nor a tag (artist=, album=, genre=, composer=)";
    }
  }
  // Kind reads the folder flag and the name, so both must be set by now. The default length
  // depends on it; folders, pictures and texts get 0.
  const MediaKind kind = entry->Kind();
  if (!haveLength)
    entry->length = kind == MediaKind::kAudio   ? kDefaultAudioLength
                    : kind == MediaKind::kVideo ? kDefaultVideoLength
                                                : 0;
  return {};
}

}  // namespace

MediaKind MediaEntry::Kind() const {
  if (folder) return MediaKind::kFolder;
  const Extension* e = ExtensionOf(name);
  return e ? e->kind : MediaKind::kOther;
}

uint8_t MediaEntry::ItemType() const {
  if (folder) return kItemFolder;
  const Extension* e = ExtensionOf(name);
  return e ? e->type : kItemOther;
}

// A missing tag and an empty one look the same to the caller.
std::string MediaEntry::Tag(const std::string& key) const {
  const auto it = tags.find(key);
  return it == tags.end() ? std::string() : it->second;
}

bool ParseMediaTree(std::istream& in, const std::string& name, MediaEntry* root, std::string* error) {
  MediaEntry tree;
  tree.folder = true;
  // The folders that the next line may belong to, outermost first; entries are only appended to
  // the last of them, so the pointers stay valid.
  std::vector<MediaEntry*> open{&tree};
  // Serves only the choice of message when a line is indented too deep.
  bool lastWasFile = false;
  std::string line;
  // Blank lines and comments are counted too, so the number in a message is the line's place in
  // the text.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(' ');
    auto fail = [&](const std::string& what) {
      *error = name + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    // The test comes before the split into fields, so an entry's name cannot begin with #.
    if (start == std::string::npos || line[start] == '#') continue;
    if (line[start] == '\t') return fail("a tab in the indentation: indent two blanks a level");
    if (start % 2) return fail("indented by " + std::to_string(start) + " blanks: indent two blanks a level");
    const size_t level = start / 2;
    // The deepest level allowed is that of the innermost open folder's entries. After a folder at
    // level 0, two folders are open (root and that one), so level 1 is accepted and level 2 is
    // not.
    if (level >= open.size())
      return fail(lastWasFile && level == open.size() ? "a file cannot hold entries"
                                                      : "indented deeper than one level below its folder");
    MediaEntry entry;
    if (std::string fault = ReadEntry(line.substr(start), &entry); !fault.empty()) return fail(fault);
    // Closes the folders deeper than this line. It must come before the append, which may move the
    // siblings in memory and leave pointers to them dangling.
    open.resize(level + 1);
    open.back()->children.push_back(std::move(entry));
    // Read back from the tree, because the local entry has been moved from.
    lastWasFile = !open.back()->children.back().folder;
    if (!lastWasFile) open.push_back(&open.back()->children.back());
  }
  *root = std::move(tree);
  return true;
}

// The path also serves as the name in front of each message, as in "path:3: ...".
bool LoadMediaTree(const std::string& path, MediaEntry* root, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  return ParseMediaTree(in, path, root, error);
}

}  // namespace mcusim
