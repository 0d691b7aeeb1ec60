// The tuner: five bands (FM1, FM2, FM3, AM1, AM2), each with its frequency and six presets; seek,
// scan and preset auto-store that step through the band on the MCU's clock and stop at the
// stations on the air; the stereo (ST) and local (LOC) settings and the stereo-reception
// indicator.
//
// Frequencies are in the shell's encoding: FM in 10 kHz units (8750 is 87.50 MHz), AM in kHz.
#pragma once

#include "ControlWords.h"
#include "McuContext.h"
#include "McuFrames.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mcusim {

class RadioModel {
public:
  explicit RadioModel(const McuContext& context);

  // A key of the radio source: {2, key}.
  void OnKey(uint8_t key, Frames& out);
  // The radio screen reports its mode: it gets the whole tuner state.
  void OnScreenShown(Frames& out) const;

  int64_t NextDue() const { return m_due.When(); }
  void OnDue(Frames& out);

  // radio freq|band|stereo|local|pilot|preset|stations|state ...
  bool OnControl(Control& c);

private:
  struct Band {
    uint16_t freq;
    std::array<uint16_t, 6> presets;
  };
  struct Station {
    uint16_t freq;
    bool stereo;
    bool weak;  // not heard while LOC is on
  };
  enum class Search { kNone, kSeek, kScan, kAutoStore };

  bool Am() const { return m_band >= 3; }
  Band& Current() { return m_bands[m_band]; }
  const Band& Current() const { return m_bands[m_band]; }
  uint16_t Freq() const { return Current().freq; }
  uint16_t Stepped(int direction) const;
  const Station* Heard(uint16_t freq) const;
  bool Pilot() const;
  int MatchingPreset() const;

  Frame Report(uint8_t status) const;
  Frame ShortReport() const;
  Frame Tuning(uint8_t status) const;
  Frame PilotFrame() const;
  Frame StereoFrame() const;
  Frame LocalFrame() const;

  void Tune(uint16_t freq, Frames& out);
  void SelectBand(int band, Frames& out);
  void StartSearch(Search search, int direction, Frames& out);
  void CancelSearch();
  void StopSearch(Frames& out);
  void Settle(Frames& out);
  bool SetStations(const Control& c, size_t first);

  const McuContext& m_context;
  std::array<Band, 5> m_bands;
  int m_band = 0;
  int m_preset = 0;  // 1..6, 0 none
  bool m_stereo = true;
  bool m_local = false;
  std::vector<Station> m_stations;

  Search m_search = Search::kNone;
  int m_direction = 1;
  uint16_t m_origin = 0;
  int m_steps = 0;
  bool m_holding = false;         // scan: listening to a station for a while
  std::vector<uint16_t> m_found;  // auto-store: the stations found so far
  Deadline m_due;
};

}  // namespace mcusim
