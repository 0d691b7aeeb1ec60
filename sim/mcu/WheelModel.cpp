/*
 * Teaches wheel keys to functions and then translates presses. During learning OnKey picks a
 * function, and Press must get the same key twice before the pair is stored; outside learning
 * Press only looks the key up. m_picked and m_firstPress mark how far a pick has come, and 0 in
 * both means that no function waits for a key.
 */
#include "WheelModel.h"

#include "McuWire.h"

#include <algorithm>
#include <iterator>

namespace mcusim {
namespace {

// The functions in the order of the wheel screen's buttons.
constexpr int kFunctions[12] = {10, 3, 1, 2, 7, 6, 17, 16, 8, 9, 19, 18};
constexpr uint8_t kStart = 0x0B, kStop = 0x0C;
constexpr uint8_t kLearned = 4, kCleared = 5;

bool IsFunction(int code) {
  return std::find(std::begin(kFunctions), std::end(kFunctions), code) != std::end(kFunctions);
}
Frame Tip(int n) { return Frame{mcu::kWheel, {static_cast<uint8_t>(n)}}; }

}  // namespace

Frame WheelModel::List() const {
  Bytes d{kLearned};
  for (int code : kFunctions)
    if (m_keyOf.count(code)) d.push_back(static_cast<uint8_t>(code));
  // The leading byte and up to twelve codes make 13 bytes; places left over hold 255, so with
  // three functions learned nine are filled.
  d.resize(13, 255);
  return Frame{mcu::kWheel, d};
}

void WheelModel::OnScreenShown(Frames& out) const {
  out.push_back(List());
  out.push_back(Tip(0));
}

void WheelModel::OnKey(const Bytes& data, Frames& out) {
  if (data.size() < 2) return;
  const int key = data[1];
  if (key == kStart || key == kStop) {
    // Learning starts afresh: every function waits for its key again.
    m_learning = key == kStart;
    if (m_learning) m_keyOf.clear();
    // Stop keeps the pairs learned so far and drops only a pick not yet finished.
    m_picked = m_firstPress = 0;
    out.push_back(List());
    out.push_back(Tip(0));
  } else if (m_learning && IsFunction(key)) {
    m_picked = key;
    m_firstPress = 0;
    out.push_back(Tip(1));
  }
}

void WheelModel::Forget(int function, Frames& out) {
  // Nothing is sent for a function that had no key.
  if (!m_keyOf.erase(function)) return;
  out.push_back(Frame{mcu::kWheel, {kCleared, static_cast<uint8_t>(function)}});
}

int WheelModel::Press(int key, Frames& out) {
  if (!m_learning) {
    // At most one function can match, since storing a pair takes the key away from its former
    // function.
    for (const auto& [function, learned] : m_keyOf)
      if (learned == key) return function;
    return 0;
  }
  if (!m_picked) return 0;
  if (!m_firstPress) {
    m_firstPress = key;
    out.push_back(Tip(2));
    return 0;
  }
  if (key != m_firstPress) {  // the confirmation was another key: ask again from the start
    m_firstPress = 0;
    out.push_back(Tip(1));
    return 0;
  }
  // A key stands for one function: the one it stood for before loses it.
  for (const auto& [function, learned] : m_keyOf)
    if (learned == key && function != m_picked) {
      // Forget erases the element this loop stands on, so the break must follow at once: stepping
      // on from it would be undefined.
      Forget(function, out);
      break;
    }
  m_keyOf[m_picked] = key;
  m_picked = m_firstPress = 0;
  out.push_back(Tip(3));
  out.push_back(List());
  return 0;
}

bool WheelModel::OnControl(Control& c, int* function) {
  if (!c.Is(0, "wheel")) return false;
  if (c.Is(1, "press")) {
    if (auto key = c.Int(2, 1, 255))
      *function = Press(*key, c.out);
    else
      c.Fail("wheel press takes a key 1..255");
  } else if (c.Is(1, "clear")) {
    if (auto code = c.Int(2, 0, 255); code && IsFunction(*code))
      Forget(*code, c.out);
    else
      c.Fail("wheel clear takes a function code (10 3 1 2 7 6 17 16 8 9 19 18)");
  } else if (c.Is(1, "state")) {
    c.reply =
        std::string("ok learning ") + (m_learning ? "1" : "0") + " picked " + std::to_string(m_picked) + " learned";
    for (const auto& [code, key] : m_keyOf) c.reply += " " + std::to_string(code) + "=" + std::to_string(key);
  } else {
    c.Fail("wheel takes press K, clear CODE or state");
  }
  return true;
}

}  // namespace mcusim
