// What a change of the stacking uncovered: for each window that shows before and after it, the
// part that other windows covered before and do not now. The registry that holds the windows
// works it out on every change of a rectangle, a visibility or the order.
#pragma once

#include "hu/window_registry.h"

#include <span>
#include <vector>

namespace hu::user {

// A window that shows (is visible), as the stacking sees it.
struct ShownWindow {
  HWND hwnd = nullptr;
  DWORD processId = 0;
  RECT rect{};
};

// Keeps its working room from change to change, so that a change allocates nothing once a few
// have been made (but for the parts it finds).
class UncoveredFinder {
public:
  // before, after: the windows that show, top first, before and after the change. changed: the
  // windows whose rectangle, visibility or place in the order changed; any two others are
  // stacked as they were. Adds one bounding rectangle for each window that shows before and
  // after, keeps its size and lost cover; a window shown or resized by the change paints whole.
  void Find(std::span<const ShownWindow> before, std::span<const ShownWindow> after, std::span<const HWND> changed,
            UncoveredParts& out);

private:
  void Cut(const RECT& cover);

  std::vector<size_t> m_changedAt;  // where each changed window stood before
  std::vector<RECT> m_pieces;       // what lost cover, in the window's coordinates
  std::vector<RECT> m_cut;
};

}  // namespace hu::user
