/*
 * Simulates a tuner that answers keys and control commands with frames for the shell. When the
 * frequency changes outside a search, the preset highlight is worked out again before the frames
 * that carry it are built. A search is spread over time: StartSearch sets it up, OnDue takes one
 * step at a time and sets the next deadline, and StopSearch ends it by settling where the tuner
 * stands. The station list decides what a search finds and whether reception is in stereo.
 */
#include "RadioModel.h"

#include "McuWire.h"

#include <algorithm>

namespace mcusim {
namespace {

struct Range {
  int lo, hi, step;
};
constexpr Range kFm{8750, 10800, 10};  // 87.50 .. 108.00 MHz in 0.1 MHz steps
constexpr Range kAm{531, 1602, 9};     // 531 .. 1602 kHz in 9 kHz steps

constexpr int64_t kStepMs = 40;      // one tuning step of seek, scan and auto-store
constexpr int64_t kListenMs = 5000;  // scan: how long each station is heard

constexpr uint8_t kIdle = 0, kSearching = 1, kScanning = 2;

const Range& RangeOf(bool am) { return am ? kAm : kFm; }
bool IsAm(int freq) { return freq >= kAm.lo && freq <= kAm.hi; }
bool IsFm(int freq) { return freq >= kFm.lo && freq <= kFm.hi; }

}  // namespace

RadioModel::RadioModel(const McuContext& context)
    : m_context(context),
      m_bands{{{8750, {8750, 9010, 9800, 10060, 10420, 10800}},
               {8750, {8790, 9380, 9750, 10390, 10620, 10800}},
               {8750, {8750, 8750, 8750, 8750, 8750, 8750}},
               {531, {531, 603, 801, 1008, 1215, 1440}},
               {531, {531, 531, 531, 531, 531, 531}}}},
      m_stations{{8790, true, false},  {9010, true, false},   {9380, false, true},  {9750, true, false},
                 {10060, true, false}, {10390, false, false}, {10620, true, true},  {603, false, false},
                 {801, false, false},  {1008, false, true},   {1215, false, false}, {1440, false, false}} {
  // Run in the body because it reads m_bands; FM1 begins on 8750, its first preset, so the
  // highlight begins at 1.
  m_preset = MatchingPreset();
}

// Past either end it goes on at the other: 10800 + 10 gives 8750, and 531 - 9 gives 1602.
uint16_t RadioModel::Stepped(int direction) const {
  const Range& r = RangeOf(Am());
  const int next = Freq() + direction * r.step;
  return static_cast<uint16_t>(next > r.hi ? r.lo : next < r.lo ? r.hi : next);
}

// The match is exact, and a weak station counts as absent while LOC is on. The pointer leads into
// m_stations, so it must not be kept across a change of that list.
const RadioModel::Station* RadioModel::Heard(uint16_t freq) const {
  for (const Station& s : m_stations)
    if (s.freq == freq && !(m_local && s.weak)) return &s;
  return nullptr;
}

bool RadioModel::Pilot() const {
  const Station* s = Heard(Freq());
  return !Am() && m_stereo && s && s->stereo;
}

// Several presets may hold the same frequency, so a highlight that still fits is kept before the
// first match is looked for: in FM3, where all six begin at 8750, preset 4 stays 4 and does not
// become 1.
int RadioModel::MatchingPreset() const {
  const auto& p = Current().presets;
  if (m_preset >= 1 && p[m_preset - 1] == Freq()) return m_preset;
  const auto it = std::find(p.begin(), p.end(), Freq());
  return it == p.end() ? 0 : static_cast<int>(it - p.begin()) + 1;
}

Frame RadioModel::Report(uint8_t status) const {
  Bytes d{0x80, static_cast<uint8_t>(m_preset), static_cast<uint8_t>(m_band), status};
  PutWord(d, Freq());
  for (uint16_t f : Current().presets) PutWord(d, f);
  return Frame{mcu::kRadio, d};
}

// Only the preset highlight; the shell keeps band and frequencies.
Frame RadioModel::ShortReport() const { return Frame{mcu::kRadio, {0x80, static_cast<uint8_t>(m_preset)}}; }

Frame RadioModel::Tuning(uint8_t status) const {
  Bytes d{0x81, status};
  PutWord(d, Freq());
  return Frame{mcu::kRadio, d};
}

Frame RadioModel::PilotFrame() const { return Frame{mcu::kRadio, {0x82, static_cast<uint8_t>(Pilot())}}; }
Frame RadioModel::StereoFrame() const { return Frame{mcu::kRadio, {0x85, static_cast<uint8_t>(m_stereo)}}; }
Frame RadioModel::LocalFrame() const { return Frame{mcu::kRadio, {0x86, static_cast<uint8_t>(m_local)}}; }

void RadioModel::OnScreenShown(Frames& out) const {
  out.push_back(Report(m_search == Search::kNone ? kIdle : m_search == Search::kScan ? kScanning : kSearching));
  out.push_back(StereoFrame());
  out.push_back(LocalFrame());
  out.push_back(PilotFrame());
}

// The tuner has come to rest on a frequency: the whole state and whether it is heard in stereo.
void RadioModel::Settle(Frames& out) {
  m_preset = MatchingPreset();
  out.push_back(Report(kIdle));
  out.push_back(PilotFrame());
}

void RadioModel::Tune(uint16_t freq, Frames& out) {
  Current().freq = freq;
  m_preset = MatchingPreset();
  // A manual step: the frequency on the fast path, the preset highlight, the stereo indicator.
  Bytes fast{0x81, 0};
  PutWord(fast, freq);
  out.push_back(Frame{mcu::kRadioFastPath, fast});
  out.push_back(ShortReport());
  out.push_back(PilotFrame());
}

void RadioModel::SelectBand(int band, Frames& out) {
  m_band = band;
  // Cleared so that MatchingPreset cannot carry the old band's number over: with FM3's initial
  // presets a 4 brought along would stay 4, while from 0 the first match, 1, is found.
  m_preset = 0;
  Settle(out);
}

void RadioModel::StartSearch(Search search, int direction, Frames& out) {
  m_search = search;
  m_direction = direction;
  m_origin = Freq();
  m_holding = false;
  m_steps = 0;
  m_found.clear();
  if (search == Search::kAutoStore) {
    // Auto-store starts at the bottom of the band. OnDue steps before it listens, so a station on
    // this lowest frequency has to be taken here or it would be missed.
    Current().freq = static_cast<uint16_t>(RangeOf(Am()).lo);
    if (Heard(Freq())) m_found.push_back(Freq());
  }
  m_preset = 0;
  out.push_back(Tuning(search == Search::kScan ? kScanning : kSearching));
  m_due.At(m_context.now + kStepMs);
}

// Sends nothing, for callers that report the new frequency themselves; StopSearch adds the settled
// report.
void RadioModel::CancelSearch() {
  m_search = Search::kNone;
  m_due.Clear();
}

void RadioModel::StopSearch(Frames& out) {
  CancelSearch();
  Settle(out);
}

void RadioModel::OnDue(Frames& out) {
  if (m_search == Search::kNone || !m_due.Due(m_context.now)) return;
  const int64_t next = m_due.When() + kStepMs;
  if (m_holding) {  // scan: the station has been heard long enough, tune on
    m_holding = false;
    m_due.At(next);
    return;
  }
  const uint16_t freq = Stepped(m_direction);
  // FM has (10800 - 8750) / 10 = 205 steps from end to end, so a seek begun on 9010 is back there
  // at its 206th step, the first for which the count exceeds 205.
  const Range& range = RangeOf(Am());
  // Round the band once: auto-store from its lowest frequency up, seek and scan from where they began.
  const bool wrapped =
      m_search == Search::kAutoStore ? freq == range.lo : ++m_steps > (range.hi - range.lo) / range.step;
  if (m_search == Search::kAutoStore) {
    if (!wrapped) Current().freq = freq;
    if (!wrapped && Heard(freq)) m_found.push_back(freq);
    if (wrapped || m_found.size() == 6) {
      // The first six stations found become the presets, and the tuner goes to the first.
      std::copy(m_found.begin(), m_found.end(), Current().presets.begin());
      // Fewer than six stations leave the remaining presets as they were: with the initial
      // stations and LOC on, FM yields 8790, 9010, 9750, 10060 and 10390, and preset 6 keeps its
      // value. With none found the tuner returns to where it was before the search.
      Current().freq = m_found.empty() ? m_origin : m_found.front();
      m_preset = m_found.empty() ? 0 : 1;
      return StopSearch(out);
    }
    out.push_back(Tuning(kSearching));
    return m_due.At(next);
  }
  Current().freq = freq;
  if (m_search == Search::kSeek && (Heard(freq) || wrapped)) return StopSearch(out);
  if (m_search == Search::kScan && wrapped) return StopSearch(out);
  out.push_back(Tuning(m_search == Search::kScan ? kScanning : kSearching));
  if (m_search == Search::kScan && Heard(freq)) {
    out.push_back(PilotFrame());
    m_holding = true;
    // The stay counts from this step's due time; after it, one OnDue only ends the hold, and the
    // next step is due 40 ms later.
    return m_due.At(m_due.When() + kListenMs);
  }
  m_due.At(next);
}

void RadioModel::OnKey(uint8_t key, Frames& out) {
  if (m_search != Search::kNone) {
    // Any key ends a running search where it stands; the key that started it does nothing more.
    const bool same = (key == 23 && m_search == Search::kScan) || (key == 22 && m_search == Search::kAutoStore);
    // Only the scan and auto-store keys act as a switch. A seek key during a seek stops it and
    // then starts a new one from the frequency reached. An auto-store stopped here leaves the
    // presets untouched, as they are written only at its end.
    StopSearch(out);
    if (same) return;
  }
  if (key >= 1 && key <= 6) {  // preset recall
    Current().freq = Current().presets[key - 1];
    // Set before Settle so that, of several presets with one frequency, the pressed one stays
    // highlighted.
    m_preset = key;
    Settle(out);
  } else if (key >= 7 && key <= 12) {  // preset store (the shell's 1-second hold)
    const int n = key - 6;
    Current().presets[n - 1] = Freq();
    m_preset = n;
    Bytes d{0x83, static_cast<uint8_t>(n)};
    PutWord(d, Freq());
    out.push_back(Frame{mcu::kRadio, d});
  } else if (key >= 13 && key <= 17) {
    SelectBand(key - 13, out);
  } else if (key == 18 || key == 20) {
    StartSearch(Search::kSeek, key == 20 ? 1 : -1, out);
  } else if (key == 19 || key == 21) {
    Tune(Stepped(key == 21 ? 1 : -1), out);
  } else if (key == 22) {
    StartSearch(Search::kAutoStore, 1, out);
  } else if (key == 23) {
    StartSearch(Search::kScan, 1, out);
  } else if (key == 24) {
    m_local = !m_local;
    out.push_back(LocalFrame());
  } else if (key == 25 && !Am()) {  // AM has no stereo; the screen does not send this key there
    m_stereo = !m_stereo;
    out.push_back(StereoFrame());
    out.push_back(PilotFrame());
  }
}

bool RadioModel::SetStations(const Control& c, size_t first) {
  // Filled aside and moved in only once every word has proved valid, so a bad word leaves the old
  // list in force.
  std::vector<Station> stations;
  for (size_t i = first; i < c.Count(); ++i) {
    std::string word = c[i];
    Station s{0, true, false};
    // Letters are taken off the end in either order: m sets stereo to false, since the last letter
    // is not w, and w sets weak to true. 9380mw ends as 9380, mono and weak.
    while (!word.empty() && (word.back() == 'm' || word.back() == 'w')) {
      (word.back() == 'm' ? s.stereo : s.weak) = word.back() == 'w';
      word.pop_back();
    }
    const int freq = ParseInt(word, 0, 65535).value_or(0);
    if (!IsAm(freq) && !IsFm(freq)) return false;
    s.freq = static_cast<uint16_t>(freq);
    stations.push_back(s);
  }
  m_stations = std::move(stations);
  return true;
}

bool RadioModel::OnControl(Control& c) {
  if (!c.Is(0, "radio")) return false;
  const std::string& what = c[1];
  if (what == "freq") {
    const int freq = c.Int(2, 0, 65535).value_or(0);
    if (!IsAm(freq) && !IsFm(freq)) return c.Fail("radio freq takes 8750..10800 (FM) or 531..1602 (AM)");
    CancelSearch();
    if (IsAm(freq) != Am()) {
      // The band must change first, as Current() then means the new one. Going from FM to AM
      // selects AM1, from AM to FM selects FM1; a frequency of the same kind stays in its band.
      m_band = IsAm(freq) ? 3 : 0;
      Current().freq = static_cast<uint16_t>(freq);
      Settle(c.out);
    } else {
      Current().freq = static_cast<uint16_t>(freq);
      m_preset = MatchingPreset();
      c.out.push_back(Tuning(kIdle));
      c.out.push_back(ShortReport());
      c.out.push_back(PilotFrame());
    }
  } else if (what == "band") {
    if (auto band = c.Int(2, 0, 4))
      SelectBand(*band, c.out);
    else
      c.Fail("radio band takes 0..4 (FM1 FM2 FM3 AM1 AM2)");
  } else if (what == "stereo" || what == "local") {
    auto on = c.Flag(2);
    if (!on) return c.Fail("radio " + what + " takes 0 or 1");
    (what == "stereo" ? m_stereo : m_local) = *on;
    c.out.push_back(what == "stereo" ? StereoFrame() : LocalFrame());
    c.out.push_back(PilotFrame());
  } else if (what == "pilot") {
    // The station on the current frequency is heard in stereo or in mono.
    auto on = c.Flag(2);
    if (!on) return c.Fail("radio pilot takes 0 or 1");
    auto it = std::find_if(m_stations.begin(), m_stations.end(), [&](const Station& s) { return s.freq == Freq(); });
    // A frequency without a station gets one. The insertion may move the elements, so the iterator
    // is taken from its result.
    if (it == m_stations.end()) it = m_stations.insert(m_stations.end(), Station{Freq(), true, false});
    it->stereo = *on;
    c.out.push_back(PilotFrame());
  } else if (what == "preset") {
    const auto n = c.Int(2, 1, 6);
    const int freq = c.Int(3, 0, 65535).value_or(0);
    if (!n || IsAm(freq) != Am() || (!IsAm(freq) && !IsFm(freq)))
      return c.Fail("radio preset takes 1..6 and a frequency of the current band");
    Current().presets[*n - 1] = static_cast<uint16_t>(freq);
    m_preset = MatchingPreset();
    c.out.push_back(Report(kIdle));
  } else if (what == "stations") {
    if (c.Count() > 2 && !SetStations(c, 2))
      return c.Fail("radio stations takes frequencies, each optionally followed by m (mono) and w (weak)");
    c.reply = "ok";
    for (const Station& s : m_stations)
      c.reply += " " + std::to_string(s.freq) + (s.stereo ? "" : "m") + (s.weak ? "w" : "");
  } else if (what == "state") {
    // Indexed by the value of Search, so the order must follow that enum.
    static const char* const kSearches[] = {"none", "seek", "scan", "autostore"};
    c.reply = "ok band " + std::to_string(m_band) + " freq " + std::to_string(Freq()) + " preset " +
              std::to_string(m_preset) + " stereo " + std::to_string(m_stereo) + " local " + std::to_string(m_local) +
              " pilot " + std::to_string(Pilot()) + " search " + kSearches[static_cast<int>(m_search)];
  } else {
    c.Fail("radio takes freq, band, stereo, local, pilot, preset, stations or state");
  }
  return true;
}

}  // namespace mcusim
