// A USB stick or an SD card: taken in and out, its files loaded from a scenario file.
#pragma once

#include "ControlWords.h"
#include "McuContext.h"
#include "MediaBrowser.h"

#include <cstdint>
#include <string>

namespace mcusim {

class FileMedium {
public:
  // name: the control word ("usb", "sd"); device: its number in the media-state command; mode:
  // the mode of its source.
  FileMedium(const McuContext& context, const char* name, uint8_t device, int mode)
      : m_context(context), m_name(name), m_device(device), m_mode(mode), m_files(context) {}

  bool Present() const { return m_present; }
  int Mode() const { return m_mode; }
  MediaBrowser& Files() { return m_files; }
  const MediaBrowser& Files() const { return m_files; }

  // The shell entered the medium's mode: the MCU asks it to show the media list.
  void OnModeReported(Frames& out) const;

  // NAME load FILE, NAME insert, NAME remove, NAME state
  bool OnControl(Control& c);

private:
  const McuContext& m_context;
  std::string m_name;
  uint8_t m_device;
  int m_mode;
  bool m_present = false;
  MediaBrowser m_files;
};

// Taking a medium out while its source is shown sends the shell home.
void LeaveRemovedSource(const McuContext& context, int sourceMode, Frames& out);

}  // namespace mcusim
