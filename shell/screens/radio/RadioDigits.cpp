/*
 * Turns a frequency into a row of digit pictures with their x positions, plus a unit. Both layouts
 * split the value through the same helper, so the large display and the preset cells agree on what
 * can be shown and differ only in spacing. A value out of range gives count 0 while the unit is
 * still filled in, so count has to be looked at first.
 */
#include "RadioDigits.h"

namespace {

constexpr unsigned kAmTop = 6000;

constexpr int kLargeLeft = 270;
constexpr int kLargeFiveDigitLeft = 204;
constexpr int kLargePitch = 66;
constexpr int kLargeUnitX = 650;

constexpr int kPresetFirst = 50;
constexpr int kPresetPitch = 20;
constexpr int kPresetPointPitch = 10;

// The pictures of the value in reading order; 0 when the value shows nothing. Every digit is
// checked, so a value that slipped past the range can never pick a picture outside the run.
int Glyphs(unsigned freq, int (&images)[6]) {
  if (freq < RADIO_FREQ_MIN || freq > RADIO_FREQ_MAX) return 0;
  int count = 0;
  auto digit = [&](unsigned d) { images[count++] = static_cast<int>(d); };
  // 531 gives 5, 3, 1; 8750 gives 8, 7, point, 5, 0; 10170 gains a leading 1 and fills all six
  // places.
  if (freq <= kAmTop) {
    if (freq >= 1000) digit(freq / 1000);
    digit(freq % 1000 / 100);
    digit(freq % 100 / 10);
    digit(freq % 10);
  } else {
    if (freq >= 10000) digit(freq / 10000);
    digit(freq % 10000 / 1000);
    digit(freq % 1000 / 100);
    images[count++] = RADIO_POINT_IMAGE;
    digit(freq % 100 / 10);
    digit(freq % 10);
  }
  for (int i = 0; i < count; ++i)
    if (images[i] < 0 || images[i] > RADIO_POINT_IMAGE) return 0;
  return count;
}

int UnitOf(unsigned freq) { return freq <= kAmTop ? RADIO_UNIT_KHZ : RADIO_UNIT_MHZ; }

}  // namespace

RadioFreqLayout LargeFreqLayout(unsigned freq) {
  RadioFreqLayout layout{};
  int images[6];
  layout.count = Glyphs(freq, images);
  // Six pictures start one pitch further left (270 - 66 = 204), so the last digit of 87.50 and of
  // 101.70 both land at x 534.
  const int left = layout.count == 6 ? kLargeFiveDigitLeft : kLargeLeft;
  for (int i = 0; i < layout.count; ++i) layout.glyphs[i] = {images[i], left + kLargePitch * i};
  layout.unit = {UnitOf(freq), kLargeUnitX};
  return layout;
}

RadioFreqLayout PresetFreqLayout(unsigned freq, int x) {
  RadioFreqLayout layout{};
  int images[6];
  layout.count = Glyphs(freq, images);
  int at = x + kPresetFirst;
  for (int i = 0; i < layout.count; ++i) {
    layout.glyphs[i] = {images[i], at};
    at += images[i] == RADIO_POINT_IMAGE ? kPresetPointPitch : kPresetPitch;
  }
  layout.unit = {UnitOf(freq), at};
  return layout;
}
