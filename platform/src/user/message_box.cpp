/*
 * Records message boxes instead of showing them, answering at once; taking the records empties the
 * shared list.
 */
#include "hu/message_box.h"

#include "win/user.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_lock;
std::vector<hu::MessageBoxRecord> g_boxes;

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::lock_guard<std::mutex> g(g_lock);
  g_boxes.push_back(hu::MessageBoxRecord{owner, text ? text : u"", caption ? caption : u"", type});
  // The mask drops icon and other flags: 0x24 becomes 4, MB_YESNO.
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

namespace hu {

std::vector<MessageBoxRecord> TakeMessageBoxes() {
  std::lock_guard<std::mutex> g(g_lock);
  return std::exchange(g_boxes, {});
}

}  // namespace hu
