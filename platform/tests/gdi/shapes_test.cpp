/*
 * Draws rectangles, ellipses, lines and clipped shapes on a small black canvas and checks which
 * pixels changed. The fixture selects a red pen and a blue brush, so a pixel's colour tells
 * whether the outline, the fill or neither reached it. InkBox gives the extent of everything drawn
 * so far, while At looks at single pixels.
 */
#include "test_canvas.h"

#include <gtest/gtest.h>

using gdi_test::Canvas;
using gdi_test::InkBox;
using gdi_test::Px;

namespace {

constexpr uint32_t kRed = Px(255, 0, 0), kBlue = Px(0, 0, 255), kBlack = 0;

class Shapes : public ::testing::Test {
protected:
  Shapes() : canvas(20, 20) {
    pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    brush = CreateSolidBrush(RGB(0, 0, 255));
    oldPen = SelectObject(canvas.dc(), pen);
    oldBrush = SelectObject(canvas.dc(), brush);
  }
  // The pen and brush must leave the DC before they are deleted. The canvas is a member, so its DC
  // outlives this body.
  ~Shapes() override {
    SelectObject(canvas.dc(), oldPen);
    SelectObject(canvas.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  Canvas canvas;
  HPEN pen;
  HBRUSH brush;
  HGDIOBJ oldPen, oldBrush;
};

TEST_F(Shapes, RectangleHasAPenOutlineAndABrushInsideWithoutItsRightAndBottomEdges) {
  Rectangle(canvas.dc(), 2, 3, 8, 9);
  // Right and bottom are exclusive here as in InkBox: columns 2 to 7 are drawn, so the box ends at
  // 8.
  EXPECT_EQ(InkBox(canvas.Pixels(), kBlack).right, 8);
  EXPECT_EQ(InkBox(canvas.Pixels(), kBlack).bottom, 9);
  EXPECT_EQ(canvas.At(2, 3), kRed);
  EXPECT_EQ(canvas.At(7, 8), kRed);
  EXPECT_EQ(canvas.At(4, 5), kBlue);

  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  Rectangle(canvas.dc(), 10, 10, 14, 14);
  RECT ink = InkBox(canvas.Pixels(), kBlack);
  EXPECT_EQ(canvas.At(10, 10), kBlue) << "no outline: filled with the brush";
  EXPECT_EQ(canvas.At(13, 13), kBlack) << "and one pixel smaller";
  // The fill covers 10 to 12. The first rectangle is still on the canvas but ends at 8, so it does
  // not affect this edge.
  EXPECT_EQ(ink.right, 13);
}

TEST_F(Shapes, EllipseStaysInItsBoxAndIsSymmetric) {
  Ellipse(canvas.dc(), 2, 2, 17, 12);
  hu::Surface s = canvas.Pixels();
  RECT ink = InkBox(s, kBlack);
  EXPECT_EQ(ink.left, 2);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.right, 17);
  EXPECT_EQ(ink.bottom, 12);
  EXPECT_EQ(canvas.At(2, 2), kBlack) << "corners stay";
  EXPECT_EQ(canvas.At(9, 7), kBlue);
  EXPECT_EQ(canvas.At(2, 7), kRed);
  for (int y = 2; y < 12; ++y) {
    // Columns 2 to 16 are drawn, and mirrored columns add up to 2 + 16 = 18.
    for (int x = 2; x < 17; ++x) ASSERT_EQ(s.Row(y)[x], s.Row(y)[18 - x]) << x << "," << y;
  }
}

TEST_F(Shapes, LinesLeaveOutTheirLastPointAndMoveTheCurrentPosition) {
  MoveToEx(canvas.dc(), 1, 1, nullptr);
  LineTo(canvas.dc(), 6, 1);
  EXPECT_EQ(canvas.At(1, 1), kRed);
  EXPECT_EQ(canvas.At(5, 1), kRed);
  EXPECT_EQ(canvas.At(6, 1), kBlack);
  LineTo(canvas.dc(), 6, 6);
  // The first line left this point out; the second draws it as its starting point.
  EXPECT_EQ(canvas.At(6, 1), kRed);
  EXPECT_EQ(canvas.At(6, 5), kRed);
  POINT at{};
  MoveToEx(canvas.dc(), 0, 0, &at);
  // MoveToEx hands back the previous position: the second line's end, although that pixel was not
  // drawn.
  EXPECT_EQ(at.x, 6);
  EXPECT_EQ(at.y, 6);
  const POINT diagonal[] = {{10, 10}, {14, 14}};
  Polyline(canvas.dc(), diagonal, 2);
  EXPECT_EQ(canvas.At(12, 12), kRed);
  EXPECT_EQ(canvas.At(12, 13), kBlack);
}

TEST_F(Shapes, ClipRectanglesLimitDrawingAndCanBeLifted) {
  IntersectClipRect(canvas.dc(), 5, 5, 10, 10);
  EXPECT_EQ(SetPixel(canvas.dc(), 2, 2, RGB(255, 255, 255)), CLR_INVALID);
  Rectangle(canvas.dc(), 0, 0, 20, 20);
  EXPECT_EQ(InkBox(canvas.Pixels(), kBlack).left, 5);
  EXPECT_EQ(InkBox(canvas.Pixels(), kBlack).right, 10);
  HRGN region = CreateRectRgn(0, 0, 3, 3);
  EXPECT_EQ(SelectClipRgn(canvas.dc(), region), SIMPLEREGION);
  // SelectClipRgn works on a copy of the region, so deleting it leaves the clip in force.
  DeleteObject(region);
  EXPECT_NE(SetPixel(canvas.dc(), 2, 2, RGB(255, 255, 255)), CLR_INVALID) << "the region replaced the clip";
  EXPECT_EQ(SetPixel(canvas.dc(), 6, 6, RGB(255, 255, 255)), CLR_INVALID);
  SelectClipRgn(canvas.dc(), nullptr);
  // GetPixel returns CLR_INVALID outside the clip, so reading black shows that the clip is gone.
  // The rectangle was clipped away here.
  EXPECT_EQ(GetPixel(canvas.dc(), 19, 19), RGB(0, 0, 0));
}

}  // namespace
