#include "hu/outline_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using hu::OutlineCoverage;
using hu::OutlinePoint;

namespace {

// A pixel is 64 units of the outline.
constexpr int32_t kPixel = 64;

// A polygon's coverage in a box from (0, 0), its contours each closed by the coverage.
std::vector<uint8_t> CoverageOf(int width, int rows, const std::vector<std::vector<OutlinePoint>>& contours,
                                bool evenOdd = false, int left = 0, int bottom = 0) {
  OutlineCoverage coverage(left, bottom, width, rows);
  for (const auto& contour : contours) {
    coverage.MoveTo(contour.front());
    for (size_t i = 1; i < contour.size(); ++i) coverage.LineTo(contour[i]);
  }
  return coverage.Coverage(evenOdd);
}

std::vector<OutlinePoint> Box(int32_t left, int32_t bottom, int32_t right, int32_t top) {
  return {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
}

std::vector<OutlinePoint> Reversed(std::vector<OutlinePoint> contour) { return {contour.rbegin(), contour.rend()}; }

// Every pixel is the share of it covered, exactly: a quarter, a half, three quarters of 255,
// rounded to the nearest level, whichever way the contour runs and wherever it lies.
TEST(OutlineCoverage, EachPixelIsTheShareOfItTheOutlineCovers) {
  const auto inset = Box(kPixel / 4, kPixel / 2, 2 * kPixel + 3 * kPixel / 4, 2 * kPixel + kPixel / 2);
  const std::vector<uint8_t> insetPixels = {96, 128, 96, 0, 191, 255, 191, 0, 96, 128, 96, 0};
  const std::vector<OutlinePoint> triangle = {{0, 0}, {4 * kPixel, 0}, {0, 4 * kPixel}};
  const std::vector<uint8_t> trianglePixels = {128, 0, 0, 0, 255, 128, 0, 0, 255, 255, 128, 0, 255, 255, 255, 128};
  struct Case {
    std::string what;
    int width, rows, left, bottom;
    std::vector<OutlinePoint> contour;
    std::vector<uint8_t> pixels;  // the top row first
  } cases[] = {
      {"a box a quarter and a half pixel in", 4, 3, 0, 0, inset, insetPixels},
      {"the same box drawn the other way round", 4, 3, 0, 0, Reversed(inset), insetPixels},
      {"a triangle: its slope halves the pixels it crosses", 4, 4, 0, 0, triangle, trianglePixels},
      {"the same triangle in a box elsewhere", 4, 4, -3, 5,
       [&] {
         std::vector<OutlinePoint> moved = triangle;
         for (OutlinePoint& p : moved) p = {p.x - 3 * kPixel, p.y + 5 * kPixel};
         return moved;
       }(),
       trianglePixels},
      {"a box reaching past every side of the pixels: all of them",
       2,
       2,
       0,
       0,
       Box(-kPixel, -kPixel, 5 * kPixel, 3 * kPixel),
       {255, 255, 255, 255}},
      {"an edge left of the pixels covers its rows up to the other edge",
       2,
       2,
       0,
       0,
       Box(-3 * kPixel, kPixel, kPixel + kPixel / 2, 2 * kPixel),
       {255, 128, 0, 0}},
      {"an edge of a box in the middle of a pixel, another one past the right",
       2,
       1,
       0,
       0,
       Box(kPixel + kPixel / 2, 0, 9 * kPixel, kPixel),
       {0, 128}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CoverageOf(c.width, c.rows, {c.contour}, false, c.left, c.bottom), c.pixels) << c.what;
}

TEST(OutlineCoverage, OverlapsFollowTheFillRuleAndAHoleRunsTheOtherWay) {
  // Two boxes of one pixel row overlapping in the middle pixel; a box with a hole in its middle.
  const auto first = Box(0, 0, 2 * kPixel, kPixel), second = Box(kPixel, 0, 3 * kPixel, kPixel);
  const auto outer = Box(0, 0, 3 * kPixel, kPixel), hole = Reversed(Box(kPixel, 0, 2 * kPixel, kPixel));
  EXPECT_EQ(CoverageOf(3, 1, {first, second}), (std::vector<uint8_t>{255, 255, 255})) << "nonzero: both count once";
  EXPECT_EQ(CoverageOf(3, 1, {first, second}, true), (std::vector<uint8_t>{255, 0, 255})) << "even-odd: twice is out";
  EXPECT_EQ(CoverageOf(3, 1, {outer, hole}), (std::vector<uint8_t>{255, 0, 255}));
  EXPECT_EQ(CoverageOf(3, 1, {outer, hole}, true), (std::vector<uint8_t>{255, 0, 255}));
}

// A disc of radius 8 pixels round the centre of a 20 x 20 box, drawn as eight conics or as four
// cubics: its area a circle's within half a percent (the lines a curve is followed by stray 1/64
// pixel at most), the pixels well inside it full, those well outside it empty, and the same
// coverage mirrored.
TEST(OutlineCoverage, CurvesAreFollowedCloselyWhateverTheirKind) {
  constexpr double kRadius = 8 * kPixel, kCentre = 10 * kPixel;
  const auto at = [&](double angle, double radius) {
    return OutlinePoint{static_cast<int32_t>(std::lround(kCentre + radius * std::cos(angle))),
                        static_cast<int32_t>(std::lround(kCentre + radius * std::sin(angle)))};
  };
  constexpr double kPi = std::numbers::pi;
  OutlineCoverage conics(0, 0, 20, 20), cubics(0, 0, 20, 20);
  conics.MoveTo(at(0, kRadius));
  for (int i = 0; i < 8; ++i)
    conics.ConicTo(at((i + 0.5) * kPi / 4, kRadius / std::cos(kPi / 8)), at((i + 1) * kPi / 4, kRadius));
  // The control points of a quarter circle's cubic lie 0.5523 of the radius along its ends' tangents.
  const double reach = std::hypot(kRadius, 0.5523 * kRadius), turn = std::atan(0.5523);
  cubics.MoveTo(at(0, kRadius));
  for (int i = 0; i < 4; ++i)
    cubics.CubicTo(at(i * kPi / 2 + turn, reach), at((i + 1) * kPi / 2 - turn, reach), at((i + 1) * kPi / 2, kRadius));
  for (auto* drawn : {&conics, &cubics}) {
    const std::vector<uint8_t> pixels = drawn->Coverage();
    double area = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const uint8_t pixel = pixels[static_cast<size_t>(y * 20 + x)];
        area += pixel / 255.0;
        const double distance = std::hypot(x + 0.5 - 10, y + 0.5 - 10);
        if (distance < 7) {
          EXPECT_EQ(pixel, 255) << x << ", " << y;
        } else if (distance > 9) {
          EXPECT_EQ(pixel, 0) << x << ", " << y;
        }
        EXPECT_NEAR(pixel, pixels[static_cast<size_t>(y * 20 + 19 - x)], 1) << x << ", " << y;
        EXPECT_NEAR(pixel, pixels[static_cast<size_t>((19 - y) * 20 + x)], 1) << x << ", " << y;
      }
    }
    EXPECT_NEAR(area, kPi * 64, kPi * 64 / 200);
  }
}

TEST(OutlineCoverage, AContourLeftOpenIsClosedAndAnEmptyBoxHasNoPixels) {
  OutlineCoverage open(0, 0, 2, 1);
  open.MoveTo({0, 0});
  open.LineTo({0, kPixel});
  open.LineTo({kPixel, kPixel});
  open.LineTo({kPixel, 0});
  EXPECT_EQ(open.Coverage(), (std::vector<uint8_t>{255, 0}));
  OutlineCoverage none(0, 0, 0, 0);
  none.MoveTo({0, 0});
  none.LineTo({kPixel, kPixel});
  none.LineTo({kPixel, 0});
  EXPECT_TRUE(none.Coverage().empty());
}

}  // namespace
