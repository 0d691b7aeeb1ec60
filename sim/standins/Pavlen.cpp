// Pavlen: the chess program's stand-in, a board on the screen that ends when it is closed.
#include "StandInWindow.h"

namespace {

// Draws eight by eight cells centred in the client area. At 800 x 480 the board is 8 * 56 = 448
// wide, which leaves 176 at the left and 16 at the top.
void PaintBoard(HDC dc, const RECT& client) {
  HBRUSH frame = CreateSolidBrush(RGB(60, 40, 30));
  FillRect(dc, &client, frame);
  DeleteObject(frame);
  HBRUSH light = CreateSolidBrush(RGB(236, 218, 185));
  HBRUSH dark = CreateSolidBrush(RGB(174, 137, 104));
  constexpr int kCell = 56;
  const int left = (client.right - 8 * kCell) / 2;
  const int top = (client.bottom - 8 * kCell) / 2;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const RECT cell{left + col * kCell, top + row * kCell, left + (col + 1) * kCell, top + (row + 1) * kCell};
      FillRect(dc, &cell, (row + col) % 2 ? dark : light);
    }
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

int main() {
  // Static because the window keeps a pointer to the look for as long as it paints.
  static const StandInLook look{u"Pavlen", u"Chess", PaintBoard, nullptr};
  if (!CreateStandInWindow(look)) return 1;
  return RunStandIn();
}
