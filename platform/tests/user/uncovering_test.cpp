// Windows that a change of the stacking uncovers paint what it uncovered, in one program: the
// registry in the process works it out and the windows are invalidated (with erase) at once.
#include "platform/testing/spy.h"
#include "platform/testing/ui_thread.h"
#include "platform/testing/uncovering_cases.h"

#include <map>

namespace {

using namespace hu::testing::uncovering;
using hu::testing::UiThread;

class Uncovering : public spy::Fixture {
protected:
  // Each paint a window of the stack took: the part and whether it was to be erased.
  struct Paint {
    RECT rect;
    bool erase;
  };
  spy::Handler LogPaints(const std::string& name) {
    return [this, name](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      paints[name].push_back(Paint{ps.rcPaint, ps.fErase != FALSE});
      return 0;
    };
  }
  std::map<std::string, std::vector<Paint>> paints;
};

void Apply(const Case& c, HWND top, HWND f, HWND p, std::unique_ptr<UiThread>& maker) {
  switch (c.change) {
    case Change::Hide: ShowWindow(top, SW_HIDE); break;
    case Change::Destroy: DestroyWindow(top); break;
    case Change::Move:
    case Change::Shrink:
      MoveWindow(top, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE);
      break;
    case Change::BelowF: SetWindowPos(top, f, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); break;
    case Change::RaiseP: BringWindowToTop(p); break;
    case Change::OwnerEnds:
      maker.reset();  // the thread ends, and its windows with it
      break;
  }
}

TEST_F(Uncovering, EachWindowPaintsExactlyWhatTheChangeUncoveredOfIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<spy::Window>> below;
    std::map<std::string, HWND> made;
    for (auto it = kBelow.rbegin(); it != kBelow.rend(); ++it) {  // each new window goes on top
      below.emplace_back(new spy::Window{it->name, &log, LogPaints(it->name)});
      made[it->name] = spy::Create(*below.back(), WS_POPUP | WS_VISIBLE, it->rect);
    }
    // The window that changes lives on a thread of its own when the case ends that thread (made
    // hidden there: showing it activates it, which sends to this thread while it waits in Call).
    spy::Window topSpy{"Top", &log};
    std::unique_ptr<UiThread> maker;
    if (c.change == Change::OwnerEnds) maker = std::make_unique<UiThread>(UiThread::Clock::Untouched);
    HWND top =
        maker ? maker->Call([&] { return spy::Create(topSpy, WS_POPUP, kTop); }) : spy::Create(topSpy, WS_POPUP, kTop);
    ShowWindow(top, SW_SHOW);
    Pump();
    paints.clear();

    Apply(c, top, made["F"], made["P"], maker);
    Pump();
    for (size_t i = 0; i < kBelow.size(); ++i) {
      SCOPED_TRACE(kBelow[i].name);
      const std::vector<Paint>& got = paints[kBelow[i].name];
      if (!c.uncovered[i]) {
        EXPECT_TRUE(got.empty());
        continue;
      }
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(EqualRect(&got[0].rect, &*c.uncovered[i]))
          << got[0].rect.left << "," << got[0].rect.top << "," << got[0].rect.right << "," << got[0].rect.bottom;
      EXPECT_TRUE(got[0].erase);
    }
    if (!maker) DestroyWindow(top);
  }
}

}  // namespace
