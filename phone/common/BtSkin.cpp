/*
 * Fills the two skin records by reading their XML sections, then trims the button lists to what
 * the screens' fixed image tables can hold, tracing and deleting each button that goes.
 */
#include "BtSkin.h"

#include <windows.h>

#include <tinyxml.h>

#include <cstring>

CBtSkin* g_pBtSkin = nullptr;
CAvrcpSkin* g_pAvrcpSkin = nullptr;

namespace {

void TraceLeftOut(const char* list, const SkinButton& button) {
  WCHAR trace[160];
  wsprintfW(trace, u"[KESTROM] skin button %S of %S left out (id %d): no place for it\r\n", button.szName, list,
            button.nID);
  OutputDebugStringW(trace);
}

// The trace comes first because it reads the button's name and id. RemoveAt only drops the
// pointer, so the button is deleted before it.
void LeaveOut(CPtrArray& buttons, INT_PTR i, const char* list) {
  TraceLeftOut(list, *SkinButtonAt(buttons, i));
  delete SkinButtonAt(buttons, i);
  buttons.RemoveAt(i);
}

// Drops from the end, so the remaining buttons keep their indexes: six btsetting buttons with a
// limit of four lose index 5, then 4.
void KeepFirst(CPtrArray& buttons, INT_PTR limit, const char* list) {
  while (buttons.GetSize() > limit) LeaveOut(buttons, buttons.GetSize() - 1, list);
}

bool IsDialKeyOutOfRange(const SkinButton& button) {
  return IsBtDialKey(button) && (button.nID < BT_DIAL_FIRST_ID || button.nID > BT_DIAL_LAST_ID);
}

}  // namespace

bool IsBtDialKey(const SkinButton& button) { return std::strcmp(button.szName, BT_DIAL_KEY_NAME) == 0; }

CBtSkin::CBtSkin() {
  SkinSectionReader reader(g_pSkinDoc ? g_pSkinDoc->RootElement() : nullptr);
  Fields(reader);
  KeepFirst(m_lstBt, BT_MENU_MAX_BUTTONS, "bt");
  KeepFirst(m_lstSetting, BT_SETTING_MAX_BUTTONS, "btsetting");
  // Backwards, so that a removal shifts only entries already checked.
  for (INT_PTR i = m_lstDial.GetSize() - 1; i >= 0; --i)
    if (IsDialKeyOutOfRange(*SkinButtonAt(m_lstDial, i))) LeaveOut(m_lstDial, i, "btdial");
  KeepFirst(m_lstHistory, BT_HISTORY_MAX_BUTTONS, "bthistory");
  KeepFirst(m_lstBook, BT_BOOK_MAX_BUTTONS, "btbook");
}

CAvrcpSkin::CAvrcpSkin() {
  ParseSkinSection(*this);
  KeepFirst(m_lstButtons, AVRCP_MAX_BUTTONS, "avrcp");
}
