#include "uncovered.h"

#include "win/user.h"

#include <algorithm>

namespace hu::user {
namespace {

// Past this many pieces, a window's pieces fold into their bounding rectangle: a stack built to
// cut them small costs the window a larger paint, not the window system its time.
constexpr size_t kMostPieces = 64;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// r in the coordinates of a window whose rectangle is at.
RECT Within(RECT r, const RECT& at) {
  OffsetRect(&r, -at.left, -at.top);
  return r;
}

RECT Bounds(std::span<const RECT> pieces) {
  RECT b = pieces.front();
  for (const RECT& p : pieces) UnionRect(&b, &b, &p);
  return b;
}

size_t IndexIn(std::span<const ShownWindow> windows, HWND hwnd) {
  return static_cast<size_t>(
      std::find_if(windows.begin(), windows.end(), [&](const ShownWindow& w) { return w.hwnd == hwnd; }) -
      windows.begin());
}

}  // namespace

void UncoveredFinder::Find(std::span<const ShownWindow> before, std::span<const ShownWindow> after,
                           std::span<const HWND> changed, UncoveredParts& out) {
  m_changedAt.clear();
  for (HWND h : changed) m_changedAt.push_back(IndexIn(before, h));
  // The windows that did not change keep their order, so each is found past the one before it.
  size_t unchangedAt = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    const ShownWindow& now = after[i];
    const bool moved = std::find(changed.begin(), changed.end(), now.hwnd) != changed.end();
    size_t j;
    if (moved) {
      j = IndexIn(before, now.hwnd);
    } else {
      while (unchangedAt < before.size() && before[unchangedAt].hwnd != now.hwnd) ++unchangedAt;
      j = unchangedAt;
    }
    if (j >= before.size()) continue;  // shown by the change
    const ShownWindow& was = before[j];
    if (Width(was.rect) != Width(now.rect) || Height(was.rect) != Height(now.rect)) continue;  // resized
    const RECT whole{0, 0, Width(now.rect), Height(now.rect)};
    m_pieces.clear();
    const auto coveredBefore = [&](const ShownWindow& above) {
      const RECT cover = Within(above.rect, was.rect);
      RECT r;
      if (IntersectRect(&r, &cover, &whole)) m_pieces.push_back(r);
    };
    if (moved) {
      // Its place among all the others may have changed.
      for (size_t k = 0; k < j; ++k) coveredBefore(before[k]);
    } else {
      for (size_t at : m_changedAt)
        if (at < j) coveredBefore(before[at]);
    }
    for (size_t k = 0; k < i && !m_pieces.empty(); ++k) Cut(Within(after[k].rect, now.rect));
    if (!m_pieces.empty()) out.push_back(UncoveredPart{now.hwnd, now.processId, Bounds(m_pieces)});
  }
}

// Takes what the cover hides off the pieces.
void UncoveredFinder::Cut(const RECT& cover) {
  m_cut.clear();
  for (const RECT& p : m_pieces) {
    RECT x;
    if (!IntersectRect(&x, &p, &cover)) {
      m_cut.push_back(p);
      continue;
    }
    if (p.top < x.top) m_cut.push_back(RECT{p.left, p.top, p.right, x.top});
    if (x.bottom < p.bottom) m_cut.push_back(RECT{p.left, x.bottom, p.right, p.bottom});
    if (p.left < x.left) m_cut.push_back(RECT{p.left, x.top, x.left, x.bottom});
    if (x.right < p.right) m_cut.push_back(RECT{x.right, x.top, p.right, x.bottom});
  }
  m_pieces.swap(m_cut);
  if (m_pieces.size() > kMostPieces) {
    const RECT b = Bounds(m_pieces);
    m_pieces.assign(1, b);
  }
}

}  // namespace hu::user
