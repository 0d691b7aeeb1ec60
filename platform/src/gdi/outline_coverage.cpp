#include "hu/outline_coverage.h"

#include <algorithm>
#include <cstdlib>

namespace hu {

namespace {

// Edges are followed in 1/256 pixel.
constexpr int kSubBits = 8;
constexpr int64_t kOne = int64_t{1} << kSubBits;
constexpr int kFromOutline = kSubBits - 6;  // 26.6 to 1/256
// Twice a whole pixel's area, in those units: what a covered pixel's running sum comes to.
constexpr int64_t kWholeTwice = 2 * kOne * kOne;
// A curve is cut into as many lines as keep it within 1/64 pixel of them, at most this many.
constexpr int64_t kTolerance = kOne / 64;
constexpr int64_t kMostPieces = 128;

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// n / d to the nearest integer, halves upwards: one rounding on every processor.
int64_t Nearest(int64_t n, int64_t d) {
  if (d < 0) n = -n, d = -d;
  return FloorDiv(2 * n + d, 2 * d);
}

int64_t Size(int64_t x, int64_t y) { return std::abs(x) + std::abs(y); }

}  // namespace

OutlineCoverage::OutlineCoverage(int left, int bottom, int width, int rows)
    : left_(left),
      bottom_(bottom),
      width_(std::max(width, 0)),
      rows_(std::max(rows, 0)),
      cover_(static_cast<size_t>(width_) * static_cast<size_t>(rows_)),
      area_(static_cast<size_t>(width_) * static_cast<size_t>(rows_)) {}

OutlineCoverage::Point OutlineCoverage::Local(OutlinePoint p) const {
  return Point{(int64_t{p.x} << kFromOutline) - (left_ << kSubBits),
               (int64_t{p.y} << kFromOutline) - (bottom_ << kSubBits)};
}

void OutlineCoverage::MoveTo(OutlinePoint to) {
  Close();
  start_ = pen_ = Local(to);
  open_ = true;
}

void OutlineCoverage::LineTo(OutlinePoint to) { Line(Local(to)); }

void OutlineCoverage::ConicTo(OutlinePoint control, OutlinePoint to) {
  const Point p0 = pen_, c = Local(control), p2 = Local(to);
  // After n equal steps of t a chord strays at most |p0 - 2c + p2| / (4 n²) from the curve.
  const int64_t bend = Size(p0.x - 2 * c.x + p2.x, p0.y - 2 * c.y + p2.y);
  int64_t n = 1;
  while (n < kMostPieces && 4 * kTolerance * n * n < bend) ++n;
  for (int64_t i = 1; i < n; ++i) {
    const int64_t a = (n - i) * (n - i), b = 2 * i * (n - i), e = i * i;
    Line(Point{Nearest(a * p0.x + b * c.x + e * p2.x, n * n), Nearest(a * p0.y + b * c.y + e * p2.y, n * n)});
  }
  Line(p2);
}

void OutlineCoverage::CubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint to) {
  const Point p0 = pen_, c1 = Local(control1), c2 = Local(control2), p3 = Local(to);
  // After n equal steps of t a chord strays at most 3/4 of the larger second difference / n².
  const int64_t bend = std::max(Size(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y),
                                Size(c1.x - 2 * c2.x + p3.x, c1.y - 2 * c2.y + p3.y));
  int64_t n = 1;
  while (n < kMostPieces && 4 * kTolerance * n * n < 3 * bend) ++n;
  const int64_t cube = n * n * n;
  for (int64_t i = 1; i < n; ++i) {
    const int64_t j = n - i;
    const int64_t a = j * j * j, b = 3 * i * j * j, e = 3 * i * i * j, f = i * i * i;
    Line(Point{Nearest(a * p0.x + b * c1.x + e * c2.x + f * p3.x, cube),
               Nearest(a * p0.y + b * c1.y + e * c2.y + f * p3.y, cube)});
  }
  Line(p3);
}

void OutlineCoverage::Close() {
  if (open_ && (pen_.x != start_.x || pen_.y != start_.y)) Line(start_);
  open_ = false;
}

// The line from the pen to `to`, row by row: each row's piece is cut where the line crosses the
// row's edges, each crossing worked out once from the whole line.
void OutlineCoverage::Line(Point to) {
  const Point from = pen_;
  pen_ = to;
  if (from.y == to.y) return;  // covers nothing: only what edges cross counts
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  Point at = from;
  while (at.y != to.y) {
    const int64_t edge = dy > 0 ? (FloorDiv(at.y, kOne) + 1) * kOne : (FloorDiv(at.y - 1, kOne)) * kOne;
    Point next = to;
    if (dy > 0 ? edge < to.y : edge > to.y) next = Point{from.x + Nearest((edge - from.y) * dx, dy), edge};
    RowPiece(FloorDiv(std::min(at.y, next.y), kOne), at, next);
    at = next;
  }
}

// A piece of a line within one row, cell by cell.
void OutlineCoverage::RowPiece(int64_t row, Point from, Point to) {
  if (row < 0 || row >= rows_) return;
  if (from.x == to.x) {
    const int64_t cell = FloorDiv(from.x, kOne);
    Add(row, cell, from.x - cell * kOne, to.x - cell * kOne, to.y - from.y);
    return;
  }
  const bool right = to.x > from.x;
  Point at = from;
  while (at.x != to.x) {
    const int64_t cell = right ? FloorDiv(at.x, kOne) : FloorDiv(at.x - 1, kOne);
    const int64_t edge = right ? (cell + 1) * kOne : cell * kOne;
    Point next = to;
    if (right ? edge < to.x : edge > to.x)
      next = Point{edge, from.y + Nearest((edge - from.x) * (to.y - from.y), to.x - from.x)};
    Add(row, cell, at.x - cell * kOne, next.x - cell * kOne, next.y - at.y);
    at = next;
  }
}

void OutlineCoverage::Add(int64_t row, int64_t cell, int64_t fromX, int64_t toX, int64_t dy) {
  if (dy == 0 || cell >= width_) return;    // right of the pixels: changes none of them
  if (cell < 0) cell = 0, fromX = toX = 0;  // left of them: covers the whole row to its right
  const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(cell);
  cover_[at] += dy;
  area_[at] += dy * (fromX + toX);
}

std::vector<uint8_t> OutlineCoverage::Coverage(bool evenOdd) {
  Close();
  std::vector<uint8_t> pixels(cover_.size());
  for (int row = 0; row < rows_; ++row) {
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(width_);
    uint8_t* out = pixels.data() + static_cast<size_t>(rows_ - 1 - row) * static_cast<size_t>(width_);
    int64_t crossed = 0;
    for (int x = 0; x < width_; ++x) {
      crossed += cover_[first + static_cast<size_t>(x)];
      // Twice the pixel's area right of the edges in it, plus all of it for the edges left of it.
      int64_t twice = std::abs(crossed * 2 * kOne - area_[first + static_cast<size_t>(x)]);
      if (evenOdd) {
        twice %= 2 * kWholeTwice;
        if (twice > kWholeTwice) twice = 2 * kWholeTwice - twice;
      } else {
        twice = std::min(twice, kWholeTwice);
      }
      out[x] = static_cast<uint8_t>((twice * 255 + kWholeTwice / 2) / kWholeTwice);
    }
  }
  return pixels;
}

}  // namespace hu
