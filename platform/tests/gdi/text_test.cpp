/*
 * Draws text on small canvases and judges it from the pixels, so the checks hold for what was
 * painted and not only for what the calls returned. Most tests take the ink box, the bounds of the
 * pixels that differ from the white background, and compare it with a rectangle, a point or a
 * measured extent. Tolerances of a few pixels allow for the blank space around glyphs. Where a
 * position can't settle the question, two canvases made with the same font and size are compared
 * pixel by pixel.
 */
#include "test_canvas.h"

#include <gtest/gtest.h>

#include <string>

using gdi_test::Canvas;
using gdi_test::InkBox;
using gdi_test::Inside;
using gdi_test::Px;

namespace {

constexpr uint32_t kWhite = Px(255, 255, 255);

// A negative height asks for a character height and a positive one for a cell height, as
// CreateFontIndirectW takes them. The face must be at most 31 characters: the copy has no bound of
// its own, and the zeroed structure supplies the terminator. The caller owns the font and must
// delete it, or pass it to a TextCanvas, which does.
HFONT MakeFont(int height, const char16_t* face, BYTE charSet = ANSI_CHARSET, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  std::u16string name(face);
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// A white canvas with a font selected, black text on a transparent background.
class TextCanvas : public Canvas {
public:
  // Takes over the font: the destructor deletes it, so the same handle must not be given to two
  // canvases.
  TextCanvas(int w, int h, HFONT font) : Canvas(w, h, RGB(255, 255, 255)), font_(font) {
    old_ = SelectObject(dc(), font);
    SetBkMode(dc(), TRANSPARENT);
    SetTextColor(dc(), RGB(0, 0, 0));
  }
  // The old font goes back first, because a font should not be deleted while a DC has it selected.
  // This body runs before the base class's destructor, so dc() can still be used here.
  ~TextCanvas() {
    SelectObject(dc(), old_);
    DeleteObject(font_);
  }
  // The rectangle is a copy, so a change DrawTextW makes to it does not reach the caller. The box
  // returned covers all ink on the canvas, including that of earlier draws.
  RECT Draw(const char16_t* text, RECT r, UINT format) {
    DrawTextW(dc(), text, -1, &r, format);
    return InkBox(Pixels(), kWhite);
  }

private:
  HFONT font_;
  HGDIOBJ old_;
};

TEST(DrawText, SingleLineTextLandsInsideItsRectangleWithTheAlignmentAsked) {
  const RECT r{20, 10, 180, 70};
  struct Case {
    const char* name;
    UINT format;
  } cases[] = {
      {"left, centred vertically", DT_LEFT | DT_VCENTER | DT_SINGLELINE},
      {"centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {"right", DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
      {"top", DT_CENTER | DT_TOP | DT_SINGLELINE},
      {"bottom", DT_CENTER | DT_BOTTOM | DT_SINGLELINE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas for each case keeps the ink of the last alignment out of this one's box.
    TextCanvas canvas(200, 80, MakeFont(-20, u"Tahoma"));
    RECT ink = canvas.Draw(u"Hello", r, c.format);
    ASSERT_FALSE(ink.right == 0) << "no ink";
    EXPECT_TRUE(Inside(ink, r));
    int leftGap = ink.left - r.left, rightGap = r.right - ink.right;
    int topGap = ink.top - r.top, bottomGap = r.bottom - ink.bottom;
    // DT_LEFT and DT_TOP are zero and can't be found with a mask, so they are what remains in the
    // final else branches.
    if (c.format & DT_RIGHT) {
      EXPECT_LE(rightGap, 3);
    } else if (c.format & DT_CENTER) {
      // Moving the ink by one pixel changes the difference of the gaps by two: gaps of 58 and 61
      // pass, 57 and 61 do not.
      EXPECT_LE(std::abs(leftGap - rightGap), 3);
    } else {
      EXPECT_LE(leftGap, 3);
    }
    // "Hello" has no descender: its ink ends on the baseline, a descent above the cell's bottom.
    if (c.format & DT_VCENTER) {
      EXPECT_LE(std::abs(topGap - bottomGap), 8);
    } else if (c.format & DT_BOTTOM) {
      EXPECT_LE(bottomGap, 8);
    } else {
      EXPECT_LE(topGap, 8);
    }
  }
}

TEST(DrawText, EndEllipsisShowsTheStartAndThreeDotsWithinTheRectangle) {
  const RECT r{10, 0, 110, 30};
  const std::u16string text = u"The quick brown fox jumps over";
  // The canvas reaches 90 pixels beyond the rectangle's right edge, so text running over that edge
  // would show up in the ink box.
  TextCanvas shown(200, 30, MakeFont(-18, u"Tahoma"));
  RECT ink = shown.Draw(text.c_str(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_TRUE(Inside(ink, r));
  hu::Surface picture = shown.Pixels();
  // The same pixels as some start of the text followed by "...", drawn without an ellipsis.
  bool matched = false;
  // The number of characters kept depends on the font's widths, so each length is tried from one
  // upwards until a picture matches. The whole text is never a candidate, so a match means
  // something was left out.
  for (size_t keep = 1; keep < text.size() && !matched; ++keep) {
    TextCanvas expected(200, 30, MakeFont(-18, u"Tahoma"));
    expected.Draw((text.substr(0, keep) + u"...").c_str(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    matched = expected.Pixels().pixels == picture.pixels;
  }
  EXPECT_TRUE(matched);

  // Without the ellipsis the text is cut at the rectangle's edge (the phone program's way).
  TextCanvas cut(200, 30, MakeFont(-18, u"Tahoma"));
  RECT cutInk = cut.Draw(text.c_str(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  EXPECT_TRUE(Inside(cutInk, r));
  // Ink must come within two pixels of the edge at 110, so a cut at the last whole word or
  // character that leaves a wider gap fails.
  EXPECT_GE(cutInk.right, r.right - 2);
  TextCanvas unclipped(200, 30, MakeFont(-18, u"Tahoma"));
  // Ink beyond the edge here proves that the text is too long for the rectangle, without which the
  // two checks above would say little about clipping.
  EXPECT_GT(unclipped.Draw(text.c_str(), r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP).right, r.right);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
  TextCanvas canvas(200, 100, MakeFont(-20, u"Arial"));
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"Radio 87.5", 10, &extent));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  // The rectangle starts as a single pixel, so the size checked below can only come from
  // DT_CALCRECT moving its right and bottom edges.
  RECT r{5, 5, 6, 6};
  int height = DrawTextW(canvas.dc(), u"Radio 87.5", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(height, tm.tmHeight);
  EXPECT_EQ(r.right - r.left, extent.cx);
  EXPECT_EQ(r.bottom - r.top, extent.cy);
  EXPECT_EQ(InkBox(canvas.Pixels(), kWhite).right, 0) << "nothing drawn";

  RECT wrapped{0, 0, 60, 0};
  // DrawTextW returns the height of the text, so dividing by the height of one line gives the
  // number of lines. Only the width of 60 matters on input; the zero height is replaced.
  int lines = DrawTextW(canvas.dc(), u"one two three four", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK) / tm.tmHeight;
  EXPECT_GE(lines, 3) << "broken between words to fit 60 pixels";
}

TEST(DrawText, WordBreakPutsWordsOnLinesWithinTheWidth) {
  TextCanvas canvas(200, 200, MakeFont(-16, u"Tahoma"));
  RECT r{10, 10, 90, 190};
  RECT ink = canvas.Draw(u"alpha beta gamma delta", r, DT_LEFT | DT_WORDBREAK);
  EXPECT_TRUE(Inside(ink, r));
  EXPECT_GT(ink.bottom - ink.top, 40) << "more than two lines";
}

TEST(DrawText, PrefixCharactersUnderlineTheNextOneUnlessSwitchedOff) {
  TextCanvas plain(120, 30, MakeFont(-16, u"Tahoma")), doubled(120, 30, MakeFont(-16, u"Tahoma"));
  plain.Draw(u"A&B", {0, 0, 120, 30}, DT_SINGLELINE | DT_NOPREFIX);
  // Without DT_NOPREFIX a doubled ampersand stands for one literal ampersand, so this must give
  // the same picture as the plain "A&B" above.
  doubled.Draw(u"A&&B", {0, 0, 120, 30}, DT_SINGLELINE);
  EXPECT_EQ(plain.Pixels().pixels, doubled.Pixels().pixels);
  TextCanvas word(120, 30, MakeFont(-16, u"Tahoma")), marked(120, 30, MakeFont(-16, u"Tahoma"));
  RECT wordInk = word.Draw(u"File", {0, 0, 120, 30}, DT_SINGLELINE);
  RECT markedInk = marked.Draw(u"&File", {0, 0, 120, 30}, DT_SINGLELINE);
  // The underline counts as ink too and may begin a pixel to the side of the F, hence the
  // tolerance.
  EXPECT_NEAR(markedInk.left, wordInk.left, 1);
  EXPECT_GT(markedInk.bottom, wordInk.bottom) << "the underline lies below the baseline";
}

TEST(Text, ChineseTextDrawsInkInAChineseFontAndThroughALatinOne) {
  // Each std::pair turns its literal into a pointer, which gives both the one type a braced list
  // needs. The character set macros are ints, so the value is cast back to BYTE below.
  for (auto [face, charSet] : {std::pair{u"幼圆", GB2312_CHARSET}, std::pair{u"Tahoma", ANSI_CHARSET}}) {
    TextCanvas a(120, 40, MakeFont(-24, face, static_cast<BYTE>(charSet)));
    TextCanvas b(120, 40, MakeFont(-24, face, static_cast<BYTE>(charSet)));
    RECT inkA = a.Draw(u"蓝牙", {0, 0, 120, 40}, DT_SINGLELINE);
    b.Draw(u"电话", {0, 0, 120, 40}, DT_SINGLELINE);
    EXPECT_GT(inkA.right - inkA.left, 30) << "two wide characters";
    EXPECT_GT(inkA.bottom - inkA.top, 12);
    // Missing-glyph boxes would look alike for both words, so two different words must give
    // different pictures.
    EXPECT_NE(a.Pixels().pixels, b.Pixels().pixels) << "real glyphs, not two missing-glyph boxes";
  }
  // UTF-16 beyond the basic plane and a lone surrogate do not break the line.
  TextCanvas c(200, 40, MakeFont(-20, u"Tahoma"));
  SIZE s{};
  // The literal is split because b is a hex digit and would be read as part of the escape before
  // it. The length counts UTF-16 units: a is one, the surrogate pair two, b one and the lone
  // surrogate one, five in all.
  EXPECT_TRUE(GetTextExtentPoint32W(c.dc(),
                                    u"a\xD83D\xDE00"
                                    u"b\xD800",
                                    5, &s));
  EXPECT_GT(s.cx, 0);
}

TEST(Text, HeightsFollowTheLogFontRules) {
  Canvas c(10, 10);
  HFONT em = MakeFont(-20, u"Tahoma"), cell = MakeFont(20, u"Tahoma");
  TEXTMETRICW tm{};
  SelectObject(c.dc(), em);
  GetTextMetricsW(c.dc(), &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20) << "negative: the character height";
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  SelectObject(c.dc(), cell);
  GetTextMetricsW(c.dc(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1) << "positive: the cell height";
  // Selecting a stock font frees the last test font from the DC, so that both can be deleted.
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(em);
  DeleteObject(cell);
}

// A width asked for narrows the characters, not their height: digits made to fit a narrow cell.
TEST(Text, AWidthAskedForNarrowsTheCharactersKeepingTheirHeight) {
  Canvas c(10, 10);
  HFONT natural = MakeFont(-40, u"Tahoma");
  TEXTMETRICW tm{};
  SelectObject(c.dc(), natural);
  GetTextMetricsW(c.dc(), &tm);
  SIZE wide{};
  GetTextExtentPoint32W(c.dc(), u"2026", 4, &wide);
  LOGFONTW lf{};
  lf.lfHeight = -40;
  // lfWidth is an average character width, so half the natural average should halve the text's
  // extent.
  lf.lfWidth = tm.tmAveCharWidth / 2;
  HFONT narrow = CreateFontIndirectW(&lf);
  SelectObject(c.dc(), narrow);
  SIZE half{};
  GetTextExtentPoint32W(c.dc(), u"2026", 4, &half);
  // The tolerance is a tenth of the natural width: for 80 pixels, anything from 32 to 48 passes.
  EXPECT_NEAR(half.cx, wide.cx / 2, wide.cx / 10);
  EXPECT_EQ(half.cy, wide.cy);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(natural);
  DeleteObject(narrow);

  // The temporary canvas lives to the end of the statement and the box is returned by value, so
  // nothing refers to the canvas afterwards.
  const RECT full = TextCanvas(200, 60, MakeFont(-40, u"Tahoma")).Draw(u"8", {0, 0, 200, 60}, DT_SINGLELINE);
  lf.lfWidth = tm.tmAveCharWidth / 2;
  const RECT thin = TextCanvas(200, 60, CreateFontIndirectW(&lf)).Draw(u"8", {0, 0, 200, 60}, DT_SINGLELINE);
  EXPECT_EQ(thin.bottom - thin.top, full.bottom - full.top) << "as tall";
  // For a digit 20 pixels wide the narrowed one must stay below 15.
  EXPECT_LT(thin.right - thin.left, (full.right - full.left) * 3 / 4) << "narrower";
}

TEST(Text, BoldIsWiderAndEdgesAreAntiAliased) {
  Canvas c(10, 10);
  HFONT normal = MakeFont(-24, u"Tahoma"), bold = MakeFont(-24, u"Tahoma", ANSI_CHARSET, 600);
  SIZE n{}, b{};
  SelectObject(c.dc(), normal);
  GetTextExtentPoint32W(c.dc(), u"Settings", 8, &n);
  SelectObject(c.dc(), bold);
  GetTextExtentPoint32W(c.dc(), u"Settings", 8, &b);
  EXPECT_GT(b.cx, n.cx);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(normal);
  DeleteObject(bold);

  TextCanvas t(100, 40, MakeFont(-24, u"Tahoma"));
  t.Draw(u"Oslo", {0, 0, 100, 40}, DT_SINGLELINE);
  hu::Surface s = t.Pixels();
  // Blended edges show up as pixels that are neither zero nor the white of the background.
  bool grey = std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return p != 0 && p != kWhite; });
  EXPECT_TRUE(grey);
}

TEST(ExtTextOut, OpaqueFillsTheRectangleAndClippedCutsTheText) {
  TextCanvas c(200, 40, MakeFont(-20, u"Tahoma"));
  SetBkColor(c.dc(), RGB(0, 0, 255));
  RECT box{10, 5, 40, 35};
  ExtTextOutW(c.dc(), 10, 8, ETO_OPAQUE | ETO_CLIPPED, &box, u"Wide text", 9, nullptr);
  EXPECT_EQ(c.At(12, 6), Px(0, 0, 255));
  // Right and bottom edges are exclusive, so (39, 34) is the last pixel inside the box.
  EXPECT_EQ(c.At(39, 34), Px(0, 0, 255));
  // The blue fill differs from white and counts as ink, so this holds both the fill and the text
  // to the box.
  RECT ink = InkBox(c.Pixels(), kWhite);
  EXPECT_TRUE(Inside(ink, box));
}

TEST(ExtTextOut, TextAlignmentPlacesTheTextAroundThePoint) {
  TextCanvas right(200, 60, MakeFont(-20, u"Tahoma")), baseline(200, 60, MakeFont(-20, u"Tahoma"));
  SetTextAlign(right.dc(), TA_RIGHT | TA_TOP);
  TextOutW(right.dc(), 150, 10, u"End", 3);
  RECT ink = InkBox(right.Pixels(), kWhite);
  EXPECT_LE(ink.right, 150);
  // Up to four pixels may stay blank between the last glyph's ink and the reference point at 150.
  EXPECT_GE(ink.right, 146);

  SetTextAlign(baseline.dc(), TA_LEFT | TA_BASELINE);
  TextOutW(baseline.dc(), 10, 40, u"H", 1);
  // The bottom of the box is exclusive: 40 means that the last inked row is 39, just above the
  // baseline.
  EXPECT_EQ(InkBox(baseline.Pixels(), kWhite).bottom, 40) << "H sits on the baseline";
}

TEST(ExtTextOut, OpaqueBackgroundModeFillsTheTextCell) {
  TextCanvas c(100, 40, MakeFont(-20, u"Tahoma"));
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), RGB(0, 255, 0));
  SIZE s{};
  GetTextExtentPoint32W(c.dc(), u"ab", 2, &s);
  TextOutW(c.dc(), 5, 5, u"ab", 2);
  // The green background makes the whole cell ink, so the box must match the measured extent
  // exactly, with no tolerance for glyph shapes.
  RECT ink = InkBox(c.Pixels(), kWhite);
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 5 + s.cx);
  EXPECT_EQ(ink.bottom, 5 + s.cy);
}

}  // namespace
