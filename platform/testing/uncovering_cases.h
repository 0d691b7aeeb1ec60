// The stacking that the uncovering tests build, in one program and across programs, and what
// each change of it uncovers. Top first: the window that changes ("Top"), then F (wholly under
// it), S (under F as well, so it stays covered), N (never under it) and P (its left under Top).
#pragma once

#include "win/types.h"

#include <array>
#include <optional>

namespace hu::testing::uncovering {

struct Placed {
  const char* name;
  RECT rect;
};

inline constexpr RECT kTop{100, 100, 500, 400};
inline constexpr std::array<Placed, 4> kBelow{{
    {"F", {150, 150, 350, 350}},
    {"S", {200, 200, 300, 300}},
    {"N", {0, 400, 100, 480}},
    {"P", {400, 0, 800, 300}},
}};  // top first

enum class Change {
  Hide,       // ShowWindow SW_HIDE
  Destroy,    // DestroyWindow
  Move,       // MoveWindow to `to`, the same size
  Shrink,     // MoveWindow to `to`, smaller
  BelowF,     // SetWindowPos just below F
  RaiseP,     // P brought to the top: it is uncovered, not the others
  OwnerEnds,  // the thread (in one program) or the program (across programs) that made Top ends
};

struct Case {
  const char* name;
  Change change;
  RECT to;  // Move and Shrink
  // For each window of kBelow: the part (its own coordinates) it paints, with erase; none: no paint.
  std::array<std::optional<RECT>, 4> uncovered;
};

inline constexpr RECT kAllOfF{0, 0, 200, 200};
inline constexpr RECT kLeftOfP{0, 100, 100, 300};
inline constexpr std::nullopt_t kNone = std::nullopt;  // no paint

inline const Case kCases[] = {
    {"hidden", Change::Hide, {}, {kAllOfF, kNone, kNone, kLeftOfP}},
    {"destroyed", Change::Destroy, {}, {kAllOfF, kNone, kNone, kLeftOfP}},
    {"its maker ends", Change::OwnerEnds, {}, {kAllOfF, kNone, kNone, kLeftOfP}},
    // Still over all of P's part and the right of F.
    {"moved right", Change::Move, {300, 100, 700, 400}, {RECT{0, 0, 150, 200}, kNone, kNone, kNone}},
    {"shrunk to its left", Change::Shrink, {100, 100, 200, 400}, {RECT{50, 0, 200, 200}, kNone, kNone, kLeftOfP}},
    // Still above P.
    {"sent below F", Change::BelowF, {}, {kAllOfF, kNone, kNone, kNone}},
    {"P raised", Change::RaiseP, {}, {kNone, kNone, kNone, kLeftOfP}},
};

}  // namespace hu::testing::uncovering
