// What the simulated vehicle MCU knows and how it answers: modes, status, the clock, power,
// backlight, reverse gear and the phone state itself; the tuner, disc, USB, SD, iPod, audio,
// video inputs and wheel keys in their own models, which this one routes to.
// It speaks only in frames (McuFrames.h); the pty, the control socket and the log are main.cpp's.
#pragma once

#include "AudioModel.h"
#include "ControlWords.h"
#include "DiscModel.h"
#include "FileMedium.h"
#include "IpodModel.h"
#include "McuContext.h"
#include "McuFrames.h"
#include "RadioModel.h"
#include "VideoModel.h"
#include "WheelModel.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace mcusim {

class McuModel {
public:
  // wallClock: the date and time the MCU's clock starts at.
  explicit McuModel(std::time_t wallClock = std::time(nullptr));
  McuModel(const McuModel&) = delete;
  McuModel& operator=(const McuModel&) = delete;

  // A frame from the shell; returns the frames to send back.
  Frames OnShellFrame(const Frame& frame);
  // A control command ("mode 2", "volume 25", ...); returns the frames to send and sets reply.
  Frames OnControl(const std::vector<std::string>& words, std::string* reply);
  // Runs the MCU's clock on to `now` (milliseconds from any fixed start); returns what it sent meanwhile.
  Frames AdvanceTo(int64_t now);
  // When the MCU next has something to do; kNever while nothing is due.
  int64_t NextDue() const;
  // What the MCU's video switch puts on the panel: "camera" while the reverse gear is in, else
  // "tv", "avin" or "dvd" while that source's screen is shown and its input carries a picture
  // (not under the audio page, nor with the backlight off), else "none".
  const char* VideoPath() const;
  // Whether the panel's backlight is on: not while the unit is off, nor while the backlight is
  // off, but for the reverse gear, whose camera lights the panel.
  bool PanelLit() const;
  // Whether the unit is powered (`ctl power`): powered on again, the board's loader shows the boot
  // picture before the shell's first frame.
  bool PoweredOn() const { return m_poweredOn; }

private:
  Frame Status() const;
  static Frame EnterMode(int mode);
  std::time_t Clock() const;
  void SetClock(const Bytes& data);
  void OnModeReported(int mode, Frames& out);
  void OnKey(const Bytes& data, Frames& out);
  void OnSystemKey(uint8_t key, Frames& out);
  MediaBrowser* FilesOfSource();
  bool OnCoreControl(Control& c);
  void OnWheelFunction(int function, Frames& out);
  // Follows the modes the MCU itself enters in what it sends.
  void Note(const Frames& sent);
  void SetSource(int mode);

  McuContext m_context;
  bool m_poweredOn = true;
  bool m_startAnswered = false;
  bool m_reverse = false;
  bool m_backlight = true;
  int m_phoneState = 0;
  std::time_t m_clockBase;
  int64_t m_clockSetAt = 0;

  AudioModel m_audio;
  VideoModel m_video;
  WheelModel m_wheel;
  RadioModel m_radio;
  DiscModel m_disc;
  FileMedium m_usb;
  FileMedium m_sd;
  IpodModel m_ipod;
};

}  // namespace mcusim
