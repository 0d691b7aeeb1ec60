// Where the radio screen puts its digit pictures for a frequency, in the large display and in a
// preset cell. A frequency of at most 6000 is AM in kHz; above 6000 it is FM in 10 kHz units
// (8750 is 87.50 MHz). The pictures of each run are the digits 0..9 and the point (10); the unit
// pictures are MHz (0) and kHz (1).
#pragma once

#define RADIO_POINT_IMAGE 10
#define RADIO_UNIT_MHZ 0
#define RADIO_UNIT_KHZ 1

// The values the screen can show whole: AM from 100 kHz (three digits), FM up to 199.99 MHz
// (five digits). Anything else, a preset never stored (0) or a garbled value, shows nothing.
#define RADIO_FREQ_MIN 100u
#define RADIO_FREQ_MAX 19999u

struct RadioGlyph {
  int image;  // 0..9 a digit, RADIO_POINT_IMAGE the point; or a unit picture
  int x;
};

struct RadioFreqLayout {
  RadioGlyph glyphs[6];
  int count;  // 0: nothing is drawn, not even the unit
  RadioGlyph unit;
};

// The large display: digits 66 pixels apart from x 270 (from 204 for five FM digits); the unit
// at x 650.
RadioFreqLayout LargeFreqLayout(unsigned freq);
// A preset cell whose text starts at x: digits 20 pixels apart from x + 50, 10 after the point;
// the unit follows the last digit.
RadioFreqLayout PresetFreqLayout(unsigned freq, int x);
