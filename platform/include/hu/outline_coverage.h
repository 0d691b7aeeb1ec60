// The anti-aliased coverage of a filled outline (a glyph's, as the font engine hints it): each
// pixel the share of it the outline covers, 0..255, computed in fixed-size integers with exact
// divisions, so that text is the same bytes on every processor. FreeType's own anti-aliasing
// divides through a reciprocal as precise as the processor's `long`, and a 32-bit processor's
// glyph edges came out a level apart from a 64-bit one's.
#pragma once

#include <cstdint>
#include <vector>

namespace hu {

// A point in 26.6 fixed point (1/64 pixel), y up, as the font engine gives an outline's points.
struct OutlinePoint {
  int32_t x;
  int32_t y;
};

class OutlineCoverage {
public:
  // The pixels from (left, bottom) up and right, width by rows; what lies outside adds nothing.
  OutlineCoverage(int left, int bottom, int width, int rows);

  // Each contour starts with MoveTo and is closed by a line back to its start.
  void MoveTo(OutlinePoint to);
  void LineTo(OutlinePoint to);
  void ConicTo(OutlinePoint control, OutlinePoint to);
  void CubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint to);

  // The pixels' coverage, the top row first, under the nonzero winding rule or the even-odd one.
  std::vector<uint8_t> Coverage(bool evenOdd = false);

private:
  struct Point {
    int64_t x;
    int64_t y;
  };
  Point Local(OutlinePoint p) const;
  void Line(Point to);
  void RowPiece(int64_t row, Point from, Point to);
  void Add(int64_t row, int64_t cell, int64_t fromX, int64_t toX, int64_t dy);
  void Close();

  int64_t left_;
  int64_t bottom_;
  int width_;
  int rows_;
  Point start_{};
  Point pen_{};
  bool open_ = false;
  // Per cell, the height the outline's edges cross it by (signed) and twice the area left of
  // them, in 1/256 pixel units: a row's coverage is then a running sum, left to right.
  std::vector<int64_t> cover_;
  std::vector<int64_t> area_;
};

}  // namespace hu
