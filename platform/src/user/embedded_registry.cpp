// The registry held inside the process: embedded mode, where every window of the device lives here.
#include "hu/ascii_case.h"
#include "hu/desktop_link.h"
#include "hu/window_registry.h"
#include "shared_registry.h"
#include "uncovered.h"
#include "win/user.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace hu {
namespace {

using user::ShownWindow;
using user::UncoveredFinder;

class EmbeddedRegistry final : public WindowRegistry {
public:
  HWND NewHandle(bool) override {
    std::lock_guard<std::mutex> g(lock_);
    // Multiples of 4 from a high start, never reused: a stale handle never names a new window.
    nextHandle_ += 4;
    return reinterpret_cast<HWND>(nextHandle_);
  }

  void Add(const TopLevelWindow& window) override {
    std::lock_guard<std::mutex> g(lock_);
    windows_[window.hwnd] = window;
    order_.insert(order_.begin() + static_cast<long>(BandTop(window.topmost)), window.hwnd);
  }

  void Remove(HWND hwnd, UncoveredParts* uncovered) override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    const bool shown = uncovered && it->second.visible;
    if (shown) ShownInto(before_);
    windows_.erase(it);
    std::erase(order_, hwnd);
    if (active_ == hwnd) active_ = nullptr;
    if (shown) Uncover(hwnd, *uncovered);
  }

  void Update(const TopLevelWindow& window, UncoveredParts* uncovered) override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(window.hwnd);
    if (it == windows_.end()) return;
    const TopLevelWindow& old = it->second;
    // Only a window that showed, and then shows less or elsewhere, uncovers anything.
    const bool uncovers = uncovered && old.visible && (!window.visible || !EqualRect(&old.rect, &window.rect));
    if (uncovers) ShownInto(before_, window.hwnd, old.rect);
    bool topmost = old.topmost;  // the band changes only through Place
    it->second = window;
    it->second.topmost = topmost;
    if (uncovers) Uncover(window.hwnd, *uncovered);
  }

  bool Get(HWND hwnd, TopLevelWindow* out) const override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    if (out) *out = it->second;
    return true;
  }

  void Place(HWND hwnd, HWND insertAfter, UncoveredParts* uncovered) override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    TopLevelWindow& w = it->second;
    if (uncovered) ShownInto(before_);
    std::erase(order_, hwnd);
    size_t index;
    if (insertAfter == HWND_TOPMOST) {
      w.topmost = true;
      index = 0;
    } else if (insertAfter == HWND_NOTOPMOST) {
      w.topmost = false;
      index = BandTop(false);
    } else if (insertAfter == HWND_TOP) {
      index = BandTop(w.topmost);
    } else if (insertAfter == HWND_BOTTOM) {
      w.topmost = false;
      index = order_.size();
    } else {
      auto ref = windows_.find(insertAfter);
      if (ref == windows_.end()) {
        index = BandTop(w.topmost);
      } else {
        w.topmost = ref->second.topmost;
        index = IndexOf(insertAfter) + 1;
      }
    }
    order_.insert(order_.begin() + static_cast<long>(index), hwnd);
    changed_.assign(1, hwnd);
    KeepOwnedAbove(hwnd);
    if (uncovered) Uncover(*uncovered);
  }

  std::vector<HWND> HandlesTopFirst() const override {
    std::lock_guard<std::mutex> g(lock_);
    return order_;
  }

  std::vector<WindowPlace> PlacesTopFirst() const override {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<WindowPlace> out;
    out.reserve(order_.size());
    for (HWND h : order_) {
      const TopLevelWindow& w = windows_.at(h);
      out.push_back(WindowPlace{h, w.processId, w.topmost});
    }
    return out;
  }

  // Every window of the registry is this process's own.
  std::vector<HWND> OwnHandlesTopFirst() const override { return HandlesTopFirst(); }

  std::vector<TopLevelWindow> WindowsTopFirst() const override {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<TopLevelWindow> out;
    out.reserve(order_.size());
    for (HWND h : order_) out.push_back(windows_.at(h));
    return out;
  }

  HWND WindowAt(POINT p) const override {
    std::lock_guard<std::mutex> g(lock_);
    for (HWND h : order_) {
      const TopLevelWindow& w = windows_.at(h);
      if (w.visible && w.enabled && p.x >= w.rect.left && p.x < w.rect.right && p.y >= w.rect.top &&
          p.y < w.rect.bottom)
        return h;
    }
    return nullptr;
  }

  HWND Active() const override {
    std::lock_guard<std::mutex> g(lock_);
    return active_;
  }

  HWND SetActive(HWND hwnd) override {
    std::lock_guard<std::mutex> g(lock_);
    HWND old = active_;
    active_ = (hwnd && windows_.count(hwnd)) ? hwnd : nullptr;
    return old;
  }

  UINT RegisterMessage(const std::u16string& name) override {
    std::lock_guard<std::mutex> g(lock_);
    std::u16string key = name;
    for (char16_t& c : key) c = FoldAscii(c);
    auto it = messages_.find(key);
    if (it != messages_.end()) return it->second;
    if (nextMessage_ > 0xFFFF) return 0;
    UINT number = nextMessage_++;
    messages_.emplace(std::move(key), number);
    return number;
  }

private:
  size_t BandTop(bool topmost) const {
    if (topmost) return 0;
    size_t i = 0;
    while (i < order_.size() && windows_.at(order_[i]).topmost) ++i;
    return i;
  }

  size_t IndexOf(HWND hwnd) const {
    return static_cast<size_t>(std::find(order_.begin(), order_.end(), hwnd) - order_.begin());
  }

  // The windows that show, top first; the subject as it was when it moved.
  void ShownInto(std::vector<ShownWindow>& out, HWND subject = nullptr, RECT subjectWas = {}) const {
    out.clear();
    for (HWND h : order_) {
      const TopLevelWindow& w = windows_.at(h);
      if (w.visible) out.push_back(ShownWindow{h, w.processId, h == subject ? subjectWas : w.rect});
    }
  }

  // What the change of one window uncovered, against the stacking before it.
  void Uncover(HWND changed, UncoveredParts& out) {
    changed_.assign(1, changed);
    Uncover(out);
  }
  void Uncover(UncoveredParts& out) {
    ShownInto(after_);
    finder_.Find(before_, after_, changed_, out);
  }

  // Owned windows stay above their owner, in their own order, as long as they share its band
  // (they are among the windows a placement changed).
  void KeepOwnedAbove(HWND owner) {
    std::vector<HWND> owned;
    for (HWND h : order_) {
      const TopLevelWindow& w = windows_.at(h);
      if (w.owner == owner && w.topmost == windows_.at(owner).topmost) owned.push_back(h);
    }
    if (owned.empty()) return;
    for (HWND h : owned) std::erase(order_, h);
    order_.insert(order_.begin() + static_cast<long>(IndexOf(owner)), owned.begin(), owned.end());
    changed_.insert(changed_.end(), owned.begin(), owned.end());
    for (HWND h : owned) KeepOwnedAbove(h);
  }

  mutable std::mutex lock_;
  std::unordered_map<HWND, TopLevelWindow> windows_;
  std::vector<HWND> order_;  // top first
  HWND active_ = nullptr;
  uintptr_t nextHandle_ = 0x20000;
  std::unordered_map<std::u16string, UINT> messages_;
  UINT nextMessage_ = 0xC000;
  // The working room of the uncovering a change works out, kept from change to change.
  std::vector<ShownWindow> before_, after_;
  std::vector<HWND> changed_;
  UncoveredFinder finder_;
};

}  // namespace

WindowRegistry& Registry() {
  // Decided once: a program is linked to the window server for its whole life, or never.
  static WindowRegistry* registry =
      desk::Linked() ? &user::SharedRegistry() : new EmbeddedRegistry;  // outlives static destructors
  return *registry;
}

}  // namespace hu
