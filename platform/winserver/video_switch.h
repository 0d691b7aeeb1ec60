// The MCU's video switch as the MCU simulator tells it: one word in the device's dev/video
// (docs/devices.md), watched with inotify so that the server's loop wakes when it changes and a
// screen that stands still costs nothing. No file, or a word it does not know, is no video.
#pragma once

#include <filesystem>

#include "video_picture.h"

namespace winserver {

class VideoSwitch {
public:
  VideoSwitch();
  ~VideoSwitch();
  VideoSwitch(const VideoSwitch&) = delete;
  VideoSwitch& operator=(const VideoSwitch&) = delete;

  // Readable when the folder changed; -1 when it cannot be watched.
  int Fd() const { return m_fd; }
  // Takes what the descriptor has; whether the source changed.
  bool Update();
  VideoSource Source() const { return m_source; }

private:
  VideoSource Read() const;

  std::filesystem::path m_file;
  int m_fd = -1;
  VideoSource m_source = VideoSource::kNone;
};

}  // namespace winserver
