#include "bt/include/BtRouting.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPhoneApp.h"

namespace {

struct Range {
  UINT first, last;
};

constexpr Range kCallMessages[] = {{5121, 5129}, {5136, 5140}, {5142, 5145}, {5152, 5156},
                                   {5377, 5377}, {11133, 11136}, {11138, 11139}};
constexpr Range kPhoneMessages[] = {{11026, 11027}, {11034, 11041}, {11042, 11043}, {11045, 11049}, {11052, 11055},
                                    {11058, 11062}, {11225, 11229}, {11231, 11232}};

template <size_t N>
bool In(const Range (&ranges)[N], UINT message) {
  for (const Range& r : ranges)
    if (message >= r.first && message <= r.last) return true;
  return false;
}

}  // namespace

bool RouteBtMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_pBtAppPacket) return false;
  if (In(kCallMessages, message)) {
    g_CallApp.HandleEvent(message, wParam, lParam);
    return true;
  }
  if (In(kPhoneMessages, message)) {
    g_PhoneApp.HandleEvent(message, wParam, lParam);
    return true;
  }
  return false;
}
