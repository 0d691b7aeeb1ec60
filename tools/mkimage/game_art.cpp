/*
 * Draws the tile game's bitmaps and writes each one as a numbered BMP file. A tile's symbol is a
 * yes-or-no test on unit coordinates, which FillShape scans row by row into fills one pixel high.
 * WriteGameArt writes the tile strip first, then paints the background and cuts from it the patch
 * under each button, so that the button's corners match. Each normal button is copied back into
 * the background, which is why the background is written last. The first file that fails to write
 * ends the run with false.
 */
#include "game_art.h"

#include "canvas.h"
#include "hu/device_path.h"
#include "painter.h"
#include "picture_files.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

namespace fs = std::filesystem;

namespace {

constexpr int kCellWidth = 79;
constexpr int kCellHeight = 80;
constexpr int kKinds = 12;
// Eight columns by five rows: 17 + 79 * 8 = 649 and 67 + 80 * 5 = 467. With the 8 pixel margin
// that PaintBackground adds, the panel ends at x = 657, just short of the buttons at 661.
constexpr RECT kBoard{17, 67, 17 + kCellWidth * 8, 67 + kCellHeight * 5};

constexpr COLORREF kBoardPanel = RGB(0x14, 0x2a, 0x36);
constexpr COLORREF kSlot = RGB(0x1d, 0x3a, 0x4a);
constexpr COLORREF kCardTop = RGB(0xfb, 0xf8, 0xef);
constexpr COLORREF kCardBottom = RGB(0xe4, 0xdc, 0xc8);
constexpr COLORREF kCardEdge = RGB(0xb8, 0xac, 0x90);

// A shape in unit coordinates: u to the right, v downward, both -1..1 across the symbol.
using Shape = std::function<bool(double u, double v)>;

struct TileKind {
  Shape shape;
  COLORREF color;
};

// In radians from -pi to pi; as v points down, the angle grows clockwise on the screen.
double Angle(double u, double v) { return std::atan2(v, u); }

// The index is not checked: k must lie in 0..kKinds - 1. The table is built on the first call and
// lives until the program ends, so callers may keep the reference.
const TileKind& KindAt(int k) {
  static const TileKind kKindsTable[kKinds] = {
      {[](double u, double v) { return u * u + v * v <= 1.0; }, RGB(0xe0, 0x3a, 0x3a)},  // disc
      {[](double u, double v) { return std::fabs(u) <= 0.78 && std::fabs(v) <= 0.78; },
       RGB(0x2f, 0x6f, 0xd8)},                                                                         // square
      {[](double u, double v) { return std::fabs(u) + std::fabs(v) <= 1.0; }, RGB(0x2a, 0xa8, 0x4a)},  // diamond
      {[](double u, double v) { return v <= 0.85 && std::fabs(u) <= (v + 0.95) * 0.55; },
       RGB(0xf0, 0x8a, 0x1e)},   // triangle
      {[](double u, double v) {  // five-pointed star
         const double r = std::hypot(u, v);
         // The quarter turn puts a point at the top, and the two full turns keep fmod's argument
         // positive. Straight up, the angle is -pi/2, the sum 4 pi and the remainder 0, so t is 1
         // and the radius reaches 1.0; halfway to the next point t is 0 and the radius is 0.45.
         const double a =
             std::fmod(Angle(u, v) + std::numbers::pi / 2 + 4 * std::numbers::pi, 2 * std::numbers::pi / 5);
         const double t = std::fabs(a / (2 * std::numbers::pi / 5) - 0.5) * 2;  // 1 at a point, 0 between
         return r <= 0.45 + 0.55 * t * t;
       },
       RGB(0xf2, 0xc0, 0x18)},
      {[](double u, double v) {  // heart
         // The curve is defined with y upward, hence the sign change. The scale and shift fit it
         // into the unit square: v from -1 to 1 gives y from 1.25 to -1.05.
         const double x = u * 1.15, y = -(v * 1.15 - 0.1);
         const double q = x * x + y * y - 1;
         return q * q * q - x * x * y * y * y <= 0;
       },
       RGB(0xe8, 0x4f, 0x9a)},
      {[](double u, double v) {  // hexagon
         // Corners at u = -1 and 1 on the middle line, flat edges at the top and bottom, where |v|
         // is about 0.87.
         const double s = std::sqrt(3.0);
         return std::fabs(v) <= s / 2 && s * std::fabs(u) + std::fabs(v) <= s;
       },
       RGB(0x1f, 0xa8, 0xa0)},
      {[](double u, double v) {  // ring
         // A squared radius, so the hole reaches out to about 0.57, the root of 0.33.
         const double r = u * u + v * v;
         return r <= 1.0 && r >= 0.33;
       },
       RGB(0x8a, 0x4f, 0xd8)},
      {[](double u, double v) {  // plus
         const bool inside = std::fabs(u) <= 0.9 && std::fabs(v) <= 0.9;
         return inside && (std::fabs(u) <= 0.32 || std::fabs(v) <= 0.32);
       },
       RGB(0x7a, 0xb8, 0x20)},
      {[](double u, double v) {  // crescent
         // The unit disc less a second disc of radius 0.77 (the root of 0.6), centred to the upper
         // right.
         const double dx = u - 0.45, dy = v + 0.3;
         return u * u + v * v <= 1.0 && dx * dx + dy * dy > 0.6;
       },
       RGB(0x3a, 0xa8, 0xe8)},
      {[](double u, double v) {  // flower of six petals with a heart
         const double r = std::hypot(u, v);
         // The absolute value makes both the crests and the troughs of the cosine into petals:
         // three waves a turn give six.
         return r <= 0.55 + 0.45 * std::fabs(std::cos(3 * Angle(u, v)));
       },
       RGB(0xc8, 0x3c, 0xc8)},
      {[](double u, double v) {  // saltire
         const bool inside = std::fabs(u) <= 0.85 && std::fabs(v) <= 0.85;
         return inside && (std::fabs(u - v) <= 0.42 || std::fabs(u + v) <= 0.42);
       },
       RGB(0x8a, 0x5a, 0x34)},
  };
  return kKindsTable[k];
}

// Fills the shape's spans row by row, centred at (cx, cy) with the given radius, its colour
// shading from `top` to `bottom`.
void FillShape(Canvas& c, const Shape& shape, int cx, int cy, double radius, COLORREF top, COLORREF bottom) {
  const int r = static_cast<int>(std::ceil(radius));
  for (int y = cy - r; y <= cy + r; ++y) {
    // Samples the middle of each pixel, so that rows cy - 1 and cy lie equally far from the
    // centre. The radius must be above zero, as it divides here and, rounded up, in the shading.
    const double v = (y + 0.5 - cy) / radius;
    const COLORREF color = Mix(top, bottom, y - (cy - r), 2 * r);
    int spanStart = -1;
    // Runs one column past the shape, where `inside` is forced to false, so that a span reaching
    // the last column is still closed and filled.
    for (int x = cx - r; x <= cx + r + 1; ++x) {
      const bool inside = x <= cx + r && shape((x + 0.5 - cx) / radius, v);
      if (inside && spanStart < 0) spanStart = x;
      if (!inside && spanStart >= 0) {
        c.Fill(RECT{spanStart, y, x, y + 1}, color);
        spanStart = -1;
      }
    }
  }
}

void PaintTile(Canvas& c, int kind) {
  const int top = kCellHeight * kind;
  const RECT card{2, top + 2, kCellWidth - 2, top + kCellHeight - 2};
  // The edge colour fills the whole cell and the face goes over it 3 pixels in, which leaves the
  // border.
  c.RoundedGradient(RECT{0, top, kCellWidth, top + kCellHeight}, 10, kCardEdge, kCardEdge, kBoardPanel);
  c.RoundedGradient(RECT{card.left + 1, card.top + 1, card.right - 1, card.bottom - 1}, 9, kCardTop, kCardBottom,
                    CLR_INVALID);
  const TileKind& k = KindAt(kind);
  const int cx = kCellWidth / 2;
  const int cy = top + kCellHeight / 2;
  // A dark rim, then the body shading from light to full colour.
  FillShape(c, k.shape, cx + 1, cy + 2, 26, Mix(k.color, palette::kBlack, 1, 2), Mix(k.color, palette::kBlack, 1, 2));
  // Covers most of the rim, which lies one pixel right and two down with a radius one larger: for
  // the disc, 2 pixels of it show at the right and 3 at the bottom.
  FillShape(c, k.shape, cx, cy, 25, Mix(k.color, RGB(255, 255, 255), 2, 5), k.color);
}

struct GameButton {
  int resource;
  int width;
  int height;
  std::u16string label;
  COLORREF face;  // normal face; the pressed or selected picture lights it up
  bool lit;
};

// Sizes come from the canvas, not from b. With `outside` as CLR_INVALID the corners are not
// painted, so the canvas must already hold what lies behind the button.
void PaintButton(Canvas& c, const GameButton& b, COLORREF outside) {
  const RECT r{0, 0, c.Width(), c.Height()};
  const RECT inner{3, 3, c.Width() - 3, c.Height() - 3};
  if (b.lit) {
    c.RoundedGradient(r, 14, RGB(0xff, 0xd8, 0x5a), RGB(0xf0, 0xa8, 0x20), outside);
    c.RoundedGradient(inner, 11, Mix(b.face, RGB(255, 255, 255), 2, 5), b.face, CLR_INVALID);
    c.Text(r, b.label, 26, RGB(255, 255, 255));
  } else {
    c.RoundedGradient(r, 14, palette::kPanelEdge, palette::kPanelEdge, outside);
    c.RoundedGradient(inner, 11, Mix(b.face, palette::kPanel, 1, 2), Mix(b.face, palette::kBlack, 3, 5), CLR_INVALID);
    c.Text(r, b.label, 26, palette::kText);
  }
}

// Where each button stands on the background, which carries the normal pictures.
struct PlacedButton {
  GameButton normal;
  GameButton other;
  POINT at;
};

// The buttons stack without gaps from y = 128 to 469: 128 + 69 = 197, 197 + 67 = 264, and so on.
// Both looks of a button have the same size, so one place serves both.
const PlacedButton kButtons[] = {
    {{138, 123, 69, u"Start", RGB(0x2a, 0x9c, 0x5a), false},
     {139, 123, 69, u"Start", RGB(0x2a, 0x9c, 0x5a), true},
     {661, 128}},
    {{144, 123, 67, u"Level 1", RGB(0x2a, 0x6c, 0xb0), false},
     {143, 123, 67, u"Level 1", RGB(0x2a, 0x6c, 0xb0), true},
     {661, 197}},
    {{148, 123, 67, u"Level 2", RGB(0x2a, 0x6c, 0xb0), false},
     {147, 123, 67, u"Level 2", RGB(0x2a, 0x6c, 0xb0), true},
     {661, 264}},
    {{146, 123, 69, u"Level 3", RGB(0x2a, 0x6c, 0xb0), false},
     {145, 123, 69, u"Level 3", RGB(0x2a, 0x6c, 0xb0), true},
     {661, 331}},
    {{140, 123, 69, u"Exit", RGB(0xb8, 0x3a, 0x3a), false},
     {142, 123, 69, u"Exit", RGB(0xb8, 0x3a, 0x3a), true},
     {661, 400}},
};

constexpr COLORREF kBackFrom = RGB(0x0c, 0x1a, 0x2a);
constexpr COLORREF kBackTo = RGB(0x10, 0x32, 0x3c);

void PaintBackground(Canvas& c) {
  c.DiagonalGradient(kBackFrom, kBackTo);
  c.Text(RECT{24, 8, 400, 62}, u"Lumora", 40, RGB(0xff, 0xd8, 0x5a), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.RoundedGradient(RECT{kBoard.left - 8, kBoard.top - 8, kBoard.right + 8, kBoard.bottom + 8}, 14, kBoardPanel,
                    kBoardPanel, CLR_INVALID);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 8; ++col) {
      const int x = kBoard.left + kCellWidth * col;
      const int y = kBoard.top + kCellHeight * row;
      // The same inset and corner radius as a tile's face in PaintTile, so a tile drawn on the
      // cell covers its slot.
      c.RoundedGradient(RECT{x + 3, y + 3, x + kCellWidth - 3, y + kCellHeight - 3}, 9, kSlot, kSlot, CLR_INVALID);
    }
  }
  // The countdown's place: its number is drawn from x = 700.
  c.RoundedGradient(RECT{661, 76, 784, 124}, 12, palette::kPanel, palette::kPanel, CLR_INVALID);
  // A clock: the smaller disc leaves a ring 2 pixels wide, and the two bars are hands meeting at
  // the centre. It ends at x = 694, clear of the number.
  c.Disc(681, 100, 13, palette::kDim);
  c.Disc(681, 100, 11, palette::kPanel);
  c.Fill(RECT{680, 91, 682, 101}, palette::kDim);
  c.Fill(RECT{680, 99, 688, 101}, palette::kDim);
}

fs::path HostFile(const std::string& resFolder, int resource) {
  return hu::HostPath((resFolder + "\\" + std::to_string(resource) + ".bmp").c_str());
}

}  // namespace

bool WriteGameArt(const std::string& resFolder) {
  // The number 0 serves only to find the folder; no such file is written. A folder that cannot be
  // made raises an exception rather than returning false.
  fs::create_directories(HostFile(resFolder, 0).parent_path());
  // Tiles take only the left 79 of the 160 columns; the rest keeps the board panel's colour.
  Canvas tiles(160, kCellHeight * kKinds);
  tiles.Fill(RECT{0, 0, tiles.Width(), tiles.Height()}, kBoardPanel);
  for (int kind = 0; kind < kKinds; ++kind) PaintTile(tiles, kind);
  if (!WriteBmp(HostFile(resFolder, 129).string(), tiles)) return false;

  Canvas background(800, 480);
  PaintBackground(background);
  for (const PlacedButton& placed : kButtons) {
    for (const GameButton* button : {&placed.normal, &placed.other}) {
      // Each picture's corners show the background behind its place.
      Canvas picture(button->width, button->height);
      // Must come before PaintButton, which leaves the corners as it finds them.
      BitBlt(picture.Dc(), 0, 0, button->width, button->height, background.Dc(), placed.at.x, placed.at.y, SRCCOPY);
      PaintButton(picture, *button, CLR_INVALID);
      if (!WriteBmp(HostFile(resFolder, button->resource).string(), picture)) return false;
      // Only the normal look goes into the background. The other look's patch is then cut from a
      // place that already carries the normal button, whose corners are still the background's
      // own.
      if (button == &placed.normal)
        BitBlt(background.Dc(), placed.at.x, placed.at.y, button->width, button->height, picture.Dc(), 0, 0, SRCCOPY);
    }
  }
  return WriteBmp(HostFile(resFolder, 137).string(), background);
}
