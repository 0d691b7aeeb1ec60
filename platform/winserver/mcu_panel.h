// What the MCU does to the panel, as the MCU simulator tells it in files of the device's dev/
// folder (docs/devices.md): its video switch (`video`, one word naming the source it puts on the
// panel), the panel's backlight (`backlight`, on or off) and the unit's power (`power`, on or
// off). The folder is watched with inotify so that the server's loop wakes when one changes and a
// screen that stands still costs nothing. No file, or a word it does not know, is no video, a lit
// panel and a powered unit: the panel as it is without an MCU.
#pragma once

#include "video_picture.h"

#include <filesystem>
#include <string>

namespace winserver {

class McuPanel {
public:
  McuPanel();
  ~McuPanel();
  McuPanel(const McuPanel&) = delete;
  McuPanel& operator=(const McuPanel&) = delete;

  // Readable when the folder changed; -1 when it cannot be watched.
  int Fd() const { return m_fd; }
  // Takes what the descriptor has; whether the video, the light or the power changed.
  bool Update();
  VideoSource Video() const { return m_video; }
  bool Lit() const { return m_lit; }
  bool Powered() const { return m_powered; }

private:
  VideoSource ReadVideo() const;
  bool ReadLit() const;
  bool ReadPowered() const;
  std::string ReadWord(const char* name) const;

  std::filesystem::path m_folder;
  int m_fd = -1;
  VideoSource m_video = VideoSource::kNone;
  bool m_lit = true;
  bool m_powered = true;
};

}  // namespace winserver
