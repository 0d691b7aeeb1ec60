/*
 * Handles the control words of one removable medium and tells the shell what changed. A command
 * updates the present flag and the file tree, then queues frames in the Control's out list. A
 * false return means that the first word names something else, so the caller can offer the words
 * to another model.
 */
#include "FileMedium.h"

#include "McuWire.h"
#include "MediaFrames.h"

namespace mcusim {

// Goes home only if the removed source is the one playing and a screen belonging to it is up. With
// USB playing behind the settings (mode 11), nothing is sent and the settings stay.
void LeaveRemovedSource(const McuContext& context, int sourceMode, Frames& out) {
  const bool shown = context.mode == sourceMode || context.mode == mode::kMediaList ||
                     (sourceMode == mode::kDisc && context.mode == mode::kCd);
  if (context.source == sourceMode && shown) out.push_back(Frame{mcu::kMode, {mode::kHome}});
}

void FileMedium::OnModeReported(Frames& out) const {
  if (m_present) out.push_back(media::Menu(false));
}

bool FileMedium::OnControl(Control& c) {
  if (!c.Is(0, m_name.c_str())) return false;
  if (c.Is(1, "load")) {
    MediaEntry root;
    std::string error;
    if (c.Count() < 3) return c.Fail(m_name + " load takes a scenario file");
    // The tree is read into a local, so a failed load leaves the old files and the present flag
    // untouched.
    if (!LoadMediaTree(c.From(2), &root, &error)) return c.Fail(error);
    m_files.SetFiles(std::move(root));
    if (!m_present) {
      m_present = true;
      c.out.push_back(media::MediaState(true, m_device));
    } else if (m_context.source == m_mode && m_context.mode == mode::kMediaList) {
      m_files.SendView(c.out);  // other files in place of the shown ones
    }
  } else if (c.Is(1, "insert")) {
    if (m_present) return c.Fail(m_name + " is in already");
    m_present = true;
    m_files.Clear();
    c.out.push_back(media::MediaState(true, m_device));
  } else if (c.Is(1, "remove")) {
    if (!m_present) return c.Fail(m_name + " is not in");
    m_present = false;
    m_files.Clear();
    c.out.push_back(media::MediaState(false, m_device));
    LeaveRemovedSource(m_context, m_mode, c.out);
  } else if (c.Is(1, "state")) {
    c.reply = std::string("ok present ") + (m_present ? "1 " : "0 ") + m_files.State();
  } else {
    return c.Fail(m_name + " takes load FILE, insert, remove or state");
  }
  return true;
}

}  // namespace mcusim
