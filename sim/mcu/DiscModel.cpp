/*
 * Simulates the disc drive: what is in it, what plays and which frames the shell gets for it. Load
 * only prepares a disc and arms a deadline; once OnDue finds that deadline reached, Loaded moves
 * the prepared data into place and, for a CD or DVD, starts the first track. CDs and DVDs share
 * one list of lengths played through m_play, whereas a data disc is handed to m_files, which is
 * why keys and touches branch on m_kind first.
 */
#include "DiscModel.h"

#include "FileMedium.h"
#include "McuWire.h"
#include "MediaFrames.h"

#include <algorithm>

namespace mcusim {
namespace {

constexpr int64_t kLoadingMs = 2000;
constexpr uint8_t kDiscLoading = 1;  // the loading screen's picture for a disc
constexpr int kDefaultChapters = 12, kMaxTracks = 99;
constexpr uint8_t kNumber = '6', kSeek = 0x3B, kInfo = 0x40;
constexpr uint8_t kStop = 10, kPlayPause = 11, kPrevious = 12, kNext = 13, kRewind = 14, kForward = 15, kRepeat = 16,
                  kRandom = 17;

// Tracks of three to five minutes, chapters of five to ten.
std::vector<int> Lengths(int count, int base, int spread, int stride) {
  std::vector<int> lengths;
  // The product is taken before the remainder, so lengths vary but repeat exactly on each load.
  // For a CD (180, 120, 37), track 1 lasts 180 + 37 = 217 seconds and track 4 lasts 180 + 148 %
  // 120 = 208.
  for (int k = 1; k <= count; ++k) lengths.push_back(base + stride * k % spread);
  return lengths;
}

}  // namespace

void DiscModel::OnModeReported(Frames& out) const {
  if (Present()) out.push_back(media::Menu(m_kind == Kind::kAudio));
}

Frame DiscModel::TrackInfo() const {
  // Tracks count from 1 but the list from 0. With track 0 there is no entry to read, so the length
  // is given as -1.
  const int length = m_track ? m_lengths[m_track - 1] : -1;
  return media::Position(m_track, m_track, 0, TrackCount(), length);
}

void DiscModel::OnDiscShown(Frames& out) const {
  switch (m_kind) {
    case Kind::kNone: return;
    case Kind::kData: m_files.SendView(out); return m_files.SendPlayInfo(out);
    case Kind::kVideo: out.push_back(media::VideoState(media::kDiscVideo)); break;
    case Kind::kAudio:
      out.push_back(media::Text(255, ""));
      if (!m_artist.empty()) out.push_back(media::Text(2, m_artist));
      if (!m_album.empty()) out.push_back(media::Text(3, m_album));
      break;
  }
  out.push_back(TrackInfo());
  out.push_back(media::PlayState(m_play.State()));
  out.push_back(media::RepeatRandom(m_play.RepeatMode(), m_play.Random()));
  if (!m_play.Stopped()) out.push_back(media::Elapsed(m_play.Elapsed()));
}

// The track must lie in 1..TrackCount(), since it indexes the list without a check; the callers
// test it beforehand.
void DiscModel::PlayTrack(int track, Frames& out) {
  m_track = track;
  m_play.Start(m_lengths[track - 1]);
  out.push_back(TrackInfo());
  out.push_back(media::PlayState(m_play.State()));
  out.push_back(media::Elapsed(0));
}

void DiscModel::Step(bool forward, bool byListener, Frames& out) {
  // Following works with indexes from 0, hence the shift both ways: on track 3 it is given 2, and
  // an answer of 3 plays track 4. No answer means there is nowhere to go, and playback stops.
  if (const auto next = m_play.Following(m_track - 1, TrackCount(), forward, byListener))
    return PlayTrack(*next + 1, out);
  m_play.Stop();
  out.push_back(media::PlayState(m_play.State()));
}

void DiscModel::OnKey(const Bytes& data, Frames& out) {
  if (m_kind == Kind::kData) return m_files.OnKey(data, out);
  if (m_kind == Kind::kNone || data.size() < 2) return;
  switch (data[1]) {
    case kNumber: {
      // The number comes high byte first. A frame too short to hold it yields 0, which the range
      // test below drops.
      const int track = data.size() >= 4 ? data[2] << 8 | data[3] : 0;
      if (track >= 1 && track <= TrackCount()) PlayTrack(track, out);
      return;
    }
    case kInfo: return OnDiscShown(out);
    case kStop: m_play.Stop(); return out.push_back(media::PlayState(m_play.State()));
    case kPlayPause:
      if (m_play.Stopped()) return PlayTrack(std::max(m_track, 1), out);
      m_play.Toggle();
      return out.push_back(media::PlayState(m_play.State()));
    case kPrevious:
    case kNext:
      if (m_play.Stopped()) return;
      if (data[1] == kPrevious && m_play.Elapsed() > 3) {  // back from a few seconds in: the same track again
        m_play.Seek(0);
        return out.push_back(media::Elapsed(0));
      }
      return Step(data[1] == kNext, true, out);
    case kRewind:
    case kForward: m_play.Wind(data[1] == kForward); return out.push_back(media::PlayState(m_play.State()));
    case kRepeat:
    case kRandom:
      if (data[1] == kRepeat)
        m_play.CycleRepeat(false);
      else
        m_play.ToggleRandom();
      return out.push_back(media::RepeatRandom(m_play.RepeatMode(), m_play.Random()));
    case kSeek:
      if (data.size() < 5 || m_play.Stopped()) return;
      // Hours, minutes and seconds: values 0, 2, 5 seek to second 125.
      m_play.Seek(data[2] * 3600 + data[3] * 60 + data[4]);
      return out.push_back(media::Elapsed(m_play.Elapsed()));
    default: return;
  }
}

void DiscModel::OnTouch(const Bytes& data, Frames& out) {
  if (m_kind == Kind::kData) return m_files.OnTouch(data, out);
  if (m_kind != Kind::kVideo || data.size() < 5 || data[4] != 0) return;
  const int x = data[0] << 8 | data[1];
  // Integer division puts the borders at 266 and 533: x up to 265 is previous, 266..532 play or
  // pause, 533 and above next. The touch is then replayed as a key frame, so it follows the same
  // rules as a real key.
  const uint8_t key = x < 800 / 3 ? kPrevious : x >= 800 * 2 / 3 ? kNext : kPlayPause;
  OnKey({6, key}, out);
}

void DiscModel::Hold(bool held) {
  m_play.Hold(held);
  m_files.Hold(held);
}

int64_t DiscModel::NextDue() const { return std::min({m_loading.When(), m_play.NextDue(), m_files.NextDue()}); }

void DiscModel::OnDue(Frames& out) {
  // The load is finished first, so the frames that announce the disc precede those of the browser
  // and of playback.
  if (m_loading.Due(m_context.now)) Loaded(out);
  m_files.OnDue(out);
  switch (m_play.OnDue()) {
    case Playback::Tick::kNone: return;
    case Playback::Tick::kSecond: return out.push_back(media::Elapsed(m_play.Elapsed()));
    case Playback::Tick::kBackAtStart:
      out.push_back(media::PlayState(m_play.State()));
      return out.push_back(media::Elapsed(0));
    case Playback::Tick::kEnded: return Step(true, false, out);
  }
}

// The disc is read: the MCU tells the shell, switches to the disc and plays it.
void DiscModel::Loaded(Frames& out) {
  // Disarmed here because an armed deadline is what Load and "disc state" take as a disc still
  // loading.
  m_loading.Clear();
  m_kind = m_loadingKind;
  m_lengths = std::move(m_loadingLengths);
  m_track = 0;
  m_artist.clear();
  m_album.clear();
  if (m_kind == Kind::kData) m_files.SetFiles(std::move(m_loadingFiles));
  out.push_back(media::Loading(false, 0));
  out.push_back(media::MediaState(true, device::kDisc));
  out.push_back(Frame{mcu::kMode, {mode::kDisc}});
  // A data disc has no list of lengths, so m_lengths[0] must not be read for it; its track stays
  // 0.
  if (m_kind != Kind::kData) {
    m_track = 1;
    m_play.Start(m_lengths[0]);
  }
}

bool DiscModel::Load(Control& c) {
  if (Present() || m_loading.Armed()) return c.Fail("a disc is in: disc eject first");
  m_loadingLengths.clear();
  if (const auto tracks = c.Int(2, 1, kMaxTracks)) {
    m_loadingKind = Kind::kAudio;
    // A number is tried before a file name. One outside 1..99, such as 120, is refused by the next
    // branch and not looked up as a file.
    m_loadingLengths = Lengths(*tracks, 180, 120, 37);
  } else if (ParseInt(c[2], 0, 1 << 30)) {
    return c.Fail("an audio CD has 1..99 tracks");
  } else if (c.Is(2, "dvd")) {
    const auto chapters = c.Count() > 3 ? c.Int(3, 1, kMaxTracks) : kDefaultChapters;
    if (!chapters) return c.Fail("disc load dvd takes 1..99 chapters");
    m_loadingKind = Kind::kVideo;
    m_loadingLengths = Lengths(*chapters, 300, 300, 53);
  } else {
    std::string error;
    if (c.Count() < 3) return c.Fail("disc load takes 1..99 tracks, dvd [CHAPTERS] or a scenario file");
    // Joining the remaining words lets a file name contain single blanks. A failed read returns
    // before the deadline is armed, so the drive stays empty.
    if (!LoadMediaTree(c.From(2), &m_loadingFiles, &error)) return c.Fail(error);
    m_loadingKind = Kind::kData;
  }
  c.out.push_back(media::Loading(true, kDiscLoading));
  m_loading.At(m_context.now + kLoadingMs);
  return true;
}

bool DiscModel::OnControl(Control& c) {
  if (!c.Is(0, "disc")) return false;
  if (c.Is(1, "load")) return Load(c);
  if (c.Is(1, "eject")) {
    if (!Present() && !m_loading.Armed()) return c.Fail("there is no disc");
    // Ejecting also cancels a load still under way, so the prepared disc never appears.
    m_loading.Clear();
    m_kind = Kind::kNone;
    m_track = 0;
    m_play.Stop();
    m_files.SetFiles(MediaEntry{});
    c.out.push_back(media::MediaState(false, device::kDisc));
    LeaveRemovedSource(m_context, mode::kDisc, c.out);
  } else if (c.Is(1, "track")) {
    // On a data disc the number travels as the two bytes of a key frame, hence the limit 65535.
    // Otherwise the limit is the track count, kept at 1 or more, and Present() below turns the
    // command down when the drive is empty.
    const auto n = c.Int(2, 1, m_kind == Kind::kData ? 65535 : std::max(TrackCount(), 1));
    if (n && m_kind == Kind::kData) {
      m_files.OnKey({6, kNumber, Hi(*n), Lo(*n)}, c.out);
    } else if (n && Present()) {
      PlayTrack(*n, c.out);
    } else {
      return c.Fail("disc track takes a track of the disc");
    }
  } else if (c.Is(1, "text") && (c.Is(2, "artist") || c.Is(2, "album"))) {
    (c.Is(2, "artist") ? m_artist : m_album) = c.From(3);
    c.out.push_back(media::Text(c.Is(2, "artist") ? 2 : 3, c.From(3)));
  } else if (c.Is(1, "state")) {
    // Indexed by the value of Kind, so the names must stay in the order of that enum.
    static const char* const kKinds[] = {"none", "cd", "dvd", "files"};
    c.reply = std::string("ok disc ") + (m_loading.Armed() ? "loading" : kKinds[static_cast<int>(m_kind)]);
    if (m_kind == Kind::kData)
      c.reply += " " + m_files.State();
    else if (Present())
      c.reply += " tracks " + std::to_string(TrackCount()) + " track " + std::to_string(m_track) + " state " +
                 std::to_string(m_play.State()) + " elapsed " + std::to_string(m_play.Elapsed()) + "/" +
                 std::to_string(m_play.Length());
  } else {
    return c.Fail("disc takes load, eject, track, text artist|album TEXT or state");
  }
  return true;
}

}  // namespace mcusim
