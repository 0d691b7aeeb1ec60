/*
 * Routes shell frames, control words and the passing of time to the models of the single sources
 * and functions. The clock, the mode and the playing source live in one context, written here and
 * read by the models given a reference to it. Each entry point gathers its answer in a frame list
 * and runs Note over it, so a mode the MCU sends takes effect at once. Mode and source are
 * separate: the home screen changes the mode while the source plays on.
 */
#include "McuModel.h"

#include "McuWire.h"

#include <algorithm>
#include <map>

namespace mcusim {
namespace {

// The mode each launcher and system key asks for: the launcher keys with the modes of the
// icons they belong to in the device image's main skin (data/README.md); home is key 13.
// Keys not listed leave the mode as it is.
const std::map<uint8_t, int> kSystemKeyModes = {
    {13, 1},  {3, 6},   {7, 7},   {2, 2},   {5, 5},   {4, 4},   {1, 11},  {8, 16},    {12, 31}, {24, 24},
    {27, 27}, {28, 32}, {21, 34}, {20, 35}, {22, 28}, {25, 25}, {26, 26}, {0x26, 40}, {10, 36},
};
constexpr uint8_t kMuteKey = 0x20, kAudioPageKey = 0x22;

// The modes the shell has something for (a screen, a program, a source); any other would leave
// it on a mode nothing shows.
constexpr int kShellModes[] = {1,  2,  4,  5,  6,  7,  8,  11, 16, 18, 24, 25, 26,
                               27, 28, 31, 32, 34, 35, 36, 37, 40, 41, 42, 43};

bool ShellHasMode(int mode) {
  return std::find(std::begin(kShellModes), std::end(kShellModes), mode) != std::end(kShellModes);
}

}  // namespace

McuModel::McuModel(std::time_t wallClock)
    : m_clockBase(wallClock),
      m_radio(m_context),
      m_disc(m_context),
      m_usb(m_context, "usb", device::kUsb, mode::kUsb),
      m_sd(m_context, "sd", device::kSd, mode::kSd),
      m_ipod(m_context) {}

Frame McuModel::EnterMode(int mode) { return Frame{mcu::kMode, {static_cast<uint8_t>(mode)}}; }

// The wall clock is the last time set plus the milliseconds run since then. Set at 5000 with now
// at 12500, it stands 7 seconds after the base.
std::time_t McuModel::Clock() const { return m_clockBase + (m_context.now - m_clockSetAt) / 1000; }

// The shell's time (commands 0x04 and 0x07): year high, year low, month, day, hour, minute, second.
void McuModel::SetClock(const Bytes& d) {
  // A short or out-of-range time is dropped whole and the old clock runs on.
  if (d.size() < 7 || d[2] < 1 || d[2] > 12 || d[3] < 1 || d[3] > 31 || d[4] > 23 || d[5] > 59 || d[6] > 59) return;
  std::tm local{};
  // The year comes high byte first: 0x07 and 0xE8 make 2024, stored as 124 because tm counts from
  // 1900. Months go from 1..12 to 0..11.
  local.tm_year = (d[0] << 8 | d[1]) - 1900;
  local.tm_mon = d[2] - 1;
  local.tm_mday = d[3];
  local.tm_hour = d[4];
  local.tm_min = d[5];
  local.tm_sec = d[6];
  // A negative value lets mktime work out whether daylight saving time applies.
  local.tm_isdst = -1;
  const std::time_t set = std::mktime(&local);
  if (set == -1) return;
  m_clockBase = set;
  // Must be stored together with the base, as Clock adds the time elapsed since this moment.
  m_clockSetAt = m_context.now;
}

Frame McuModel::Status() const {
  const std::time_t now = Clock();
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  // Bytes not assigned below stay 0, and the length is fixed at 27.
  Bytes d(27, 0);
  d[0] = 1;
  d[1] = Hi(year);
  d[2] = Lo(year);
  d[3] = static_cast<uint8_t>(local.tm_mon + 1);
  d[4] = static_cast<uint8_t>(local.tm_mday);
  d[5] = static_cast<uint8_t>(local.tm_hour);
  d[6] = static_cast<uint8_t>(local.tm_min);
  d[7] = static_cast<uint8_t>(local.tm_sec);
  d[9] = static_cast<uint8_t>(m_audio.Volume());
  d[11] = m_audio.KeyBeep();
  d[12] = 1, d[13] = 2, d[14] = 0, d[15] = 7;  // MCU version
  d[16] = 2, d[17] = 1, d[18] = 0, d[19] = 3;  // disc loader version
  d[21] = m_audio.Loudness();
  d[22] = 4;                   // iPod interface version
  d[25] = 0x10, d[26] = 0x01;  // TFT version, low byte first
  return Frame{mcu::kStatus, d};
}

// Maps a mode to the source it belongs to, so CD counts as disc and the iPod list as iPod play.
// Disc, USB, SD and iPod are then told whether to hold, and at most one of them is not held:
// choosing the radio holds all four.
void McuModel::SetSource(int mode) {
  switch (mode) {
    case mode::kCd: mode = mode::kDisc; break;
    case mode::kIpodList: mode = mode::kIpodPlay; break;
    case mode::kRadio:
    case mode::kAvIn:
    case mode::kDisc:
    case mode::kIpodPlay:
    case mode::kUsb:
    case mode::kSd:
    case mode::kTv:
    case 24: break;   // 24: music over Bluetooth
    default: return;  // the source plays on behind the other modes
  }
  m_context.source = mode;
  m_disc.Hold(mode != mode::kDisc);
  m_usb.Files().Hold(mode != mode::kUsb);
  m_sd.Files().Hold(mode != mode::kSd);
  m_ipod.Hold(mode != mode::kIpodPlay);
}

// Follows the frames the MCU sends and moves the context to the mode they bring up, without
// waiting for the shell to report it. If several frames name a mode, the last one stands.
void McuModel::Note(const Frames& sent) {
  for (const Frame& f : sent) {
    int mode = 0;
    if (f.cmd == mcu::kMode && !f.data.empty())
      mode = f.data[0];
    else if (f.cmd == mcu::kMedia && f.data.size() >= 2 && f.data[0] == 0 && f.data[1] <= 1)
      mode = f.data[1] ? mode::kCd : mode::kMediaList;
    if (!mode) continue;
    m_context.mode = mode;
    SetSource(mode);
  }
}

// Gives null when the source is neither USB nor SD or its medium is out; callers then try the
// disc.
MediaBrowser* McuModel::FilesOfSource() {
  if (m_context.source == mode::kUsb && m_usb.Present()) return &m_usb.Files();
  if (m_context.source == mode::kSd && m_sd.Present()) return &m_sd.Files();
  return nullptr;
}

void McuModel::OnModeReported(int mode, Frames& out) {
  // The context is updated before any model is called, because the models read mode and source
  // from it while they build their answers.
  m_context.mode = mode;
  SetSource(mode);
  m_audio.OnModeEntered(mode);
  switch (mode) {
    case mode::kRadio: return m_radio.OnScreenShown(out);
    case mode::kAvIn:
    case mode::kTv: return m_video.OnModeEntered(mode, out);
    case mode::kDisc: return m_disc.OnModeReported(out);
    case mode::kUsb: return m_usb.OnModeReported(out);
    case mode::kSd: return m_sd.OnModeReported(out);
    case mode::kIpodPlay:
    case mode::kIpodList: return m_ipod.OnModeReported(mode, out);
    case mode::kSettings: return out.push_back(m_audio.SettingsBlock());
    case mode::kWheel: return m_wheel.OnScreenShown(out);
    default: return;
  }
}

Frames McuModel::OnShellFrame(const Frame& frame) {
  Frames out;
  // While the power is off, shell frames are neither answered nor allowed to change any state.
  if (!m_poweredOn) return out;
  const Bytes& d = frame.data;
  switch (frame.cmd) {
    case shell::kStart:  // the status, then the current mode once after power-up
      out = {Status(), m_audio.SettingsBlock()};
      // The mode is sent on the first start frame only, so repeated polling does not pull the
      // shell back to it. Switching the power on through the control words arms this again.
      if (!m_startAnswered) out.push_back(EnterMode(m_context.mode));
      m_startAnswered = true;
      break;
    case shell::kPhone:  // phone state, echoed; a number (a blank, then its digits) is no state
      if (!d.empty() && d[0] == 0x20) break;
      if (!d.empty()) m_phoneState = d[0];
      out.push_back(Frame{mcu::kPhoneEcho, {static_cast<uint8_t>(m_phoneState)}});
      break;
    // The power-off frame is read as a time too; SetClock ignores it if it has fewer than seven
    // bytes.
    case shell::kPowerOff:
    case shell::kTime: SetClock(d); break;
    case shell::kBeep:  // a tap on the black screen wakes the backlight
      if (!m_backlight) {
        m_backlight = true;
        out.push_back(Frame{mcu::kBacklight, {1}});
      }
      break;
    case shell::kAudioExit: m_audio.OnAudioPageLeft(); break;
    case shell::kDisc:
      if (MediaBrowser* files = FilesOfSource()) {
        files->SendView(out);
        files->SendPlayInfo(out);
      } else if (m_context.source == mode::kDisc) {
        m_disc.OnDiscShown(out);
      }
      break;
    case shell::kTouch:
      m_video.OnTouch(d);
      if (MediaBrowser* files = FilesOfSource())
        files->OnTouch(d, out);
      else if (m_context.source == mode::kDisc)
        m_disc.OnTouch(d, out);
      break;
    case shell::kTvTouch: m_video.OnTvTouch(d); break;
    case shell::kMode:  // the shell enters a mode itself, or reports the one the MCU chose
      if (!d.empty()) OnModeReported(d[0], out);
      break;
    case shell::kKey: OnKey(d, out); break;
    default: break;  // navigation voice and card, no-signal, loading and play-page reports need no answer
  }
  // Runs after the answer is complete, so a mode named in the answer replaces the one the shell
  // has just reported.
  Note(out);
  return out;
}

// data[0] names the source the key belongs to and data[1] is the key. Media keys are shared by
// USB, SD and disc, so the playing source decides who gets them; the other groups go to their
// model whatever plays.
void McuModel::OnKey(const Bytes& data, Frames& out) {
  if (data.size() < 2) return;
  switch (data[0]) {
    case source::kSystem: return OnSystemKey(data[1], out);
    case source::kRadio: return m_radio.OnKey(data[1], out);
    case source::kMedia:
      if (MediaBrowser* files = FilesOfSource()) return files->OnKey(data, out);
      if (m_context.source == mode::kDisc) m_disc.OnKey(data, out);
      return;
    case source::kIpod: return m_ipod.OnKey(data, out);
    case source::kAudio: return m_audio.OnKey(data, out);
    case source::kWheel: return m_wheel.OnKey(data, out);
    default: return;
  }
}

// Mute and the audio page act on the audio model and have no entry in the mode table. The rest is
// looked up: key 3 asks for mode 6, and an unlisted key sends nothing.
void McuModel::OnSystemKey(uint8_t key, Frames& out) {
  if (key == kMuteKey) return m_audio.ToggleMute(out);
  if (key == kAudioPageKey) return m_audio.OnAudioPageKey(out);
  const auto it = kSystemKeyModes.find(key);
  if (it != kSystemKeyModes.end()) out.push_back(EnterMode(it->second));
}

void McuModel::OnWheelFunction(int function, Frames& out) {
  switch (function) {
    case WheelModel::kVolumeUp: return m_audio.StepVolume(1, out);
    case WheelModel::kVolumeDown: return m_audio.StepVolume(-1, out);
    case WheelModel::kMute: return m_audio.ToggleMute(out);
    case WheelModel::kHome: return out.push_back(EnterMode(mode::kHome));
    default: return;
  }
}

// Handles the words that concern the MCU as a whole. False means the first word is not one of
// them, and OnControl goes on to the models.
bool McuModel::OnCoreControl(Control& c) {
  const std::string& what = c[0];
  if (what == "mode") {
    const auto mode = c.Int(1, 0, 255);
    if (!mode || !ShellHasMode(*mode))
      return c.Fail("mode takes a mode the shell has: 1, 2, 4..8, 11, 16, 18, 24..28, 31, 32, 34..37, 40..43");
    // The context is not touched here; Note picks the mode up from this frame.
    c.out.push_back(EnterMode(*mode));
  } else if (what == "reverse" || what == "backlight") {
    const auto on = c.Flag(1);
    if (!on) return c.Fail(what + " takes on or off");
    (what == "reverse" ? m_reverse : m_backlight) = *on;
    c.out.push_back(Frame{what == "reverse" ? mcu::kReverse : mcu::kBacklight, {static_cast<uint8_t>(*on)}});
  } else if (what == "power") {
    const auto on = c.Flag(1);
    if (!on) return c.Fail("power takes on or off");
    m_poweredOn = *on;
    if (!*on) {
      c.out.push_back(Frame{mcu::kPower, {0}});
    } else {  // the shell polls again and is told to go home
      // No frame is sent on power-up. The shell's next start frame gets the status and, with this
      // flag cleared, the home mode set below.
      m_startAnswered = false;
      m_context.mode = mode::kHome;
    }
  } else if (what == "key") {
    // A key frame as if the shell had sent it: {source, key, values...}.
    Bytes data;
    // The words after "key" become the bytes in order: "key 0 13" gives {0, 13}. One bad word
    // rejects the command before any key is handled.
    for (size_t i = 1; i < c.Count(); ++i) {
      const auto byte = ParseInt(c[i], 0, 255);
      if (!byte) return c.Fail("key takes a source, a key and values, each 0..255");
      data.push_back(static_cast<uint8_t>(*byte));
    }
    if (data.size() < 2) return c.Fail("key takes a source, a key and values, each 0..255");
    OnKey(data, c.out);
  } else if (what == "time") {
    if (c.Is(1, "query")) {
      c.out.push_back(Frame{mcu::kTimeQuery, {}});
      return true;
    }
    const std::time_t now = Clock();
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    c.reply = std::string("ok ") + text;
  } else if (what == "state") {
    c.reply = "mode " + std::to_string(m_context.mode) + " volume " + std::to_string(m_audio.Volume()) + " mute " +
              (m_audio.Muted() ? "on" : "off") + " phone " + std::to_string(m_phoneState) + " source " +
              std::to_string(m_context.source) + " reverse " + (m_reverse ? "on" : "off") + " power " +
              (m_poweredOn ? "on" : "off") + " backlight " + (PanelLit() ? "on" : "off");
  } else {
    return false;
  }
  return true;
}

Frames McuModel::OnControl(const std::vector<std::string>& words, std::string* reply) {
  Control c(words);
  int wheelFunction = 0;
  // The chain stops at the first model that claims the words, so later ones do not see them.
  const bool known = OnCoreControl(c) || m_audio.OnControl(c) || m_radio.OnControl(c) ||
                     m_video.OnControl(c, m_context.mode) || m_wheel.OnControl(c, &wheelFunction) ||
                     m_disc.OnControl(c) || m_usb.OnControl(c) || m_sd.OnControl(c) || m_ipod.OnControl(c);
  if (!known) c.Fail("unknown command '" + c.From(0) + "' (mcusim ctl help lists them)");
  // A wheel key may stand for a function of another model, such as the volume. The wheel model
  // reports it through wheelFunction, and it is carried out here, where the audio model can be
  // reached.
  OnWheelFunction(wheelFunction, c.out);
  Note(c.out);
  *reply = c.reply;
  return std::move(c.out);
}

// The earliest moment at which any timed model has work. AdvanceTo relies on it, so a new model
// with a deadline must be added both here and there.
int64_t McuModel::NextDue() const {
  return std::min(
      {m_radio.NextDue(), m_disc.NextDue(), m_usb.Files().NextDue(), m_sd.Files().NextDue(), m_ipod.NextDue()});
}

// The order of the tests is the priority. The camera wins over a dark backlight and an open audio
// page, and either of those hides the TV, AV input and DVD pictures.
const char* McuModel::VideoPath() const {
  if (!m_poweredOn) return "none";
  if (m_reverse) return "camera";
  if (!m_backlight || m_audio.PageOpen()) return "none";
  const int mode = m_context.mode;
  if (mode == mode::kTv && m_video.HasPicture(true)) return "tv";
  if (mode == mode::kAvIn && m_video.HasPicture(false)) return "avin";
  // A DVD's list is its video: the shell shows the video screen over it at once.
  if ((mode == mode::kDisc || mode == mode::kMediaList) && m_context.source == mode::kDisc && m_disc.IsDvd())
    return "dvd";
  return "none";
}

// Reverse lights the panel even with the backlight off, but nothing does while the power is off.
bool McuModel::PanelLit() const { return m_poweredOn && (m_backlight || m_reverse); }

Frames McuModel::AdvanceTo(int64_t now) {
  Frames out;
  // Everything due by `now`, in the order it falls due, each at its own moment.
  for (int64_t due; (due = NextDue()) <= now;) {
    // A deadline already past runs at the present time, so the clock does not go backwards.
    m_context.now = std::max(m_context.now, due);
    m_radio.OnDue(out);
    m_disc.OnDue(out);
    m_usb.Files().OnDue(out);
    m_sd.Files().OnDue(out);
    m_ipod.OnDue(out);
  }
  m_context.now = std::max(m_context.now, now);
  // Note runs before the frames are dropped, so mode and source keep following the models even
  // with the power off.
  Note(out);
  if (!m_poweredOn) out.clear();
  return out;
}

}  // namespace mcusim
