// The phone program's modeless screens under the menu bar that they share with the main window:
// the phone book and the call history. Each is made by the main window on its first opening, with
// the main window as parent, hidden when it closes and destroyed by the main window.
//
// What they have in common lives here: the picture (screen picture, list background, menu bar)
// kept as a clean background to erase from, the menu bar with the screen's own entry held down,
// their own buttons and the press picture (buttons fire on the press), the slide-in after an
// activation, and the messages every such screen answers alike.
#pragma once

#include <windows.h>
#include "phone/common/BtSkin.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define BT_SUBSCREEN_TEMPLATE 129
// The most own buttons a sub-screen keeps images of.
#define BT_SUBSCREEN_BUTTON_SLOTS 7

namespace kestrom::testing {
class SubScreenProbe;
}

class CBtSubScreen : public CCeBasicDlg {
public:
  // pOwner: the main window, which switches screens (WM_BT_SWITCH_SCREEN); pszMenuEntry: the
  // name of the screen's own entry of the menu bar; pszListBg: the picture drawn behind its list.
  CBtSubScreen(CWnd* pOwner, const char* pszName, const char* pszScreenBmp, const char* pszMenuEntry,
               const char* pszListBg);

  BOOL OnInitDialog() override;
  // A new wallpaper (the main window passes WM_USER_SKINCHANGE on).
  void OnSkinChange();
  // Leaves the screen: hidden, kept for the next opening.
  virtual void Close();

protected:
  // A picture path and a button list of the phone's skin record; empty without the record.
  static const char* SkinImage(SkinPath CBtSkin::*image);
  static CPtrArray& SkinButtons(CSkinButtonList CBtSkin::*list);

  // The screen's own buttons of the skin, and the slot of a button's images (-1: it has none).
  virtual CPtrArray& OwnButtons() = 0;
  virtual int ImageSlot(INT_PTR index, const SkinButton& button) const = 0;
  // A touch that no button took: the screen's rows.
  virtual void OnContentTouch(CPoint pt) = 0;

  // Background, list background and menu bar, kept as the clean background; then the menu bar's,
  // the title bar's and the own buttons.
  void PaintScreen();
  // The own buttons in their up images, the window invalidated; the first one left as it is when
  // bSkipFirst.
  void DrawOwnButtons(BOOL bSkipFirst = FALSE);
  void Erase(const RECT& r);
  // Erased and put on the window at once.
  void EraseNow(const RECT& r);
  // A text of the language library's section "bt" (nothing for a missing key): centred, or
  // left-aligned on one line.
  void DrawLanguageText(const char* key, const RECT& r, CFont& font);
  void DrawCentred(LPCWSTR text, const RECT& r, CFont& font);
  void DrawLeft(LPCWSTR text, const RECT& r, CFont& font, COLORREF color);
  // The phone-book and call-history messages of the screen; TRUE when handled (with *pResult).
  virtual BOOL OnScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) = 0;
  // The hands-free link went (WM_BT_PROFILE_STATE): the screen shows it has no phone.
  virtual void ShowNoPhone() = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnDestroy();
  void OnBtnBack();
  void OnMenuCommand(UINT nID);

  DECLARE_MESSAGE_MAP()

private:
  // The tests look at the clean background through this.
  friend class kestrom::testing::SubScreenProbe;

  void LoadImages();
  void DrawOwnButton(INT_PTR i);
  void DrawImage(const SkinButton& button, HBITMAP image);
  void PressOwnButton(INT_PTR i);
  void ExeBtnCmd();

  CWnd* m_pOwner;
  CBackgroundCopy m_clean;
  const char* m_pszMenuEntry;
  const char* m_pszListBg;
  HBITMAP m_hListBg = nullptr;
  HBITMAP m_ahOwnBmp[BT_SUBSCREEN_BUTTON_SLOTS][2] = {};
  BOOL m_bActivated = FALSE;
  BOOL m_bPressPending = FALSE;
};
