/*
 * Paints the boot logos and writes them as RGB565 files into one folder: the bare background, the
 * default picture with logo 1 on that background, then eighteen numbered logos painted in turn on
 * one canvas. The first write that fails ends the run with false, leaving the files written before
 * it.
 */
#include "boot_logos.h"

#include "hu/text.h"
#include "painter.h"
#include "picture_files.h"
#include "unit_language.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void PaintBackground(Canvas& c) {
  c.VerticalGradient(RECT{0, 0, 800, 480}, RGB(0x0a, 0x10, 0x18), RGB(0x02, 0x04, 0x08));
  c.Fill(RECT{0, 400, 800, 402}, palette::kAccentDark);
}

}  // namespace

// The logos differ by colour and by a ring count, so that each slot is told apart at a glance.
void PaintBootLogo(Canvas& c, int number) {
  static const COLORREF kHues[] = {RGB(0x2a, 0x8c, 0xe0), RGB(0x2e, 0xb8, 0x7a), RGB(0xe0, 0x8a, 0x2a),
                                   RGB(0x9a, 0x5a, 0xe0), RGB(0xd8, 0x4a, 0x5a), RGB(0x2a, 0xb0, 0xc0)};
  // Number 20 gives 19 % 17 % 6 = 2, the third hue, and 19 / 17 + 1 = 2 rings.
  const COLORREF hue = kHues[(number - 1) % 17 % 6];
  c.VerticalGradient(RECT{0, 0, 400, 250}, RGB(0x0a, 0x10, 0x18), RGB(0x04, 0x08, 0x0c));
  const int rings = (number - 1) / 17 + 1;
  // The largest disc goes first, as each later one covers its middle. Three rings have radii 84,
  // 66 and 48, so the outermost ends at y 184, above the caption at 190.
  for (int k = rings; k >= 1; --k) { c.Disc(200, 100, 30 + 18 * k, k % 2 ? hue : RGB(0x0a, 0x10, 0x18)); }
  c.Disc(200, 100, 30, RGB(0xf0, 0xf4, 0xf8));
  c.Text(RECT{0, 190, 400, 240}, BootLogoName(number), 30, RGB(0xf0, 0xf4, 0xf8));
}

std::u16string BootLogoName(int number) {
  return InUnitLanguage(u"Logo") + u" " + hu::FromUtf8(std::to_string(number));
}

bool WriteBootLogos(const std::string& folder) {
  std::filesystem::create_directories(folder);
  Canvas background(800, 480);
  PaintBackground(background);
  if (!WriteRgb565(folder + "/logobg.bin", background)) return false;

  Canvas whole(800, 480);
  PaintBackground(whole);
  Canvas logo(400, 250);
  PaintBootLogo(logo, 1);
  BitBlt(whole.Dc(), 200, 100, 400, 250, logo.Dc(), 0, 0, SRCCOPY);
  if (!WriteRgb565(folder + "/default.bin", whole)) return false;

  for (int group = 0; group < 3; ++group) {
    for (int slot = 0; slot < 6; ++slot) {
      const int number = group * 17 + slot + 1;
      PaintBootLogo(logo, number);
      char name[16];
      snprintf(name, sizeof name, "/%04d.bin", number);
      if (!WriteRgb565(folder + name, logo)) return false;
    }
  }
  return true;
}
