/*
 * Gives each posted notification its own heap copy of the frame data and frees it later.
 * PostMcuData records the copy as outstanding, posts the notification, then posts the release
 * message whose handler deletes the copy. Attaching must come first, since without the release
 * window notifications are dropped.
 */
#include "McuPostedData.h"

#include "McuFrame.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

using FrameData = std::array<BYTE, MCU_FRAME_MAX_DATA>;

const UINT kReleaseMessage = WM_USER + 0x501;
const WCHAR kReleaseClass[] = u"McuPostedDataRelease";

// The copies not yet released, so that detaching frees those whose release message never ran.
std::mutex s_lock;
std::unordered_set<FrameData*> s_outstanding;
std::atomic<HWND> s_hRelease{NULL};

void Release(FrameData* copy) {
  {
    std::lock_guard<std::mutex> guard(s_lock);
    // Whoever takes the copy out of the set deletes it; a copy already gone from there is left
    // alone, so none is freed twice.
    if (!s_outstanding.erase(copy)) return;
  }
  delete copy;
}

LRESULT CALLBACK ReleaseProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kReleaseMessage) {
    Release(reinterpret_cast<FrameData*>(wParam));
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

}  // namespace

void AttachMcuPostedData() {
  if (s_hRelease) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ReleaseProc;
  wc.lpszClassName = kReleaseClass;
  RegisterClassW(&wc);
  s_hRelease = CreateWindowExW(0, kReleaseClass, u"", WS_POPUP, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
}

void DetachMcuPostedData() {
  // Cleared first, so that later PostMcuData calls return before making a copy.
  HWND hWnd = s_hRelease.exchange(NULL);
  if (hWnd) DestroyWindow(hWnd);
  std::unordered_set<FrameData*> left;
  {
    std::lock_guard<std::mutex> guard(s_lock);
    left.swap(s_outstanding);
  }
  for (FrameData* copy : left) delete copy;
}

void PostMcuData(UINT msg, const BYTE* data) {
  const HWND release = s_hRelease;
  if (!release) return;  // nobody could free the copy: no window of the shell reads it then
  auto copy = std::make_unique<FrameData>();
  // Copies the full MCU_FRAME_MAX_DATA bytes whatever the frame's LEN, so data must point into a
  // whole slot.
  std::memcpy(copy->data(), data, copy->size());
  {
    std::lock_guard<std::mutex> guard(s_lock);
    // Recorded before posting, as the UI thread may handle the release message at once.
    s_outstanding.insert(copy.get());
  }
  FrameData* posted = copy.release();
  PostMessageW(HWND_BROADCAST, msg, reinterpret_cast<WPARAM>(posted->data()), 0);
  if (!PostMessageW(release, kReleaseMessage, reinterpret_cast<WPARAM>(posted), 0)) Release(posted);
}
