#include "shared_registry.h"

#include "hu/desktop_link.h"
#include "hu/window_record.h"

namespace hu::user {
namespace {

using namespace hu::desk;

class ServerRegistry final : public WindowRegistry {
public:
  HWND NewHandle() override {
    auto answer = Request<HandleAnswer>(desk::NewHandle{});
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }

  void Add(const TopLevelWindow& window) override { Notify(Frame(AddWindow{ToRecord(window)}, 0)); }

  void Remove(HWND hwnd) override {
    Notify(Frame(WindowCall{Op::RemoveWindow, FromHwnd(hwnd)}, 0, Op::RemoveWindow));
  }

  void Update(const TopLevelWindow& window) override { Notify(Frame(UpdateWindow{ToRecord(window)}, 0)); }

  bool Get(HWND hwnd, TopLevelWindow* out) const override {
    auto answer = Request<WindowAnswer>(WindowCall{Op::GetWindow, FromHwnd(hwnd)}, Op::GetWindow);
    if (!answer || !answer->found) return false;
    if (out) *out = FromRecord(answer->window);
    return true;
  }

  void Place(HWND hwnd, HWND insertAfter) override {
    Request<Ack>(PlaceWindow{FromHwnd(hwnd), FromHwnd(insertAfter)});
  }

  std::vector<HWND> HandlesTopFirst() const override {
    std::vector<HWND> handles;
    for (const WindowRecord& r : List()) handles.push_back(ToHwnd(r.hwnd));
    return handles;
  }

  std::vector<TopLevelWindow> WindowsTopFirst() const override {
    std::vector<TopLevelWindow> windows;
    for (const WindowRecord& r : List()) windows.push_back(FromRecord(r));
    return windows;
  }

  HWND WindowAt(POINT point) const override {
    auto answer = Request<HandleAnswer>(desk::WindowAt{point.x, point.y});
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }

  HWND Active() const override { return Handle(Op::GetActive, nullptr); }
  HWND SetActive(HWND hwnd) override { return Handle(Op::SetActive, hwnd); }

  UINT RegisterMessage(const std::u16string& name) override {
    auto answer = Request<NumberAnswer>(desk::RegisterMessage{name});
    return answer ? answer->number : 0;
  }

private:
  static std::vector<WindowRecord> List() {
    auto list = Request<WindowList>(ListWindows{});
    return list ? std::move(list->windows) : std::vector<WindowRecord>{};
  }
  static HWND Handle(Op op, HWND hwnd) {
    auto answer = Request<HandleAnswer>(WindowCall{op, FromHwnd(hwnd)}, op);
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }
};

}  // namespace

WindowRegistry& SharedRegistry() {
  static auto* registry = new ServerRegistry;  // outlives static destructors of other units
  return *registry;
}

}  // namespace hu::user
