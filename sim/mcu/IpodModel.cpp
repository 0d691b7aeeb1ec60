/*
 * Turns keys, control words and clock ticks into the frames of the iPod screen. Loading flattens a
 * media tree into a track list; browsing filters that list by category and value, and picking a
 * song makes the listed tracks the play queue. The queue holds indexes into the track list, and
 * m_index is a position in the queue, or -1 for nothing picked, so the three must change together.
 * The Playback member supplies the position that follows and the elapsed time, which are reported
 * from here.
 */
#include "IpodModel.h"

#include "McuWire.h"
#include "MediaFrames.h"

#include <algorithm>

namespace mcusim {
namespace {

constexpr int kRowsPerPage = 6;
constexpr int kTrackCategory = 4;
// Keys of the iPod source; 27 (the number pad opens) and the pad's digits 16..25 need no answer.
constexpr uint8_t kPrevious = 1, kNext = 2, kStop = 3, kPlayPause = 4, kRepeat = 6, kRandom = 7, kFirstRow = 8,
                  kPageUp = 14, kPageDown = 15, kList = 26, kForward = 28, kRewind = 29, kNumber = 0x20;
// The screen's sub-codes.
constexpr uint8_t kPlayPage = 0, kState = 1, kCounter = 2, kTitle = 3, kArtist = 4, kAlbum = 5, kRandomState = 6,
                  kRepeatState = 7, kTime = 8, kListPage = 16, kListItem = 19, kPages = 20, kBrowsing = 33;
// These go in the row byte of a list item, where real rows run from 0 to 5, so neither can be
// taken for a row.
constexpr uint8_t kCategoryList = 255, kNoSong = 254;

Frame Ipod(Bytes data) { return Frame{mcu::kIpod, std::move(data)}; }

Frame Text(uint8_t sub, const std::string& text) {
  Bytes d{sub};
  PutText(d, text, sub == kAlbum ? 59 : 99);
  return Ipod(d);
}

// Cuts at the last dot: "a.b.mp3" gives "a.b". A name whose only dot comes first, such as ".mp3",
// is kept whole rather than becoming empty.
std::string Title(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

// The first folder below the root names the playlist and deeper folders inherit it: a song in A/B
// gets playlist "A". Songs directly in the root get an empty one, so they do not show up among the
// playlist values.
void IpodModel::Collect(const MediaEntry& folder, const std::string& playlist) {
  for (const MediaEntry& e : folder.children) {
    if (e.folder)
      Collect(e, playlist.empty() ? e.name : playlist);
    else if (e.Kind() == MediaKind::kAudio)
      m_tracks.push_back(
          {Title(e.name), e.Tag("artist"), e.Tag("album"), e.Tag("genre"), e.Tag("composer"), playlist, e.length});
  }
}

std::string IpodModel::Field(const Track& t, int category) const {
  switch (category) {
    case 0: return t.playlist;
    case 1: return t.artist;
    case 2: return t.album;
    case 3: return t.genre;
    case 5: return t.composer;
    default: return t.title;
  }
}

// The distinct values of the category, as they first appear; songs without one are left out.
std::vector<std::string> IpodModel::Values() const {
  std::vector<std::string> values;
  for (const Track& t : m_tracks) {
    const std::string v = Field(t, m_category);
    if (!v.empty() && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  return values;
}

// Returns indexes into m_tracks rather than copies, so the result can serve directly as a play
// queue. The track category lists the whole library and ignores m_value, which may still hold an
// earlier choice.
std::vector<int> IpodModel::ListedTracks() const {
  std::vector<int> tracks;
  for (int i = 0; i < static_cast<int>(m_tracks.size()); ++i)
    if (m_category == kTrackCategory || Field(m_tracks[i], m_category) == m_value) tracks.push_back(i);
  return tracks;
}

// The order here must match what OnRow looks up, Values() or ListedTracks(), because a pressed row
// is turned back into an entry by its position alone.
std::vector<std::string> IpodModel::ListTexts() const {
  if (m_level == Level::kValues) return Values();
  std::vector<std::string> titles;
  for (int i : ListedTracks()) titles.push_back(m_tracks[i].title);
  return titles;
}

// Sends one item per row of the current page, then the page number and page count. The category
// level and an empty list each send a single marker item and page 1 of 1.
void IpodModel::SendList(Frames& out) const {
  const auto pages = [&out](int page, int count) {
    Bytes d{kPages};
    PutWord(d, page);
    PutWord(d, count);
    out.push_back(Ipod(d));
  };
  if (m_level == Level::kCategories) {
    out.push_back(Ipod({kListItem, kCategoryList, 0, 0}));
    return pages(1, 1);
  }
  const auto texts = ListTexts();
  if (texts.empty()) {
    out.push_back(Ipod({kListItem, kNoSong, 0, 0}));
    return pages(1, 1);
  }
  const int first = m_page * kRowsPerPage;
  for (int i = first; i < std::min(first + kRowsPerPage, static_cast<int>(texts.size())); ++i) {
    Bytes d{kListItem, static_cast<uint8_t>(i - first), 0};
    PutText(d, texts[i], 99);
    out.push_back(Ipod(d));
  }
  // m_page counts from 0 but is sent counting from 1. With 13 texts and m_page 2, the loop sends
  // text 12 as row 0, and this reports page 3 of (13 + 5) / 6 = 3.
  pages(m_page + 1, (static_cast<int>(texts.size()) + kRowsPerPage - 1) / kRowsPerPage);
}

uint8_t IpodModel::IpodState() const {
  if (m_play.Stopped()) return 4;
  if (m_play.Paused()) return 1;
  // Takes in kForward and every enumerator after it, so this test depends on the order of
  // Playback's states. Stopped and paused are ruled out first.
  if (m_play.State() >= Playback::kForward) return 2;
  return m_play.Winding() ? 3 : 0;
}

Frame IpodModel::StateFrame() const { return Ipod({kState, IpodState()}); }
Frame IpodModel::RandomFrame() const { return Ipod({kRandomState, static_cast<uint8_t>(m_play.Random())}); }

Frame IpodModel::RepeatFrame() const {
  const Playback::Repeat r = m_play.RepeatMode();
  const uint8_t code = r == Playback::Repeat::kOne ? 1 : r == Playback::Repeat::kAll ? 2 : 0;
  return Ipod({kRepeatState, code});
}

Frame IpodModel::TimeFrame() const {
  Bytes d{kTime};
  // The cast comes before the multiplication, so the product is formed in 32 unsigned bits. A
  // length of 200 goes out as 200000.
  PutDword(d, static_cast<uint32_t>(m_play.Elapsed()) * 1000);
  PutDword(d, static_cast<uint32_t>(m_play.Length()) * 1000);
  return Ipod(d);
}

void IpodModel::SendPlayInfo(Frames& out) const {
  // With nothing picked, the position is sent as 0 and the texts are empty; otherwise m_index 0 is
  // sent as 1.
  const Track* t = m_index >= 0 ? &m_tracks[m_queue[m_index]] : nullptr;
  out.push_back(StateFrame());
  Bytes counter{kCounter};
  PutDword(counter, static_cast<uint32_t>(m_index + 1));
  PutDword(counter, static_cast<uint32_t>(m_queue.size()));
  out.push_back(Ipod(counter));
  out.push_back(Text(kTitle, t ? t->title : ""));
  out.push_back(Text(kArtist, t ? t->artist : ""));
  out.push_back(Text(kAlbum, t ? t->album : ""));
  out.push_back(RandomFrame());
  out.push_back(RepeatFrame());
  out.push_back(TimeFrame());
}

void IpodModel::ShowPlayPage(Frames& out) {
  m_listPage = false;
  out.push_back(Ipod({kPlayPage}));
  SendPlayInfo(out);
}

void IpodModel::ShowListPage(Frames& out) {
  m_listPage = true;
  out.push_back(Ipod({kListPage}));
  out.push_back(Ipod({kBrowsing, 1}));
  SendList(out);
}

void IpodModel::OnModeReported(int mode, Frames& out) {
  if (!m_connected) return;
  if (mode == mode::kIpodList)
    ShowListPage(out);
  else
    ShowPlayPage(out);
}

// Starts the track at m_index, which must be a valid queue position. Unlike PlayFrom it leaves the
// page alone, so a track change while the list is open does not close the list.
void IpodModel::Begin(Frames& out) {
  m_play.Start(m_tracks[m_queue[m_index]].length);
  SendPlayInfo(out);
}

void IpodModel::PlayFrom(std::vector<int> queue, int index, Frames& out) {
  m_queue = std::move(queue);
  m_index = index;
  m_play.Start(m_tracks[m_queue[m_index]].length);
  ShowPlayPage(out);
}

// byListener is true for a key press and false when a track ran out, which lets Playback choose
// differently for the two. If no position follows, playback stops but m_index stays, so the play
// key can start the same track again.
void IpodModel::Step(bool forward, bool byListener, Frames& out) {
  if (m_index < 0) return;
  if (const auto next = m_play.Following(m_index, static_cast<int>(m_queue.size()), forward, byListener)) {
    m_index = *next;
    return Begin(out);
  }
  m_play.Stop();
  out.push_back(StateFrame());
}

void IpodModel::OnRow(int row, Frames& out) {
  // The row counts within the page: row 2 on page 1 is entry 1 * 6 + 2 = 8.
  const int index = m_page * kRowsPerPage + row;
  if (m_level == Level::kCategories) {
    // The row number is itself the category number that Field understands. Row 4, the tracks, has
    // no values to choose from and goes straight to the song level.
    m_category = row;
    m_level = row == kTrackCategory ? Level::kTracks : Level::kValues;
  } else if (m_level == Level::kValues) {
    const auto values = Values();
    if (index >= static_cast<int>(values.size())) return;
    m_value = values[index];
    m_level = Level::kTracks;
  } else {
    // The tracks as listed become the queue, so next and previous stay within the chosen artist or
    // album. A row past the end does nothing.
    auto tracks = ListedTracks();
    if (index < static_cast<int>(tracks.size())) PlayFrom(std::move(tracks), index, out);
    return;
  }
  m_page = 0;
  SendList(out);
}

void IpodModel::OnKey(const Bytes& data, Frames& out) {
  if (!m_connected || data.size() < 2) return;
  const uint8_t key = data[1];
  if (key >= kFirstRow && key < kFirstRow + kRowsPerPage) {
    if (m_listPage) OnRow(key - kFirstRow, out);
  } else if (key == kList) {
    // The list key goes a level up on the list page; from the top it goes back to the play page.
    if (!m_listPage) return ShowListPage(out);
    if (m_level == Level::kCategories) return ShowPlayPage(out);
    // Songs reached through a value go back to the values; the full track list and the value lists
    // go back to the categories.
    m_level = m_level == Level::kTracks && m_category != kTrackCategory ? Level::kValues : Level::kCategories;
    m_page = 0;
    SendList(out);
  } else if ((key == kPageUp || key == kPageDown) && m_listPage && m_level != Level::kCategories) {
    // An empty list gives (0 + 5) / 6 = 0 pages, so the check below turns down both page keys.
    const int pages = (static_cast<int>(ListTexts().size()) + kRowsPerPage - 1) / kRowsPerPage;
    const int page = m_page + (key == kPageDown ? 1 : -1);
    if (page < 0 || page >= pages) return;
    m_page = page;
    SendList(out);
  } else if (key == kPlayPause) {
    if (!m_play.Stopped()) {
      m_play.Toggle();
      return out.push_back(StateFrame());
    }
    if (m_index < 0) {
      if (m_tracks.empty()) return;
      // The queue can be filled while nothing is picked, since the number key fills it even if the
      // number is then out of range. Without clearing, the tracks would be queued twice.
      m_queue.clear();
      for (int i = 0; i < static_cast<int>(m_tracks.size()); ++i) m_queue.push_back(i);
      m_index = 0;
    }
    Begin(out);
  } else if (key == kStop) {
    m_play.Stop();
    out.push_back(StateFrame());
    out.push_back(TimeFrame());
  } else if (key == kPrevious || key == kNext) {
    // More than 3 into the track, the previous key goes back to its start; at 3 or less it steps
    // to another track.
    if (key == kPrevious && m_play.Elapsed() > 3) {
      m_play.Seek(0);
      return out.push_back(TimeFrame());
    }
    Step(key == kNext, true, out);
  } else if (key == kRewind || key == kForward) {
    m_play.Wind(key == kForward);
    out.push_back(StateFrame());
  } else if (key == kRepeat || key == kRandom) {
    if (key == kRepeat)
      m_play.CycleRepeat(false);
    else
      m_play.ToggleRandom();
    out.push_back(key == kRepeat ? RepeatFrame() : RandomFrame());
  } else if (key == kNumber && data.size() >= 4) {
    // The number has its high byte first and counts from 1: bytes 1 and 4 give 260, which is queue
    // position 259. Zero and numbers past the queue are ignored.
    const int n = data[2] << 8 | data[3];
    if (m_queue.empty())
      for (int i = 0; i < static_cast<int>(m_tracks.size()); ++i) m_queue.push_back(i);
    // PlayFrom takes the queue by value, so passing m_queue hands over a copy and the member can
    // be replaced from it.
    if (n >= 1 && n <= static_cast<int>(m_queue.size())) PlayFrom(m_queue, n - 1, out);
  }
}

void IpodModel::OnDue(Frames& out) {
  switch (m_play.OnDue()) {
    case Playback::Tick::kNone: return;
    case Playback::Tick::kSecond: return out.push_back(TimeFrame());
    case Playback::Tick::kBackAtStart: out.push_back(StateFrame()); return out.push_back(TimeFrame());
    case Playback::Tick::kEnded: return Step(true, false, out);
  }
}

bool IpodModel::OnControl(Control& c) {
  if (!c.Is(0, "ipod")) return false;
  if (c.Is(1, "load")) {
    MediaEntry root;
    std::string error;
    if (c.Count() < 3) return c.Fail("ipod load takes a scenario file");
    if (!LoadMediaTree(c.From(2), &root, &error)) return c.Fail(error);
    // The old queue's indexes mean nothing in the new track list, so queue, position and browse
    // level are all reset along with it.
    m_tracks.clear();
    Collect(root, "");
    m_play.Stop();
    m_queue.clear();
    m_index = -1;
    m_level = Level::kCategories;
    m_page = 0;
  } else if (c.Is(1, "connect") || c.Is(1, "disconnect")) {
    const bool connect = c.Is(1, "connect");
    if (connect == m_connected) return c.Fail(connect ? "the iPod is connected already" : "no iPod is connected");
    m_connected = connect;
    // Playback stops on connecting and disconnecting alike, but tracks, queue and position are
    // kept, so the library need not be loaded again after a reconnect.
    m_play.Stop();
    m_listPage = false;
    c.out.push_back(media::MediaState(connect, device::kIpod));
    const bool shown = m_context.mode == mode::kIpodPlay || m_context.mode == mode::kIpodList;
    if (!connect && shown) c.out.push_back(Frame{mcu::kMode, {mode::kHome}});
  } else if (c.Is(1, "state")) {
    const Track* t = m_index >= 0 ? &m_tracks[m_queue[m_index]] : nullptr;
    c.reply = std::string("ok connected ") + (m_connected ? "1" : "0") + " tracks " + std::to_string(m_tracks.size()) +
              " playing " + (t ? t->title : "-") + " state " + std::to_string(IpodState()) + " elapsed " +
              std::to_string(m_play.Elapsed()) + "/" + std::to_string(m_play.Length()) + " page " +
              (m_listPage ? "list" : "play");
  } else {
    return c.Fail("ipod takes load FILE, connect, disconnect or state");
  }
  return true;
}

}  // namespace mcusim
