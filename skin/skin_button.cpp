/*
 * Turns button elements into heap records and finds them again for touches. The list holds bare
 * pointers, so a record lives until FreeSkinButtons deletes it. FindUnpressedButton returns an
 * index and leaves bPressed alone, while TakePressedButton clears the flag, so one press is handed
 * out once.
 */
#include "skin_button.h"

#include "skin_text.h"
#include "win/user.h"

#include <tinyxml.h>

void ParseSkinButton(const TiXmlElement* button, SkinButton* rec) {
  if (!button) return;
  if (const TiXmlElement* name = button->FirstChildElement("name")) {
    CopySkinText(name, rec->szName);
    bool hasWidth = false;
    bool hasHeight = false;
    const int x = SkinNumberAttribute(name, "LocX");
    const int y = SkinNumberAttribute(name, "LocY");
    const int width = SkinNumberAttribute(name, "width", &hasWidth);
    const int height = SkinNumberAttribute(name, "height", &hasHeight);
    rec->rc.left = x;
    rec->rc.top = y;
    // LocX 10 and width 50 give right 60. Without a width right is 0, so unless x is negative the
    // rectangle is empty and no touch hits it.
    rec->rc.right = hasWidth ? x + width : 0;
    // A button drawn without a height is square.
    rec->rc.bottom = y + (hasHeight ? height : width);
    rec->nID = SkinNumberAttribute(name, "id");
  }
  CopySkinText(button->FirstChildElement("uppath"), rec->szUpBmpPath);
  CopySkinText(button->FirstChildElement("dnpath"), rec->szDnBmpPath);
  CopySkinText(button->FirstChildElement("selpath"), rec->szSelBmpPath);
}

void ParseSkinButtons(const TiXmlElement* section, CPtrArray& list) {
  const TiXmlElement* buttons = section ? section->FirstChildElement("buttons") : nullptr;
  if (!buttons) return;
  const TiXmlElement* button = buttons->FirstChildElement("button");
  // The body runs once even with a null button, which leaves the new record zeroed.
  do {
    auto* rec = new SkinButton{};
    ParseSkinButton(button, rec);
    list.Add(rec);
    button = button ? button->NextSiblingElement("button") : nullptr;
  } while (button);
}

void FreeSkinButtons(CPtrArray& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete SkinButtonAt(list, i);
  list.RemoveAll();
}

int FindUnpressedButton(const CPtrArray& list, POINT pt) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(list, i);
    // PtInRect excludes the right and bottom edges: with left 10 and right 60, x 59 hits and 60
    // misses.
    if (!button->bPressed && PtInRect(&button->rc, pt)) return static_cast<int>(i);
  }
  return -1;
}

SkinButton* TakePressedButton(const CPtrArray& list, INT_PTR count) {
  // The second test stops at the list's end when count is larger, as the default is.
  for (INT_PTR i = 0; i < count && i < list.GetSize(); ++i) {
    SkinButton* button = SkinButtonAt(list, i);
    if (!button->bPressed) continue;
    button->bPressed = 0;
    return button;
  }
  return nullptr;
}
