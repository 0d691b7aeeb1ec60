/*
 * Answers the shell's media keys and touches for one tree of files, appending the frames to send
 * to `out`. The view (folder path, category, page) and the queue of playing files are separate:
 * Open fills the queue from the list on show, and browsing on leaves it alone. Begin starts the
 * file at m_index; Step moves along the queue, for the listener or when OnDue finds that a file
 * has ended. Path and queue hold bare pointers into m_root, so they must be dropped before the
 * tree is replaced.
 */
#include "MediaBrowser.h"

#include "McuWire.h"
#include "MediaFrames.h"

#include <algorithm>

namespace mcusim {
namespace {

constexpr int kRowsPerPage = 6;
constexpr int kNoFile = 0xFFFF;
// Keys of the media source; 0x38 (the now-playing page closed) changes nothing.
constexpr uint8_t kPageUp = '0', kPageDown = '1', kMusicTab = '2', kFileTab = '5', kNumber = '6', kRow = '9',
                  kSeek = 0x3B, kInfo = 0x40;
constexpr uint8_t kStop = 10, kPlayPause = 11, kPrevious = 12, kNext = 13, kRewind = 14, kForward = 15, kRepeat = 16,
                  kRandom = 17;

MediaKind KindOfCategory(int category) {
  return category == 1 ? MediaKind::kAudio : category == 2 ? MediaKind::kPicture : MediaKind::kVideo;
}

// Walks depth first in the order of the tree, so a category lists matching files from every folder
// below as one flat list. The pointers it gathers are good only while the tree stays unchanged.
void Collect(const MediaEntry& folder, MediaKind kind, std::vector<const MediaEntry*>& out) {
  for (const MediaEntry& e : folder.children) {
    if (e.folder)
      Collect(e, kind, out);
    else if (e.Kind() == kind)
      out.push_back(&e);
  }
}

}  // namespace

// Clear runs first because the queue still points into the old tree. Unlike Clear alone, this also
// returns to the folder view.
void MediaBrowser::SetFiles(MediaEntry root) {
  Clear();
  m_root = std::move(root);
  m_path = {&m_root};
  m_category = kFiles;
  m_page = 0;
}

// Leaves m_root and the category as they are; only the player, the queue and the place in the view
// are reset.
void MediaBrowser::Clear() {
  m_play.Stop();
  m_queue.clear();
  m_index = -1;
  m_video = media::kNoVideo;
  m_path = {&m_root};
  m_page = 0;
}

// The path must already hold the root, which SetFiles and Clear put there, since the folder view
// reads its last element.
std::vector<const MediaEntry*> MediaBrowser::Entries() const {
  std::vector<const MediaEntry*> entries;
  if (m_category == kFiles) {
    for (const MediaEntry& e : m_path.back()->children) entries.push_back(&e);
  } else {
    Collect(m_root, KindOfCategory(m_category), entries);
  }
  return entries;
}

// Inside a folder the null row shifts the entries by one: entry 0 is row 1, and the first page has
// room for five entries.
std::vector<const MediaEntry*> MediaBrowser::Rows() const {
  std::vector<const MediaEntry*> rows = Entries();
  if (HasWayUp()) rows.insert(rows.begin(), nullptr);
  return rows;
}

const MediaEntry* MediaBrowser::Current() const {
  return m_index >= 0 && m_index < static_cast<int>(m_queue.size()) ? m_queue[m_index] : nullptr;
}

// Counts from 1 within the list on show, without the way-up row. It gives 0 for null and for a
// file outside this list, such as a song still playing from another folder.
int MediaBrowser::NumberOf(const MediaEntry* entry) const {
  const auto entries = Entries();
  const auto it = std::find(entries.begin(), entries.end(), entry);
  return entry && it != entries.end() ? static_cast<int>(it - entries.begin()) + 1 : 0;
}

std::string MediaBrowser::FolderText() const {
  if (m_path.size() == 1) return "\\";
  std::string path;
  for (size_t i = 1; i < m_path.size(); ++i) path += "\\" + m_path[i]->name;
  return path;
}

// With 13 rows, page 1 has more to come (12 < 13) and page 2 is the last (18 >= 13). An empty
// folder counts as a last page; only the categories have statuses of their own for being empty.
uint8_t MediaBrowser::ListStatus(size_t rows) const {
  if (rows == 0 && m_category != kFiles)
    return m_category == kMusic ? media::kNoMusic : m_category == kPictures ? media::kNoPictures : media::kNoVideos;
  return static_cast<size_t>((m_page + 1) * kRowsPerPage) < rows ? media::kMorePages : media::kLastPage;
}

Frame MediaBrowser::Position() const {
  const int number = NumberOf(Current());
  // The index is that of an entry, not of a row: page 1 inside a folder starts at row 6, which is
  // entry 5. On page 0 the subtraction would give -1, hence the lower bound.
  const int first = std::max(0, m_page * kRowsPerPage - (HasWayUp() ? 1 : 0));
  const bool sounding = Current() && !m_play.Stopped();
  return media::Position(0, number ? number : kNoFile, first, static_cast<int>(Entries().size()),
                         sounding ? m_play.Length() : -1);
}

void MediaBrowser::SendView(Frames& out) const {
  const auto rows = Rows();
  out.push_back(media::Category(m_category));
  // The folder report empties the shell's list; inside a folder its name becomes the first row,
  // which the way-up row then shows.
  out.push_back(media::Folder(m_category == kFiles ? FolderText() : "\\"));
  const int first = m_page * kRowsPerPage;
  const int last = std::min(first + kRowsPerPage, static_cast<int>(rows.size()));
  const MediaEntry* playing = m_play.Stopped() ? nullptr : Current();
  for (int i = first; i < last; ++i) {
    const MediaEntry* e = rows[i];
    if (!e)
      out.push_back(media::Item(1, 0, media::kFolderType, false, " .."));
    else
      out.push_back(media::Item(i - first + 1, NumberOf(e), e->ItemType(), e == playing, e->name));
  }
  // An empty list: the way-up row alone erases what the last list left on the screen.
  if (rows.empty()) out.push_back(media::Item(1, 0, media::kFolderType, false, " .."));
  out.push_back(Position());
  out.push_back(media::ListStatus(ListStatus(rows.size())));
}

// The play state, and for songs the main window's copy of it (code 6: 2 playing, 8 paused).
void MediaBrowser::SendState(Frames& out) const {
  out.push_back(media::PlayState(m_play.State()));
  // For a video or a picture, code 6 names what the screen shows, so the song's state must not be
  // sent over it.
  if (m_video != media::kNoVideo) return;
  const uint8_t state = m_play.Stopped() ? media::kNoVideo : m_play.Paused() ? Playback::kPaused : Playback::kPlaying;
  out.push_back(media::VideoState(state));
}

void MediaBrowser::SendPlayInfo(Frames& out) const {
  if (const MediaEntry* e = Current()) {
    // Kind 255 goes out before the tags, so a file with only one of them does not keep the other
    // from the file before.
    out.push_back(media::Text(255, ""));
    if (!e->Tag("artist").empty()) out.push_back(media::Text(2, e->Tag("artist")));
    if (!e->Tag("album").empty()) out.push_back(media::Text(3, e->Tag("album")));
  }
  SendState(out);
  out.push_back(media::RepeatRandom(m_play.RepeatMode(), m_play.Random()));
  if (!m_play.Stopped()) out.push_back(media::Elapsed(m_play.Elapsed()));
}

void MediaBrowser::ShowPage(int page, Frames& out) {
  const int rows = static_cast<int>(Rows().size());
  // Page 0 is let through even for an empty list; other pages need at least one row. With 12 rows,
  // page 2 is refused (12 >= 12) and nothing is sent.
  if (page < 0 || (page > 0 && page * kRowsPerPage >= rows)) return;
  m_page = page;
  SendView(out);
}

// The folder path is kept, so going back to the file tab shows the folder that was open before.
void MediaBrowser::ShowCategory(int category, Frames& out) {
  m_category = category;
  m_page = 0;
  SendView(out);
}

// Only reached through the null row, which exists only below the root, so the path still holds the
// root after the pop.
void MediaBrowser::GoUp(Frames& out) {
  const MediaEntry* left = m_path.back();
  m_path.pop_back();
  // Back on the page that holds the folder just left.
  const auto rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), left);
  // Searching Rows rather than Entries counts the parent's own way-up row: a folder at row 7 is
  // found on page 1.
  m_page = it == rows.end() ? 0 : static_cast<int>(it - rows.begin()) / kRowsPerPage;
  SendView(out);
}

// The entry must come from the list on show, because the queue is built from that list and then
// searched for it. A song opened in a folder thus plays on through that folder's songs, while one
// opened in the music category plays on through the songs of the whole medium. Texts and unknown
// files are ignored.
void MediaBrowser::Open(const MediaEntry* entry, Frames& out) {
  if (entry->folder) {
    m_path.push_back(entry);
    m_page = 0;
    return SendView(out);
  }
  const MediaKind kind = entry->Kind();
  if (kind != MediaKind::kAudio && kind != MediaKind::kVideo && kind != MediaKind::kPicture) return;
  // The files of the same kind in this list play one after the other.
  m_queue.clear();
  for (const MediaEntry* e : Entries())
    if (e->Kind() == kind) m_queue.push_back(e);
  m_index = static_cast<int>(std::find(m_queue.begin(), m_queue.end(), entry) - m_queue.begin());
  Begin(out);
}

// Sends nothing when the playing file is not in the list on show. On the page already shown, one
// row is enough: index 8 on page 1 is sent as row 3.
void MediaBrowser::ShowPlaying(Frames& out) {
  const MediaEntry* e = Current();
  const auto rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), e);
  if (it == rows.end()) return;
  const int index = static_cast<int>(it - rows.begin());
  if (index / kRowsPerPage != m_page) {  // the list follows the file that plays
    m_page = index / kRowsPerPage;
    return SendView(out);
  }
  out.push_back(media::Item(index % kRowsPerPage + 1, NumberOf(e), e->ItemType(), true, e->name));
}

void MediaBrowser::Begin(Frames& out) {
  const MediaEntry* e = Current();
  if (!e) return;
  const MediaKind kind = e->Kind();
  // A picture has no running time, so the player is stopped and only m_video tells that something
  // is on show.
  if (kind == MediaKind::kPicture) {
    m_play.Stop();
    m_video = media::kPicture;
    out.push_back(media::PlayState(m_play.State()));
    out.push_back(media::VideoState(m_video));
    return out.push_back(Position());
  }
  // Must come before the frames below: they read the player's state and length, and the list marks
  // a playing row only while the player is not stopped.
  m_play.Start(e->length);
  if (kind == MediaKind::kVideo) {
    m_video = media::kFileVideo;
    out.push_back(media::PlayState(m_play.State()));
    out.push_back(media::VideoState(m_video));
  } else {
    // Set before SendState, which leaves out the song's state while m_video still names a video or
    // a picture.
    m_video = media::kNoVideo;
    ShowPlaying(out);
    out.push_back(media::Text(255, ""));
    if (!e->Tag("artist").empty()) out.push_back(media::Text(2, e->Tag("artist")));
    if (!e->Tag("album").empty()) out.push_back(media::Text(3, e->Tag("album")));
    SendState(out);
  }
  out.push_back(Position());
  out.push_back(media::Elapsed(0));
}

// Without a following file, a video or a picture gives way to the list, while a song just stops.
// m_index stays on the last file, so the play key can start that file again.
void MediaBrowser::Step(bool forward, bool byListener, Frames& out) {
  if (!Current()) return;
  if (const auto next = m_play.Following(m_index, static_cast<int>(m_queue.size()), forward, byListener)) {
    m_index = *next;
    return Begin(out);
  }
  if (m_video != media::kNoVideo) return BackToList(out);
  m_play.Stop();
  SendState(out);
}

// The video screen goes and the list comes back (the media-list menu with nothing playing).
void MediaBrowser::BackToList(Frames& out) {
  m_play.Stop();
  m_video = media::kNoVideo;
  out.push_back(media::PlayState(m_play.State()));
  out.push_back(media::VideoState(media::kNoVideo));
  out.push_back(media::Menu(false));
}

// The first byte names the key's source and is not looked at here. A key that lacks its values
// matches no branch and is ignored.
void MediaBrowser::OnKey(const Bytes& data, Frames& out) {
  if (data.size() < 2) return;
  const uint8_t key = data[1];
  const auto rows = Rows();
  if (key == kPageUp || key == kPageDown) {
    ShowPage(m_page + (key == kPageDown ? 1 : -1), out);
  } else if (key >= kMusicTab && key <= kFileTab) {
    // '2', '3' and '4' become categories 1, 2 and 3 (music, pictures, video); '5' is the folder
    // view, category 0.
    ShowCategory(key == kFileTab ? kFiles : key - kMusicTab + 1, out);
  } else if (key == kRow && data.size() >= 3) {
    // Rows count from 0 here, though Item numbers them from 1: row byte 2 on page 1 is index 8. A
    // row byte of 6 or more would reach into the next page and is refused.
    const size_t index = static_cast<size_t>(m_page * kRowsPerPage + data[2]);
    if (data[2] >= kRowsPerPage || index >= rows.size()) return;
    if (rows[index])
      Open(rows[index], out);
    else
      GoUp(out);
  } else if (key == kNumber && data.size() >= 4) {
    // The number is the one NumberOf gives out: from 1, without the way-up row, high byte first,
    // so bytes 1 and 2 mean entry 258.
    const auto entries = Entries();
    const int n = data[2] << 8 | data[3];
    if (n >= 1 && n <= static_cast<int>(entries.size())) Open(entries[n - 1], out);
  } else if (key == kInfo) {
    SendView(out);
    SendPlayInfo(out);
  } else if (key == kStop) {
    // A video closes to the list. A picture stays up, as m_video is left alone and only the play
    // state is sent.
    if (m_video == media::kFileVideo) return BackToList(out);
    m_play.Stop();
    SendState(out);
  } else if (key == kPlayPause) {
    if (!m_play.Stopped()) {
      m_play.Toggle();
      return SendState(out);
    }
    if (!Current()) {  // nothing chosen yet: the first song of the list
      const auto entries = Entries();
      const auto song =
          std::find_if(entries.begin(), entries.end(), [](auto e) { return e->Kind() == MediaKind::kAudio; });
      if (song != entries.end()) Open(*song, out);
      return;
    }
    // Stopped with a file still chosen: it starts again from its beginning.
    Begin(out);
  } else if (key == kPrevious || key == kNext) {
    // Back from a few seconds in starts the track again.
    if (key == kPrevious && m_play.Elapsed() > 3) {
      m_play.Seek(0);
      return out.push_back(media::Elapsed(0));
    }
    Step(key == kNext, true, out);
  } else if ((key == kRewind || key == kForward) && m_video != media::kPicture) {
    m_play.Wind(key == kForward);
    out.push_back(media::PlayState(m_play.State()));
  } else if (key == kRepeat || key == kRandom) {
    if (key == kRepeat)
      m_play.CycleRepeat(m_category == kFiles);
    else
      m_play.ToggleRandom();
    out.push_back(media::RepeatRandom(m_play.RepeatMode(), m_play.Random()));
  } else if (key == kSeek && data.size() >= 5 && !m_play.Stopped()) {
    // Hours, minutes and seconds: 0, 2, 5 seeks to 125 s. The answer carries the player's own
    // position afterwards, not the one asked for.
    m_play.Seek(data[2] * 3600 + data[3] * 60 + data[4]);
    out.push_back(media::Elapsed(m_play.Elapsed()));
  }
}

void MediaBrowser::OnTouch(const Bytes& data, Frames& out) {
  if (m_video == media::kNoVideo || data.size() < 5 || data[4] != 0) return;
  const int x = data[0] << 8 | data[1];
  // The screen is taken as 800 wide: x up to 265 steps back, 266 to 532 returns to the list, and
  // 533 onwards steps on.
  if (x < 800 / 3 || x >= 800 * 2 / 3)
    Step(x >= 800 * 2 / 3, true, out);
  else
    BackToList(out);
}

void MediaBrowser::OnDue(Frames& out) {
  switch (m_play.OnDue()) {
    case Playback::Tick::kNone: return;
    case Playback::Tick::kSecond: out.push_back(media::Elapsed(m_play.Elapsed())); return;
    case Playback::Tick::kBackAtStart:
      out.push_back(media::PlayState(m_play.State()));
      out.push_back(media::Elapsed(0));
      return;
    // Passed on as not the listener's doing, so that Following can tell a file's natural end from
    // a press of the next key.
    case Playback::Tick::kEnded: Step(true, false, out); return;
  }
}

std::string MediaBrowser::State() const {
  // Indexed by Playback::Repeat, so the order must follow that enum, as must the code table in
  // RepeatRandom.
  static const char* const kRepeats[] = {"off", "one", "folder", "all"};
  const MediaEntry* e = Current();
  return "category " + std::to_string(m_category) + " folder " + FolderText() + " page " + std::to_string(m_page) +
         " playing " + (e ? e->name : "-") + " state " + std::to_string(m_play.State()) + " elapsed " +
         std::to_string(m_play.Elapsed()) + "/" + std::to_string(m_play.Length()) + " repeat " +
         kRepeats[static_cast<int>(m_play.RepeatMode())] + " random " + std::to_string(m_play.Random()) + " video " +
         std::to_string(m_video);
}

}  // namespace mcusim
