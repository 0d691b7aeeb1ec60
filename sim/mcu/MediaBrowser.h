// One medium's files as the media list shows them: the folder view or a category (music,
// pictures, video) paged in sixes, and the player behind it. The USB stick, the SD card and a
// data disc each have one.
#pragma once

#include "McuContext.h"
#include "McuFrames.h"
#include "MediaTree.h"
#include "Playback.h"

#include <string>
#include <vector>

namespace mcusim {

class MediaBrowser {
public:
  explicit MediaBrowser(const McuContext& context) : m_play(context) {}
  MediaBrowser(const MediaBrowser&) = delete;
  MediaBrowser& operator=(const MediaBrowser&) = delete;

  // A new medium: the view starts at its root, nothing plays.
  void SetFiles(MediaEntry root);
  // The medium is taken out: playing stops.
  void Clear();

  // The whole list page with its position and status, as the media list is shown.
  void SendView(Frames& out) const;
  // What plays, for a now-playing page that opens.
  void SendPlayInfo(Frames& out) const;
  // A key of the media source: {6, key, values...}.
  void OnKey(const Bytes& data, Frames& out);
  // A touch on the video screen while a video or a picture shows: the left third goes back a
  // file, the right third on, the middle back to the list; acted on at the release.
  void OnTouch(const Bytes& data, Frames& out);
  // Only the source that sounds plays on.
  void Hold(bool held) { m_play.Hold(held); }

  int64_t NextDue() const { return m_play.NextDue(); }
  void OnDue(Frames& out);

  std::string State() const;

private:
  enum Category { kFiles = 0, kMusic = 1, kPictures = 2, kVideos = 3 };

  std::vector<const MediaEntry*> Entries() const;
  // The rows of the view: the entries, after a way up (null) inside a folder.
  std::vector<const MediaEntry*> Rows() const;
  bool HasWayUp() const { return m_category == kFiles && m_path.size() > 1; }
  const MediaEntry* Current() const;
  int NumberOf(const MediaEntry* entry) const;
  std::string FolderText() const;
  uint8_t ListStatus(size_t rows) const;
  Frame Position() const;

  void ShowPage(int page, Frames& out);
  void ShowCategory(int category, Frames& out);
  void Open(const MediaEntry* entry, Frames& out);
  void GoUp(Frames& out);
  void Begin(Frames& out);
  void ShowPlaying(Frames& out);
  void Step(bool forward, bool byListener, Frames& out);
  void BackToList(Frames& out);
  void SendState(Frames& out) const;

  MediaEntry m_root;
  std::vector<const MediaEntry*> m_path;  // the folders of the file view, the root first
  int m_category = kFiles;
  int m_page = 0;
  std::vector<const MediaEntry*> m_queue;  // the files that play one after the other
  int m_index = -1;
  uint8_t m_video = 0;  // what the video screen shows (media::VideoState)
  Playback m_play;
};

}  // namespace mcusim
