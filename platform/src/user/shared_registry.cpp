#include "shared_registry.h"

#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "win/ids.h"

#include <atomic>
#include <mutex>

namespace hu::user {
namespace {

using namespace hu::desk;

class ServerRegistry final : public WindowRegistry {
public:
  ServerRegistry() {
    OnNotice(Op::WindowOrder, [this](const Incoming& in) {
      desk::WindowOrder order;
      if (!Decode(in.body, in.size, order)) return false;
      TakeOrder(order);
      return true;
    });
    OnNotice(Op::OrderNotice, [this](const Incoming& in) {
      OrderNotice notice;
      if (!Decode(in.body, in.size, notice)) return false;
      TakeAllOrder(notice, true);
      return true;
    });
  }

  HWND NewHandle(bool topLevel) override {
    auto answer = Call(desk::NewHandle{topLevel});
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }

  // A new window goes on top of its band, among this process's windows as among all.
  void Add(const TopLevelWindow& window) override {
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      ++m_changes;
      auto at = m_own.begin();
      if (!window.topmost)
        while (at != m_own.end() && at->topmost) ++at;
      m_own.insert(at, OrderEntry{FromHwnd(window.hwnd), GetCurrentProcessId(), window.topmost});
    }
    Notify(AddWindow{ToRecord(window)});
  }

  // What a change uncovers the server works out and tells each program of its own windows.
  void Remove(HWND hwnd, UncoveredParts*) override {
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      ++m_changes;
      std::erase_if(m_own, [&](const OrderEntry& e) { return e.hwnd == FromHwnd(hwnd); });
    }
    Notify(RemoveWindow{FromHwnd(hwnd)});
  }

  void Update(const TopLevelWindow& window, UncoveredParts*) override { Notify(UpdateWindow{ToRecord(window)}); }

  bool Get(HWND hwnd, TopLevelWindow* out) const override {
    auto answer = Call(desk::GetWindow{FromHwnd(hwnd)});
    if (!answer || !answer->found) return false;
    if (out) *out = FromRecord(answer->window);
    return true;
  }

  void Place(HWND hwnd, HWND insertAfter, UncoveredParts*) override {
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      ++m_changes;
    }
    if (auto order = Call(PlaceWindow{FromHwnd(hwnd), FromHwnd(insertAfter)})) TakeOrder(*order);
  }

  std::vector<HWND> HandlesTopFirst() const override { return Handles(Order()); }

  std::vector<WindowPlace> PlacesTopFirst() const override {
    const std::vector<OrderEntry> order = Order();
    std::vector<WindowPlace> places;
    places.reserve(order.size());
    for (const OrderEntry& e : order) places.push_back(WindowPlace{ToHwnd(e.hwnd), e.processId, e.topmost != 0});
    return places;
  }

  void Settle() const {
    if (m_heardChanges.load(std::memory_order_acquire) != m_changes.load(std::memory_order_acquire)) Order();
  }

  std::vector<TopLevelWindow> WindowsTopFirst() const override {
    std::vector<TopLevelWindow> windows;
    for (const WindowRecord& r : List()) windows.push_back(FromRecord(r));
    return windows;
  }

  std::vector<HWND> OwnHandlesTopFirst() const override {
    uint64_t changes;
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      if (m_orderKnown) return Handles(m_own);
      changes = m_changes;
    }
    // A placement raced with another window change of ours: the server tells how things stand.
    std::vector<OrderEntry> own = Order();
    std::erase_if(own, [](const OrderEntry& e) { return e.processId != GetCurrentProcessId(); });
    std::lock_guard<std::mutex> g(m_orderLock);
    if (m_changes == changes) {
      m_own = own;
      m_orderKnown = true;
    }
    return Handles(own);
  }

  HWND WindowAt(POINT point) const override {
    auto answer = Call(desk::WindowAt{point.x, point.y});
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }

  HWND Active() const override { return Handle(GetActive{}); }
  HWND SetActive(HWND hwnd) override { return Handle(desk::SetActive{FromHwnd(hwnd)}); }

  UINT RegisterMessage(const std::u16string& name) override {
    auto answer = Call(desk::RegisterMessage{name});
    return answer ? answer->number : 0;
  }

private:
  // The server's word on the order of our windows holds when it had seen every change we made.
  void TakeOrder(const desk::WindowOrder& order) {
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      m_orderKnown = order.changes == m_changes;
      if (m_orderKnown) m_own = order.windows;
    }
    Heard(order);
  }
  // Every window's order as the server told it: each notice in turn; an answer only when no
  // notice came after it was asked for (asked counts the notices taken then).
  void TakeAllOrder(const desk::WindowOrder& order, bool notice, uint64_t asked = 0) const {
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      if (notice || m_allNotices == asked) {
        m_all = order;
        m_allKnown = true;
      }
      m_allNotices += notice;
    }
    Heard(order);
  }
  void Heard(const desk::WindowOrder& order) const {
    uint64_t heard = m_heardChanges.load(std::memory_order_relaxed);
    while (heard < order.changes && !m_heardChanges.compare_exchange_weak(heard, order.changes)) {}
    TookNews(order.news);
  }
  // Every window top first: as told when the server had seen every change of ours, else asked.
  std::vector<OrderEntry> Order() const {
    uint64_t asked;
    {
      std::lock_guard<std::mutex> g(m_orderLock);
      if (m_allKnown && m_all.changes == m_changes) return m_all.windows;
      asked = m_allNotices;
    }
    auto order = Call(ListOrder{});
    if (!order) return {};
    TakeAllOrder(*order, false, asked);
    return std::move(order->windows);
  }
  static std::vector<HWND> Handles(const std::vector<OrderEntry>& entries) {
    std::vector<HWND> handles;
    handles.reserve(entries.size());
    for (const OrderEntry& e : entries) handles.push_back(ToHwnd(e.hwnd));
    return handles;
  }
  static std::vector<WindowRecord> List() {
    auto list = Call(ListWindows{});
    return list ? std::move(list->windows) : std::vector<WindowRecord>{};
  }
  template <class R>
  static HWND Handle(const R& request) {
    auto answer = Call(request);
    return answer ? ToHwnd(answer->hwnd) : nullptr;
  }

  // This process's windows top first, as its own changes and the server's answers leave them.
  mutable std::mutex m_orderLock;
  mutable std::vector<OrderEntry> m_own;
  mutable bool m_orderKnown = true;
  std::atomic<uint64_t> m_changes{0};  // AddWindow, RemoveWindow and PlaceWindow frames sent
  // Every window, from the first ListOrder on, which has the server tell each change after.
  mutable desk::WindowOrder m_all;
  mutable bool m_allKnown = false;
  mutable uint64_t m_allNotices = 0;
  mutable std::atomic<uint64_t> m_heardChanges{0};  // the most of our changes the server has confirmed
};

ServerRegistry& TheServerRegistry() {
  static auto* registry = new ServerRegistry;  // outlives static destructors of other units
  return *registry;
}

}  // namespace

WindowRegistry& SharedRegistry() { return TheServerRegistry(); }

void SettleWindowChanges() { TheServerRegistry().Settle(); }

}  // namespace hu::user
