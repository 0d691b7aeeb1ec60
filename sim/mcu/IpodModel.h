// An iPod on the MCU's iPod interface: its library (from a scenario file: top-level folders are
// playlists, every song a track with its artist, album, genre and composer), what plays, and the
// browse lists of the list page.
#pragma once

#include "ControlWords.h"
#include "McuContext.h"
#include "McuFrames.h"
#include "MediaTree.h"
#include "Playback.h"

#include <string>
#include <vector>

namespace mcusim {

class IpodModel {
public:
  explicit IpodModel(const McuContext& context) : m_context(context), m_play(context) {}

  // The iPod screen reports its mode: the play page (7) or the list page (8).
  void OnModeReported(int mode, Frames& out);
  // A key of the iPod source: {7, key, values...}.
  void OnKey(const Bytes& data, Frames& out);
  void Hold(bool held) { m_play.Hold(held); }

  int64_t NextDue() const { return m_play.NextDue(); }
  void OnDue(Frames& out);

  // ipod load FILE, ipod connect, ipod disconnect, ipod state
  bool OnControl(Control& c);

private:
  struct Track {
    std::string title, artist, album, genre, composer, playlist;
    int length = 0;
  };
  // Browse levels: the six categories, the values of one (artists, albums ...), tracks.
  enum class Level { kCategories, kValues, kTracks };

  void Collect(const MediaEntry& folder, const std::string& playlist);
  std::string Field(const Track& t, int category) const;
  std::vector<std::string> Values() const;
  std::vector<int> ListedTracks() const;
  std::vector<std::string> ListTexts() const;

  void SendList(Frames& out) const;
  void SendPlayInfo(Frames& out) const;
  void ShowPlayPage(Frames& out);
  void ShowListPage(Frames& out);
  void PlayFrom(std::vector<int> queue, int index, Frames& out);
  void Begin(Frames& out);
  void Step(bool forward, bool byListener, Frames& out);
  void OnRow(int row, Frames& out);
  uint8_t IpodState() const;
  Frame StateFrame() const;
  Frame RandomFrame() const;
  Frame RepeatFrame() const;
  Frame TimeFrame() const;

  const McuContext& m_context;
  bool m_connected = false;
  std::vector<Track> m_tracks;
  std::vector<int> m_queue;  // tracks in play order
  int m_index = -1;
  bool m_listPage = false;
  Level m_level = Level::kCategories;
  int m_category = 0;  // playlist, artist, album, genre, track, composer
  std::string m_value;
  int m_page = 0;
  Playback m_play;
};

}  // namespace mcusim
