// The skin slider: where its thumb stands for a position, how presses and drags move it, its
// edges (a press on the track's right edge, slow drags, a maximum changed under the thumb, a
// thumb with no room to travel), and what it draws over the screen's background.
#include <common.h>
#include "shell/screens/sources/SkinSlider.h"

#include <gtest/gtest.h>

namespace {

// Track 100..400 (300 wide) with a 20-pixel thumb: travel 280.
CSkinSlider Wide(int max) {
  CSkinSlider s;
  s.Init(100, 50, 400, 70, 100, 50, 120, 70, nullptr, nullptr, nullptr);
  s.SetMax(max);
  return s;
}

TEST(SkinSlider, TheThumbStandsAtItsShareOfTheTravel) {
  struct Case {
    int max, pos, left;
  } cases[] = {{40, 20, 240}, {40, 0, 100}, {40, 40, 380}, {40, 1, 107}, {140, 70, 240}, {400, 150, 205}, {3, 1, 193}};
  for (const Case& c : cases) {
    SCOPED_TRACE("max " + std::to_string(c.max) + " pos " + std::to_string(c.pos));
    CSkinSlider s = Wide(c.max);
    s.SetPos(c.pos);
    EXPECT_EQ(s.GetPos(), c.pos);
    EXPECT_EQ(s.Thumb().left, c.left);
    EXPECT_EQ(s.Thumb().right, c.left + 20) << "the thumb keeps its width";
  }
}

TEST(SkinSlider, PositionsAreHeldToTheRange) {
  CSkinSlider s = Wide(40);
  s.OffsetPos(55);
  EXPECT_EQ(s.GetPos(), 40);
  EXPECT_EQ(s.Thumb().left, 380);
  s.OffsetPos(-100);
  EXPECT_EQ(s.GetPos(), 0);
  EXPECT_EQ(s.Thumb().left, 100);
}

TEST(SkinSlider, APressOnTheTrackJumpsTheThumbAndAPressOnTheThumbHoldsIt) {
  CSkinSlider s = Wide(40);
  s.SetPos(20);  // thumb 240..260
  EXPECT_TRUE(s.OnMouse(SLIDER_PRESS, 250, 60));
  EXPECT_TRUE(s.IsPressed());
  EXPECT_EQ(s.GetPos(), 20) << "the thumb is grabbed where it stands";
  s.OnMouse(SLIDER_RELEASE, 250, 60);
  EXPECT_FALSE(s.IsPressed());

  // 140 pixels right of the thumb's left edge: half the travel, 20 positions.
  EXPECT_TRUE(s.OnMouse(SLIDER_PRESS, 380, 60));
  EXPECT_EQ(s.GetPos(), 40);
  // At the track's left end, left of the thumb: a negative step, held at 0.
  s.SetPos(20);
  EXPECT_TRUE(s.OnMouse(SLIDER_PRESS, 100, 60));
  EXPECT_EQ(s.GetPos(), 0);
  EXPECT_EQ(s.Thumb().left, 100);
}

TEST(SkinSlider, APressOutsideTheTrackIsNotTheSlidersAndDropsAHeldPress) {
  CSkinSlider s = Wide(40);
  ASSERT_TRUE(s.OnMouse(SLIDER_PRESS, 110, 60));
  for (POINT p : {POINT{400, 60}, POINT{99, 60}, POINT{200, 49}, POINT{200, 70}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_FALSE(s.OnMouse(SLIDER_PRESS, p.x, p.y)) << "the right and bottom edges lie outside";
    EXPECT_FALSE(s.IsPressed());
    EXPECT_FALSE(s.OnMouse(SLIDER_MOVE, p.x + 50, p.y)) << "a move without a press does nothing";
    EXPECT_EQ(s.GetPos(), 0);
  }
}

TEST(SkinSlider, ADragMovesByWholePositionsAndItsAnchorFollowsTheFinger) {
  // Track 0..276 with a 20-pixel thumb: travel 256; maximum 32, so 8 pixels a position.
  CSkinSlider s;
  s.Init(0, 0, 276, 20, 0, 0, 20, 20, nullptr, nullptr, nullptr)->SetMax(32);
  ASSERT_TRUE(s.OnMouse(SLIDER_PRESS, 10, 10));
  EXPECT_TRUE(s.OnMouse(SLIDER_MOVE, 18, 10));
  EXPECT_EQ(s.GetPos(), 1);
  for (int x = 25; x < 200; x += 7) {
    EXPECT_TRUE(s.OnMouse(SLIDER_MOVE, x, 10));
    EXPECT_EQ(s.GetPos(), 1) << "a slow drag in 7-pixel steps never moves the thumb";
  }
  s.OnMouse(SLIDER_MOVE, 195, 10);
  s.OnMouse(SLIDER_MOVE, 171, 10);
  EXPECT_EQ(s.GetPos(), 0) << "24 pixels back: three positions, held at 0";
  EXPECT_FALSE(s.OnMouse(SLIDER_RELEASE, 171, 10));
  EXPECT_FALSE(s.OnMouse(SLIDER_MOVE, 250, 10)) << "released: moves are not the slider's";
  EXPECT_EQ(s.GetPos(), 0);
}

TEST(SkinSlider, ARaisedMaximumLeavesTheThumbWhereItStandsUntilTheNextMove) {
  CSkinSlider s = Wide(40);
  s.SetPos(40);
  ASSERT_EQ(s.Thumb().left, 380);
  EXPECT_TRUE(s.SetMax(80));
  EXPECT_EQ(s.GetPos(), 40);
  EXPECT_EQ(s.Thumb().left, 380);
  s.OffsetPos(-1);
  EXPECT_EQ(s.Thumb().left, 236) << "39 of 80";
}

// A maximum set below the position used to leave the slider stuck: every later move was refused
// while the position lay past the maximum.
TEST(SkinSlider, AMaximumBelowThePositionTakesThePositionDownAndMovesGoOn) {
  CSkinSlider s = Wide(400);
  s.SetPos(300);
  EXPECT_TRUE(s.SetMax(140));
  EXPECT_EQ(s.GetPos(), 140);
  EXPECT_EQ(s.Thumb().left, 380) << "at the far right, as the position says";
  s.OffsetPos(-70);
  EXPECT_EQ(s.GetPos(), 70);
  EXPECT_EQ(s.Thumb().left, 240);
  ASSERT_TRUE(s.OnMouse(SLIDER_PRESS, 250, 60));
  s.OnMouse(SLIDER_MOVE, 290, 60);
  EXPECT_EQ(s.GetPos(), 90);
}

// A thumb as wide as its track has no travel: the old division by it gave no number at all.
TEST(SkinSlider, AThumbWithNoRoomToTravelNeverMoves) {
  for (int thumbRight : {300, 320}) {
    SCOPED_TRACE(thumbRight);
    CSkinSlider s;
    s.Init(0, 0, 300, 20, 0, 0, thumbRight, 20, nullptr, nullptr, nullptr)->SetMax(140);
    EXPECT_TRUE(s.OnMouse(SLIDER_PRESS, 250, 10));
    EXPECT_TRUE(s.OnMouse(SLIDER_MOVE, 100, 10));
    s.OffsetPos(70);
    EXPECT_EQ(s.Thumb().left, 0);
    s.OnMouse(SLIDER_MOVE, 5, 10);
    EXPECT_EQ(s.GetPos(), 70) << "only what the owner sets";
  }
}

TEST(SkinSlider, NoMaximumNoMovement) {
  CSkinSlider s = Wide(0);
  ASSERT_TRUE(s.OnMouse(SLIDER_PRESS, 300, 60));
  s.OnMouse(SLIDER_MOVE, 390, 60);
  s.OffsetPos(5);
  EXPECT_EQ(s.GetPos(), 0);
  EXPECT_EQ(s.Thumb().left, 100);
}

// ---------------------------------------------------------------- drawing

constexpr COLORREF kBackground = RGB(20, 60, 100);
constexpr COLORREF kStale = RGB(1, 2, 3);
constexpr COLORREF kTrack = RGB(90, 90, 90);
constexpr COLORREF kFill = RGB(30, 160, 230);
constexpr COLORREF kThumb = RGB(240, 240, 240);

class Image {
public:
  Image(int w, int h, COLORREF c) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_dc.GetSafeHdc(), w, h);
    m_old = SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    m_dc.FillSolidRect(0, 0, w, h, c);
  }
  ~Image() {
    SelectObject(m_dc.GetSafeHdc(), m_old);
    DeleteObject(m_bitmap);
  }
  // The picture alone, for the slider to draw (the image lets go of it).
  HBITMAP Take() {
    SelectObject(m_dc.GetSafeHdc(), m_old);
    HBITMAP bitmap = m_bitmap;
    m_bitmap = CreateCompatibleBitmap(m_dc.GetSafeHdc(), 1, 1);
    m_old = SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    return bitmap;
  }
  CDC* Dc() { return &m_dc; }
  COLORREF At(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
  CDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

TEST(SkinSliderDraw, TrackFillToTheThumbsCentreAndThumbOverTheBackground) {
  Image screen(500, 100, kStale), window(500, 100, kStale);
  // The background copy covers the screen from (22, 40), as the audio page's does.
  Image back(478, 60, kBackground);
  HBITMAP track = Image(300, 20, kTrack).Take();
  HBITMAP fill = Image(300, 20, kFill).Take();
  HBITMAP thumb = Image(20, 20, kThumb).Take();
  CSkinSlider s;
  s.Init(100, 50, 420, 80, 100, 55, 120, 75, thumb, fill, track)->SetMax(40);
  s.SetPos(20);  // thumb 250..270, centre 260
  s.Draw(window.Dc(), screen.Dc(), back.Dc(), 22, 40);

  EXPECT_EQ(screen.At(105, 52), kFill) << "the fill over the track, from the left";
  EXPECT_EQ(screen.At(259, 52), kFill);
  EXPECT_EQ(screen.At(260, 52), kTrack) << "the fill ends at the thumb's centre";
  EXPECT_EQ(screen.At(260, 60), kThumb);
  EXPECT_EQ(screen.At(405, 75), kBackground) << "past the track picture: the background copy";
  EXPECT_EQ(screen.At(99, 60), kStale) << "nothing outside the track";
  EXPECT_EQ(window.At(260, 60), kThumb) << "the track's area copied to the window";
  EXPECT_EQ(window.At(430, 60), kStale);

  s.SetPos(0);
  s.Draw(nullptr, screen.Dc(), back.Dc(), 22, 40);
  EXPECT_EQ(screen.At(105, 52), kFill) << "left of the thumb's centre at the far left";
  EXPECT_EQ(screen.At(115, 52), kTrack);
  EXPECT_EQ(screen.At(250, 60), kTrack) << "the old thumb is gone";
  EXPECT_EQ(window.At(260, 60), kThumb) << "without a window only the image changes";
  DeleteObject(track);
  DeleteObject(fill);
  DeleteObject(thumb);
}

}  // namespace
