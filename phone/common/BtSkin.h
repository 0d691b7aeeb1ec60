// The phone program's skin records: the Bluetooth screens' bt.xml and the music screen's
// avrcp.xml, each built once into its slot. The screens keep the images of their buttons in
// fixed tables, so a record holds no more buttons than those tables: the extra ones of a file,
// and dial-pad keys whose ids have no place, are left out with a trace.
#pragma once

#include <windows.h>
#include "skin/skin_record.h"

#define HU_PHONE_SKIN_FILE(name) "\\ResidentFlash2\\app\\UI800480\\" name

// The dial pad's keys are the btdial buttons of this name, one image pair per id in this range.
#define BT_DIAL_KEY_NAME "dial"
#define BT_DIAL_FIRST_ID 12100
#define BT_DIAL_LAST_ID 12119

// A key of the dial pad, among the other buttons of the btdial and bt lists.
bool IsBtDialKey(const SkinButton& button);

// Buttons a section may hold.
#define BT_MENU_MAX_BUTTONS 10
#define BT_SETTING_MAX_BUTTONS 4
#define BT_HISTORY_MAX_BUTTONS 7
#define BT_BOOK_MAX_BUTTONS 7
#define AVRCP_MAX_BUTTONS 5

class CBtSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_PHONE_SKIN_FILE("bt\\bt.xml");

  CBtSkin();

  template <class V>
  void Fields(V& v) {
    v.Image("bt/title", m_szBtTitle);
    v.Image("bt/label1", m_szBtLabel1);
    v.Image("bt/menubar", m_szMenubar);
    v.Buttons("bt", m_lstBt);
    v.Image("btsetting/title", m_szSettingTitle);
    v.Image("btsetting/label1", m_szSettingLabel1);
    v.Image("btsetting/label2", m_szSettingLabel2);
    v.Buttons("btsetting", m_lstSetting);
    v.Image("btdial/dialbg", m_szDialBg);
    v.Buttons("btdial", m_lstDial);
    v.Image("bthistory/title", m_szHistoryTitle);
    v.Image("bthistory/label1", m_szHistoryLabel1);
    v.Buttons("bthistory", m_lstHistory);
    v.Image("btbook/title", m_szBookTitle);
    v.Image("btbook/label1", m_szBookLabel1);
    v.Buttons("btbook", m_lstBook);
  }

  // "bt": the main window's picture and label, and the menu bar every phone screen shares.
  SkinPath m_szBtTitle{};
  SkinPath m_szBtLabel1{};
  SkinPath m_szMenubar{};
  CSkinButtonList m_lstBt;
  // "btsetting"
  SkinPath m_szSettingTitle{};
  SkinPath m_szSettingLabel1{};
  SkinPath m_szSettingLabel2{};
  CSkinButtonList m_lstSetting;
  // "btdial"
  SkinPath m_szDialBg{};
  CSkinButtonList m_lstDial;
  // "bthistory"
  SkinPath m_szHistoryTitle{};
  SkinPath m_szHistoryLabel1{};
  CSkinButtonList m_lstHistory;
  // "btbook"
  SkinPath m_szBookTitle{};
  SkinPath m_szBookLabel1{};
  CSkinButtonList m_lstBook;
};

class CAvrcpSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_PHONE_SKIN_FILE("avrcp\\avrcp.xml");
  static constexpr const char* kSection = "avrcp";

  CAvrcpSkin();

  template <class V>
  void Fields(V& v) {
    v.Image("title", m_szTitle);
    v.Image("label1", m_szLabel1);
    v.Image("menubar", m_szMenubar);
    v.Buttons(m_lstButtons);
  }

  SkinPath m_szTitle{};
  SkinPath m_szLabel1{};
  SkinPath m_szMenubar{};
  CSkinButtonList m_lstButtons;
};

extern CBtSkin* g_pBtSkin;
extern CAvrcpSkin* g_pAvrcpSkin;

// The screens draw from these records without looking: a file that does not load still gives a
// record, empty, so that they show the wallpaper where its pictures would be.
template <class Record>
Record* BuildRequiredSkinRecord(Record*& slot) {
  if (!BuildSkinRecord(slot)) {
    slot = new Record();
    OutputDebugStringW(u"[KESTROM] skin file missing: the screens show without its pictures\r\n");
  }
  return slot;
}
