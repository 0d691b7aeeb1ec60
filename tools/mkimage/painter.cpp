#include "painter.h"

#include "boot_logos.h"
#include "wallpapers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace palette;

namespace {

RECT Whole(const Canvas& c) { return RECT{0, 0, c.Width(), c.Height()}; }

// What is on or chosen, in a light accent.
constexpr COLORREF kLit = RGB(0x7c, 0xc4, 0xff);

int FitText(int height) { return std::clamp(height * 11 / 20, 12, 40); }

// The size of every screen's title.
constexpr int kTitleSize = 28;

// Launcher tiles differ by hue, taken from the label so that each icon keeps its colour.
COLORREF TileHue(const std::u16string& label) {
  static const COLORREF kHues[] = {RGB(0x2a, 0x8c, 0xe0), RGB(0x2e, 0xb8, 0x7a), RGB(0xe0, 0x8a, 0x2a),
                                   RGB(0x9a, 0x5a, 0xe0), RGB(0xd8, 0x4a, 0x5a), RGB(0x2a, 0xb0, 0xc0),
                                   RGB(0xc0, 0xa0, 0x2a)};
  unsigned sum = 0;
  for (char16_t ch : label) sum = sum * 31 + ch;
  return kHues[sum % (sizeof kHues / sizeof kHues[0])];
}

void Button(Canvas& c, const ArtItem& item) {
  const RECT r = Whole(c);
  const RECT inner{2, 2, c.Width() - 2, c.Height() - 2};
  switch (item.look) {
    case ArtItem::Look::Down: c.RoundedGradient(r, 10, RGB(0x4a, 0xa8, 0xff), kAccentDark, item.background); break;
    case ArtItem::Look::Selected:
      c.RoundedGradient(r, 10, kAccent, kAccent, item.background);
      c.RoundedGradient(inner, 8, RGB(0x30, 0x44, 0x58), RGB(0x24, 0x34, 0x44), CLR_INVALID);
      break;
    default:
      c.RoundedGradient(r, 10, kPanelEdge, kPanelEdge, item.background);
      c.RoundedGradient(RECT{1, 1, c.Width() - 1, c.Height() - 1}, 9, RGB(0x38, 0x4c, 0x60), RGB(0x26, 0x36, 0x46),
                        CLR_INVALID);
      break;
  }
  // As tall as the key allows, then as small as the row's widest label needs in its own key.
  int height = FitText(c.Height());
  for (const ArtItem::RowLabel& label : item.rowLabels) height = c.FittingHeight(label.width, label.text, height);
  c.Text(r, item.label, height, item.look == ArtItem::Look::Selected ? kLit : kText);
}

// A key that ends a page, among keys that choose (the audio page's OK beside its presets): an
// outline in the light accent, its label in the same colour; pressed, lit like any key.
void ActionKey(Canvas& c, const ArtItem& item) {
  if (item.look == ArtItem::Look::Down) {
    Button(c, item);
    return;
  }
  c.RoundedGradient(Whole(c), 10, kLit, kLit, item.background);
  c.RoundedGradient(RECT{2, 2, c.Width() - 2, c.Height() - 2}, 8, kPanel, kPanel, CLR_INVALID);
  int height = FitText(c.Height());
  for (const ArtItem::RowLabel& label : item.rowLabels) height = c.FittingHeight(label.width, label.text, height);
  c.Text(Whole(c), item.label, height, kLit);
}

// A check box: a light frame round a dark, empty box while off; lit, with a tick filling it,
// while on. Its corners show what lies under it ("bg").
void CheckBox(Canvas& c, const ArtItem& item) {
  const RECT r = Whole(c);
  const bool on = item.look == ArtItem::Look::Down;
  c.RoundedGradient(r, 6, kText, kDim, item.background);
  const RECT inside{3, 3, c.Width() - 3, c.Height() - 3};
  if (on) {
    c.RoundedGradient(inside, 4, RGB(0x4a, 0xa8, 0xff), kAccentDark, CLR_INVALID);
    c.Text(Whole(c), u"\u2713", c.Height() * 4 / 5, kText);
  } else {
    c.RoundedGradient(inside, 4, RGB(0x10, 0x18, 0x20), RGB(0x10, 0x18, 0x20), CLR_INVALID);
  }
}

// A title button shared by every screen: keyed out, so the screen's own picture of the key shows;
// pressed, a ring lights around it.
void TitleKey(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kBlack);
  if (item.look == ArtItem::Look::Down) c.Frame(RECT{4, 6, c.Width() - 4, c.Height() - 6}, 3, RGB(0x4a, 0xa8, 0xff));
}

void TitleButton(Canvas& c, const ArtItem& item) {
  const RECT r = Whole(c);
  c.Fill(r, kStrip);
  const RECT key{6, 8, c.Width() - 6, c.Height() - 8};
  if (item.look == ArtItem::Look::Down) {
    c.RoundedGradient(key, 10, RGB(0x4a, 0xa8, 0xff), kAccentDark, kStrip);
  } else {
    c.RoundedGradient(key, 10, RGB(0x32, 0x44, 0x56), RGB(0x26, 0x34, 0x42), kStrip);
  }
  c.Text(key, item.label, 22, kText);
}

void Launcher(Canvas& c, const ArtItem& item) {
  const COLORREF hue = TileHue(item.label);
  const bool down = item.look == ArtItem::Look::Down;
  c.Fill(Whole(c), kBlack);
  const int side = std::min(c.Width(), c.Height()) - 12;
  const int x = (c.Width() - side) / 2;
  const RECT tile{x, 6, x + side, 6 + side};
  // Dark enough behind the light label to read at a glance, the pressed tile darker still.
  const COLORREF top = down ? Mix(hue, kBlack, 1, 2) : Mix(hue, kBlack, 1, 5);
  const COLORREF bottom = down ? Mix(hue, kBlack, 4, 5) : Mix(hue, kBlack, 3, 5);
  if (down) {
    // The pressed and current tile: darker, inside a light rim.
    c.RoundedGradient(tile, 26, kText, kText, kBlack);
    c.RoundedGradient(RECT{tile.left + 3, tile.top + 3, tile.right - 3, tile.bottom - 3}, 23, top, bottom, CLR_INVALID);
  } else {
    c.RoundedGradient(tile, 26, top, bottom, kBlack);
  }
  const int length = static_cast<int>(item.label.size());
  c.Text(tile, item.label, length <= 1 ? side / 2 : length == 2 ? side * 2 / 5 : side * 3 / 10, kText);
}

// Round the dot the picture is see-through: the bar under it, which lets the wallpaper through,
// shows there.
void PageDot(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kBlack);
  const int radius = std::min(c.Width(), c.Height()) / 2 - 6;
  const bool down = item.look == ArtItem::Look::Down;
  c.Disc(c.Width() / 2, c.Height() / 2, radius, down ? kAccent : RGB(0x3a, 0x4a, 0x5a));
  c.Text(Whole(c), item.label, radius, down ? kText : kDim);
}

void TitleStrip(Canvas& c, const ArtItem& item) {
  c.Fill(RECT{0, 0, c.Width(), 70}, kStrip);
  c.Fill(RECT{0, 66, c.Width(), 70}, kAccent);
  // Between the back button and the volume indicator on the left, and the clock on the right,
  // unless the screen keeps that place for texts of its own.
  c.Text(RECT{item.labelLeft, 0, item.labelRight, 66}, item.label, kTitleSize, kText);
}

void Screen(Canvas& c, const ArtItem& item) {
  c.VerticalGradient(RECT{0, 70, c.Width(), c.Height()}, RGB(0x14, 0x1c, 0x26), RGB(0x0a, 0x0e, 0x14));
  TitleStrip(c, item);
}

// The title strip alone over black: a program that draws the whole picture lets its wallpaper
// show through below the strip.
void Strip(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kBlack);
  TitleStrip(c, item);
}

// Panels and bars are flat, so that digits and texts drawn on them with the same background
// colour sit on them without a visible box.
void Panel(Canvas& c, const RECT& r) {
  c.Fill(r, kPanelEdge);
  c.Fill(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, kPanel);
}

void Panel(Canvas& c) { Panel(c, Whole(c)); }

// A panel whose frame lies inside its picture, lined up with another panel's.
void FramedPanel(Canvas& c, const ArtItem& item) {
  if (!item.frame) return Panel(c);
  c.Fill(Whole(c), kBlack);
  Panel(c, *item.frame);
}

void Bar(Canvas& c) {
  c.Fill(Whole(c), kStrip);
  c.Fill(RECT{0, 0, c.Width(), std::min(2, c.Height())}, kAccent);
}

// An input field: darker than the panel it sits on (never black, which blits as transparent).
void Field(Canvas& c) {
  c.Fill(Whole(c), kPanelEdge);
  c.Fill(RECT{2, 2, c.Width() - 2, c.Height() - 2}, RGB(0x10, 0x18, 0x20));
}

void Glyph(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), item.background);
  // A value's digits, signs and separators fill their cells, still clear of their neighbours;
  // another sign in a cell as tall as the cell leaves it.
  const bool ofAValue = item.label.size() == 1 &&
                        std::u16string_view(u"0123456789+-:./").find(item.label[0]) != std::u16string_view::npos;
  if (ofAValue)
    c.Character(Whole(c), item.label, kText);
  else if (item.label.size() <= 1)
    c.Text(Whole(c), item.label, std::min(c.Height() * 9 / 10, c.Width() * 3 / 2), kText);
  else
    c.Text(Whole(c), item.label, c.Height() * 3 / 5, kText);
}

// A title that a screen draws on its strip itself (the loading screen's medium): the titles' size
// on the strip's colour.
void Heading(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), item.background);
  c.Text(Whole(c), item.label, kTitleSize, kText);
}

// A glyph that shows over whatever lies under it: drawn on its background colour, which is then
// keyed out, so that only the text and its edges (blended with that colour) remain.
void Mark(Canvas& c, const ArtItem& item) {
  Glyph(c, item);
  c.KeyOut(item.background);
}

// The play modes' icons, drawn over what lies under them (their background keyed out): lit while
// the mode is on, dim and struck through while off.

void StrikeThrough(Canvas& c, POINT from, POINT to, COLORREF under) {
  c.Line(from, to, 7, under);
  c.Line(from, to, 3, kDim);
}

// Repeat: a loop of two arrows, with a 1 inside while one track repeats (label off, one, all).
void RepeatIcon(Canvas& c, const ArtItem& item) {
  const COLORREF under = item.background;
  c.Fill(Whole(c), under);
  const bool off = item.label == u"off";
  const COLORREF ink = off ? kDim : kLit;
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  const RECT loop{cx - 20, cy - 15, cx + 20, cy + 15};
  c.RoundedGradient(loop, 10, ink, ink, CLR_INVALID);
  c.RoundedGradient(RECT{loop.left + 4, loop.top + 4, loop.right - 4, loop.bottom - 4}, 6, under, under, CLR_INVALID);
  c.Fill(RECT{cx + 1, loop.top, cx + 9, loop.top + 4}, under);
  c.ArrowHead(POINT{cx + 9, loop.top + 2}, 7, true, ink);
  c.Fill(RECT{cx - 9, loop.bottom - 4, cx - 1, loop.bottom}, under);
  c.ArrowHead(POINT{cx - 10, loop.bottom - 2}, 7, false, ink);
  if (item.label == u"one") c.Text(RECT{loop.left + 4, loop.top + 4, loop.right - 4, loop.bottom - 4}, u"1", 18, ink);
  if (off) StrikeThrough(c, POINT{loop.left, loop.bottom + 3}, POINT{loop.right, loop.top - 3}, under);
  c.KeyOut(under);
}

// Shuffle: two crossing arrows (label off, on).
void ShuffleIcon(Canvas& c, const ArtItem& item) {
  const COLORREF under = item.background;
  c.Fill(Whole(c), under);
  const bool off = item.label == u"off";
  const COLORREF ink = off ? kDim : kLit;
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  const int left = cx - 28, cross = cx - 12, right = cx + 10, span = 10;
  for (const int from : {-span, span}) {
    c.Line(POINT{left, cy + from}, POINT{cross, cy + from}, 4, ink);
    c.Line(POINT{cross, cy + from}, POINT{right, cy - from}, 4, ink);
    c.Line(POINT{right, cy - from}, POINT{right + 8, cy - from}, 4, ink);
    c.ArrowHead(POINT{right + 17, cy - from}, 9, true, ink);
  }
  if (off) StrikeThrough(c, POINT{left + 4, cy + span + 8}, POINT{right + 12, cy - span - 8}, under);
  c.KeyOut(under);
}

// A rounded ring a few pixels inside the picture's edge: the rest lets through what lies under.
void Highlight(Canvas& c) {
  c.Fill(Whole(c), kBlack);
  const RECT ring{3, 3, c.Width() - 3, c.Height() - 3};
  c.RoundedGradient(ring, 12, RGB(0x4a, 0xa8, 0xff), kAccent, CLR_INVALID);
  c.RoundedGradient(RECT{ring.left + 3, ring.top + 3, ring.right - 3, ring.bottom - 3}, 9, kBlack, kBlack, CLR_INVALID);
}

// The tuner's panel, in its own coordinates (it lies at (38, 75)): the display around the band,
// digits and indicators, and the six preset slots of the 3 x 2 grid with their numbers.
void RadioPanel(Canvas& c) {
  Panel(c);
  c.Frame(RECT{6, 6, c.Width() - 6, 152}, 1, kPanelEdge);
  for (int k = 0; k < 6; ++k) {
    const int left = 5 + 238 * (k % 3);
    const int top = 159 + 77 * (k / 3);
    c.Frame(RECT{left + 6, top + 6, left + 232, top + 71}, 1, kPanelEdge);
    c.Text(RECT{left + 10, top + 8, left + 34, top + 30}, std::u16string(1, char16_t(u'1' + k)), 16, kDim);
  }
}

void Caption(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kBlack);
  c.Text(Whole(c), item.label, 22, kText);
}

void Icon(Canvas& c, const ArtItem& item) {
  // The corners take the "bg" colour: black ones let the wallpaper show where the icon is drawn.
  c.RoundedGradient(Whole(c), c.Height() / 5, kAccent, kAccentDark, item.background);
  c.Text(Whole(c), item.label, FitText(c.Height()) * (item.label.size() > 2 ? 2 : 3) / 3 + 4, kText);
}

// A file's type in a list, drawn as a sign on an icon rather than written as a word: label
// `folder`, `up` (the folder above), `program`, `file`, `text`, `picture`, `video`, `music` (a
// note) or `unknown` (a question mark).
void FileType(Canvas& c, const ArtItem& item) {
  c.RoundedGradient(Whole(c), c.Height() / 5, kAccent, kAccentDark, item.background);
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  // A unit of the sign: 2 px on a list's 44 px icon; the signs are about 14 units across.
  const int u = std::max(1, std::min(c.Width(), c.Height()) / 22);
  const auto box = [&](int left, int top, int right, int bottom) {
    return RECT{cx + left * u, cy + top * u, cx + right * u, cy + bottom * u};
  };
  const auto line = [&](int x1, int y1, int x2, int y2, COLORREF color) {
    c.Line(POINT{cx + x1 * u, cy + y1 * u}, POINT{cx + x2 * u, cy + y2 * u}, u, color);
  };
  const std::u16string& type = item.label;
  if (type == u"folder" || type == u"up") {
    c.RoundedGradient(box(-7, -6, -1, -3), u, kText, kText, CLR_INVALID);
    c.RoundedGradient(box(-7, -4, 7, 6), u, kText, kText, CLR_INVALID);
    if (type == u"up") {
      line(0, 4, 0, -2, kAccentDark);
      line(-3, 1, 0, -2, kAccentDark);
      line(3, 1, 0, -2, kAccentDark);
    }
  } else if (type == u"file" || type == u"text") {
    c.Fill(box(-5, -7, 5, 7), kText);
    c.Fill(box(2, -7, 5, -4), kAccentDark);  // the page's corner folded down
    if (type == u"text")
      for (int row = 0; row < 3; ++row) c.Fill(box(-3, -2 + 3 * row, 3, -1 + 3 * row), kAccentDark);
  } else if (type == u"picture") {
    c.Fill(box(-7, -5, 7, 5), kText);
    c.Fill(box(-6, -4, 6, 4), kAccentDark);
    c.Disc(cx + 3 * u, cy - 1 * u, u + u / 2, kText);
    line(-6, 4, -2, -1, kText);
    line(-2, -1, 2, 4, kText);
  } else if (type == u"video") {
    // A strip of film with its holes along both edges, a play sign between them.
    c.Fill(box(-7, -5, 7, 5), kText);
    for (int x = -6; x <= 5; x += 3) {
      c.Fill(box(x, -4, x + 1, -3), kAccentDark);
      c.Fill(box(x, 3, x + 1, 4), kAccentDark);
    }
    c.ArrowHead(POINT{cx + 2 * u, cy}, 3 * u, true, kAccentDark);
  } else if (type == u"program") {
    c.Fill(box(-7, -6, 7, 6), kText);
    c.Fill(box(-7, -6, 7, -3), kAccentDark);
    c.Fill(box(-5, -1, 1, 0), kAccentDark);
    c.Fill(box(-5, 2, 3, 3), kAccentDark);
  } else {
    c.Text(Whole(c), type == u"music" ? u"\u266A" : u"?", FitText(c.Height()) + 4, kText);
  }
}

void Badge(Canvas& c) {
  c.Fill(Whole(c), kBlack);
  c.Disc(c.Width() / 2, c.Height() / 2, std::min(c.Width(), c.Height()) / 2 - 1, RGB(0x3c, 0xd0, 0x6a));
}

void SelectionFrame(Canvas& c) {
  c.Fill(Whole(c), kBlack);
  c.Frame(Whole(c), 4, kAccent);
}

// A key in its up look drawn into a larger picture, for panels whose keys are part of the panel;
// its label in the size of its row's (`row`: the labels of the panel's keys of its size).
void Key(Canvas& c, const RECT& r, const std::u16string& label, COLORREF under, const std::string& kind = "button",
         std::vector<ArtItem::RowLabel> row = {}) {
  ArtItem key;
  key.kind = kind;
  key.look = ArtItem::Look::Up;
  key.label = label;
  key.background = under;
  key.rowLabels = std::move(row);
  Canvas face(r.right - r.left, r.bottom - r.top);
  PaintArt(key, face);
  BitBlt(c.Dc(), r.left, r.top, face.Width(), face.Height(), face.Dc(), 0, 0, SRCCOPY);
}

// A row of the settings' list: a key with its label at the left in the rows' one size, the
// rest of it (right of `labelRight`) left to what the row shows of its state.
void SettingRow(Canvas& c, const ArtItem& item, int labelRight) {
  const bool down = item.look == ArtItem::Look::Down && item.kind == "link";
  c.RoundedGradient(Whole(c), 10, down ? RGB(0x4a, 0xa8, 0xff) : kPanelEdge, down ? kAccentDark : kPanelEdge,
                    item.background);
  if (!down)
    c.RoundedGradient(RECT{1, 1, c.Width() - 1, c.Height() - 1}, 9, RGB(0x38, 0x4c, 0x60), RGB(0x26, 0x36, 0x46),
                      CLR_INVALID);
  c.Text(RECT{18, 0, labelRight, c.Height()}, item.label, 24, kText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// A setting that opens a page of its own: its row, and at the right the mark of a way on.
void Link(Canvas& c, const ArtItem& item) {
  SettingRow(c, item, c.Width() - 60);
  c.Text(RECT{c.Width() - 60, 0, c.Width() - 12, c.Height()}, u"\u203A", 36, kText);
}

// A setting that is on or off, as a key of its own: its label, and at the right a key that reads
// OFF, or ON and lit while the setting is on (the down look).
void Switch(Canvas& c, const ArtItem& item) {
  SettingRow(c, item, c.Width() - 120);
  const RECT pill{c.Width() - 112, 10, c.Width() - 12, c.Height() - 10};
  if (item.look == ArtItem::Look::Down) {
    c.RoundedGradient(pill, 10, RGB(0x4a, 0xa8, 0xff), kAccentDark, CLR_INVALID);
    c.Text(pill, u"ON", 22, kText);
  } else {
    c.RoundedGradient(pill, 10, RGB(0x2a, 0x38, 0x46), RGB(0x1e, 0x2a, 0x36), CLR_INVALID);
    c.Text(pill, u"OFF", 22, kDim);
  }
}

// A button whose face, its label, is part of the panel under it: only a ring, lit while pressed.
// Both looks paint the same band, so that the released ring drawn over the lit one hides it.
void Ring(Canvas& c, const ArtItem& item) {
  constexpr int kBand = 5;
  const bool down = item.look == ArtItem::Look::Down;
  c.Fill(Whole(c), kBlack);
  if (down) {
    c.RoundedGradient(Whole(c), 12, RGB(0x4a, 0xa8, 0xff), kAccent, CLR_INVALID);
  } else {
    c.RoundedGradient(Whole(c), 12, kPanelEdge, kPanelEdge, CLR_INVALID);
    c.RoundedGradient(RECT{2, 2, c.Width() - 2, c.Height() - 2}, 10, RGB(0x38, 0x4c, 0x60), RGB(0x26, 0x36, 0x46),
                      CLR_INVALID);
  }
  c.RoundedGradient(RECT{kBand, kBand, c.Width() - kBand, c.Height() - kBand}, 12 - kBand, kBlack, kBlack, CLR_INVALID);
}

// A sunken field that texts are drawn into.
void Field(Canvas& c, const RECT& r) {
  c.Fill(r, kPanelEdge);
  c.Fill(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, RGB(0x12, 0x1a, 0x22));
}

// The system-information keypad panel, drawn at (72, 116): the code field, then two rows of six
// keys at the places of the skin's keypad buttons, whose released look is this panel.
void CodePanel(Canvas& c) {
  Panel(c);
  Field(c, RECT{8, 8, 376, 59});
  static const char16_t* const kLabels[2][6] = {{u"1", u"2", u"3", u"4", u"5", u"←"},
                                                {u"6", u"7", u"8", u"9", u"0", u"OK"}};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 6; ++col) {
      const int x = 20 + col * 106;
      const int y = 84 + row * 75;
      Key(c, RECT{x, y, x + 95, y + 60}, kLabels[row][col], kPanel);
    }
  }
}

// A setting's bar: its label, and the "OFF" key that the setting's "ON" picture covers.
void SwitchBar(Canvas& c, const ArtItem& item) {
  Panel(c);
  c.Text(RECT{16, 0, 400, c.Height()}, item.label, 24, kText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  Key(c, RECT{410, 11, 506, 49}, u"OFF", kPanel);
}

// The browser's path bar, drawn at (22, 73): the up key, the path field and the open key at the
// places of the skin's buttons, whose released look is this bar.
// The browser draws its path from the field's top-left corner (143, 16) on: the field reaches
// round it, so the text does not touch its edge.
void PathBar(Canvas& c) {
  Bar(c);
  Key(c, RECT{10, 10, 130, 66}, u"Up", kStrip);
  Field(c, RECT{135, 8, 633, 75});
  Key(c, RECT{637, 10, 747, 66}, u"Open", kStrip);
}

// The audio page's panel, drawn at (38, 75): the five preset keys and the OK key at the places of
// the skin's buttons, whose released look this panel is, and the sliders' names left of their
// tracks.
void AudioPanel(Canvas& c) {
  Panel(c);
  static const char16_t* const kPresets[5] = {u"Pop", u"Rock", u"Jazz", u"Classic", u"Flat"};
  for (int i = 0; i < 5; ++i) Key(c, RECT{12, 25 + 62 * i, 172, 81 + 62 * i}, kPresets[i], kPanel);
  Key(c, RECT{12, 337, 172, 387}, u"OK", kPanel, "action");
  static const char16_t* const kSliders[5] = {u"Treble", u"Bass", u"Volume", u"Balance", u"Fader"};
  static const int kTrackTop[5] = {33, 105, 177, 252, 324};
  for (int i = 0; i < 5; ++i)
    c.Text(RECT{186, kTrackTop[i] - 8, 292, kTrackTop[i] + 28}, kSliders[i], 20, kText,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The driving warning's panel: an amber sign at the left, left of where the text begins (90
// pixels in), and room for the text on the right.
void WarnPanel(Canvas& c) {
  Panel(c);
  const int r = 34;
  c.Disc(12 + r, c.Height() / 2, r, RGB(0xf0, 0xb0, 0x20));
  c.Text(RECT{12, 0, 12 + 2 * r, c.Height()}, u"!", r * 3 / 2, kStrip);
}

void LogoPanel(Canvas& c) {
  Panel(c);
  // The six logo tiles, in panel coordinates, each showing its logo small. The screen's slots
  // (0, 133, 270, 405, 540 and 670 wide of 130) are unevenly spaced; tiles one pitch apart each
  // lie inside its slot, clear of the selection mark's band.
  constexpr int kPitch = 134, kFirst = 12, kTile = 106;
  Canvas logo(400, 250);
  for (int i = 0; i < 6; ++i) {
    const RECT tile{kFirst + kPitch * i, 33, kFirst + kPitch * i + kTile, 142};
    c.RoundedGradient(tile, 8, RGB(0x32, 0x44, 0x56), RGB(0x24, 0x32, 0x40), RGB(0x22, 0x30, 0x3c));
    PaintBootLogo(logo, i + 1);
    StretchBlt(c.Dc(), tile.left + 5, tile.top + 5, kTile - 10, 60, logo.Dc(), 0, 0, 400, 250, SRCCOPY);
    c.Text(RECT{tile.left, tile.top + 72, tile.right, tile.bottom}, BootLogoName(i + 1), 18, kText);
  }
}

// A wide frame has a level meter beside its disc, its bars rising and falling from frame to frame
// and resting low on the stop picture.
void LevelMeter(Canvas& c, const ArtItem& item, int left) {
  static const int kLevels[3][8] = {{3, 6, 8, 5, 7, 4, 6, 2}, {6, 4, 5, 8, 4, 7, 3, 5}, {8, 5, 3, 6, 8, 5, 7, 4}};
  const bool stopped = item.label == u"stop";
  const int frame = item.label.empty() || stopped ? 0 : (item.label[0] - u'0') % 3;
  const int bars = 8;
  const int pitch = (c.Width() - left - 8) / bars;
  const int floor = c.Height() - 12;
  for (int i = 0; i < bars; ++i) {
    const int level = stopped ? 1 : kLevels[frame][i];
    const int top = floor - (floor - 10) * level / 8;
    const int x = left + i * pitch;
    c.Fill(RECT{x, top, x + pitch - 6, floor}, stopped ? kPanelEdge : Mix(kAccent, kLit, level, 8));
  }
}

// What the skin data adds to a picture: sunken fields, the section's buttons in their released
// look (a ring's face is a plain key, the ring lies over it) and captions.
void PaintExtras(const ArtItem& item, Canvas& c) {
  for (const RECT& r : item.fields) Field(c, r);
  const auto size = [](const RECT& r) { return std::pair(r.right - r.left, r.bottom - r.top); };
  for (const ArtItem::Key& key : item.keys) {
    std::vector<ArtItem::RowLabel> row;
    for (const ArtItem::Key& other : item.keys)
      if (size(other.rect) == size(key.rect) ||
          (other.rect.top == key.rect.top && other.rect.bottom == key.rect.bottom && other.kind == key.kind &&
           other.label.size() > 1 && key.label.size() > 1))
        row.push_back({other.label, static_cast<int>(other.rect.right - other.rect.left)});
    Key(c, key.rect, key.label, item.background, key.kind == "ring" ? "button" : key.kind, std::move(row));
  }
  for (const ArtItem::Label& label : item.labels) c.Text(label.rect, label.text, label.size, kText);
}

void DiscFrame(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kPanel);
  const bool wide = c.Width() > 2 * c.Height();
  if (wide) LevelMeter(c, item, c.Height() + 16);
  const int cx = wide ? c.Height() / 2 : c.Width() / 2;
  const int cy = c.Height() / 2;
  const int r = std::min(cx, cy) - 4;
  c.Disc(cx, cy, r, RGB(0xb8, 0xc4, 0xd0));
  c.Disc(cx, cy, r - 6, RGB(0x5a, 0x6a, 0x7a));
  if (item.label == u"stop") {
    c.Fill(RECT{cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3}, kText);
    return;
  }
  // A bright sector marker turns by a third of a circle per frame.
  const double angle = (item.label.empty() ? 0 : item.label[0] - u'0') * 2.0943951;
  const int mx = cx + static_cast<int>(std::cos(angle) * r * 0.6);
  const int my = cy + static_cast<int>(std::sin(angle) * r * 0.6);
  c.Disc(mx, my, r / 6, kAccent);
  c.Disc(cx, cy, r / 5, kPanel);
}

// A source's badge at the right end of a title-strip picture whose black rest lets the strip
// (and the title button on it) show through.
void SourceBadge(Canvas& c, const ArtItem& item) {
  c.Fill(Whole(c), kBlack);
  const RECT badge{c.Width() - 58, 12, c.Width() - 2, c.Height() - 12};
  c.RoundedGradient(badge, 8, kAccent, kAccentDark, kBlack);
  c.Text(badge, item.label, 20, kText);
}

// The dots run round a dark track of their own, the rest of the picture see-through: the dots
// that rest stand out from the track (3.5:1) on whatever wallpaper lies under the picture, the
// one that moves most of all, and those behind it fade into the resting ones.
void Spinner(Canvas& c, const ArtItem& item) {
  constexpr COLORREF kResting = RGB(0x74, 0x84, 0x96);
  c.Fill(Whole(c), kBlack);
  const int step = item.label.empty() ? 0 : std::stoi(std::string(item.label.begin(), item.label.end()));
  const int cx = c.Width() / 2;
  const int cy = c.Height() / 2;
  const int r = std::min(cx, cy) - 10;
  c.Disc(cx, cy, r + 10, kPanel);
  c.Disc(cx, cy, r - 10, kBlack);
  for (int i = 0; i < 12; ++i) {
    const double angle = i * 0.5235988 - 1.5707963;
    const int age = (step - i + 12) % 12;
    c.Disc(cx + static_cast<int>(std::cos(angle) * r), cy + static_cast<int>(std::sin(angle) * r), age == 0 ? 8 : 6,
           Mix(kLit, kResting, std::min(age, 6), 6));
  }
}

void Thumbnail(Canvas& c, const ArtItem& item) {
  const int index = item.label.empty() ? 0 : std::stoi(std::string(item.label.begin(), item.label.end()));
  const Wallpaper& w = WallpaperAt(index);
  PaintWallpaper(c, w.from, w.to, w.glow);
  c.Frame(Whole(c), 2, kPanelEdge);
}

}  // namespace

void PaintWallpaper(Canvas& c, COLORREF from, COLORREF to, COLORREF glow) {
  c.DiagonalGradient(from, to);
  // Two soft glows give depth without drawing attention from the icons.
  const int w = c.Width();
  const int h = c.Height();
  for (int k = 6; k >= 1; --k) { c.Disc(w * 3 / 4, h / 3, w * k / 24, Mix(to, glow, 7 - k, 14)); }
  for (int k = 4; k >= 1; --k) { c.Disc(w / 6, h * 5 / 6, w * k / 32, Mix(from, glow, 5 - k, 18)); }
}

void PaintArt(const ArtItem& item, Canvas& c) {
  const std::string& k = item.kind;
  if (k == "button")
    Button(c, item);
  else if (k == "action")
    ActionKey(c, item);
  else if (k == "title")
    TitleButton(c, item);
  else if (k == "check")
    CheckBox(c, item);
  else if (k == "titlekey")
    TitleKey(c, item);
  else if (k == "launcher")
    Launcher(c, item);
  else if (k == "page")
    PageDot(c, item);
  else if (k == "screen")
    Screen(c, item);
  else if (k == "strip")
    Strip(c, item);
  else if (k == "panel")
    FramedPanel(c, item);
  else if (k == "bar")
    Bar(c);
  else if (k == "fill")
    c.VerticalGradient(Whole(c), kAccent, kAccentDark);
  else if (k == "glyph")
    Glyph(c, item);
  else if (k == "mark")
    Mark(c, item);
  else if (k == "heading")
    Heading(c, item);
  else if (k == "highlight")
    Highlight(c);
  else if (k == "repeat")
    RepeatIcon(c, item);
  else if (k == "shuffle")
    ShuffleIcon(c, item);
  else if (k == "radiopanel")
    RadioPanel(c);
  else if (k == "caption")
    Caption(c, item);
  else if (k == "icon")
    Icon(c, item);
  else if (k == "badge")
    Badge(c);
  else if (k == "filetype")
    FileType(c, item);
  else if (k == "frame")
    SelectionFrame(c);
  else if (k == "logopanel")
    LogoPanel(c);
  else if (k == "codepanel")
    CodePanel(c);
  else if (k == "audiopanel")
    AudioPanel(c);
  else if (k == "warnpanel")
    WarnPanel(c);
  else if (k == "switchbar")
    SwitchBar(c, item);
  else if (k == "pathbar")
    PathBar(c);
  else if (k == "disc")
    DiscFrame(c, item);
  else if (k == "source")
    SourceBadge(c, item);
  else if (k == "field")
    Field(c);
  else if (k == "spinner")
    Spinner(c, item);
  else if (k == "thumb")
    Thumbnail(c, item);
  else if (k == "switch")
    Switch(c, item);
  else if (k == "link")
    Link(c, item);
  else if (k == "ring")
    Ring(c, item);
  else
    Panel(c);
  PaintExtras(item, c);
}
