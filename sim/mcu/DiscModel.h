// The disc loader: an audio CD of tracks, a DVD of chapters, or a data disc of files. Loading
// takes two seconds on the MCU's clock, after which the MCU switches to the disc and plays it.
#pragma once

#include "ControlWords.h"
#include "McuContext.h"
#include "MediaBrowser.h"
#include "Playback.h"

#include <string>
#include <vector>

namespace mcusim {

class DiscModel {
public:
  explicit DiscModel(const McuContext& context) : m_context(context), m_play(context), m_files(context) {}

  bool Present() const { return m_kind != Kind::kNone; }
  bool IsDvd() const { return m_kind == Kind::kVideo; }

  // The shell entered the disc mode: the CD screen for an audio CD, else the media list.
  void OnModeReported(Frames& out) const;
  // The shell shows the disc's screen (command 0x0B): what it shows.
  void OnDiscShown(Frames& out) const;
  // A key of the media source: {6, key, values...}.
  void OnKey(const Bytes& data, Frames& out);
  // A touch on the video screen: the DVD's left third goes a chapter back, the right third on,
  // the middle pauses and plays; a data disc's video and pictures as on USB.
  void OnTouch(const Bytes& data, Frames& out);
  void Hold(bool held);

  int64_t NextDue() const;
  void OnDue(Frames& out);

  // disc load N|dvd [N]|FILE, disc eject, disc track N, disc text artist|album TEXT, disc state
  bool OnControl(Control& c);

private:
  enum class Kind { kNone, kAudio, kVideo, kData };

  bool Load(Control& c);
  void Loaded(Frames& out);
  void PlayTrack(int track, Frames& out);
  void Step(bool forward, bool byListener, Frames& out);
  Frame TrackInfo() const;
  int TrackCount() const { return static_cast<int>(m_lengths.size()); }

  const McuContext& m_context;
  Kind m_kind = Kind::kNone;
  std::vector<int> m_lengths;  // of the tracks or chapters, in seconds
  int m_track = 0;             // 1-based, 0 none
  std::string m_artist, m_album;
  Playback m_play;
  MediaBrowser m_files;

  // A disc being loaded.
  Deadline m_loading;
  Kind m_loadingKind = Kind::kNone;
  std::vector<int> m_loadingLengths;
  MediaEntry m_loadingFiles;
};

}  // namespace mcusim
