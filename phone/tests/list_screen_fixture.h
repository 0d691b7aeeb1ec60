// The phone book and the call history opened through the main window (the menu's screen switch),
// touched where a finger would touch them, and looked at as a person would: which window shows,
// and exactly which text stands in a place of the screen's image.
#pragma once

#include "hu/screen.h"
#include "kestrom_fixture.h"
#include "phone/screens/BtCallRecdDlg.h"
#include "phone/screens/BtPhoneBookDlg.h"
#include "phone/testing/screen_probes.h"
#include "skin/draw_text.h"
#include "skin/skin_font.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kestrom::testing {

// Where a list screen draws, as a person measures it on the screen.
struct ListPlaces {
  int rows;
  RECT firstRow;  // row i lies 45 pixels lower
  int nameRight;  // the name cell ends here, the number cell starts a pixel further
  RECT name, number, position;
};
inline constexpr ListPlaces kBookPlaces{
    5, {185, 95, 465, 140}, 320, {550, 150, 760, 180}, {550, 230, 760, 260}, {360, 350, 440, 380}};
inline constexpr ListPlaces kHistoryPlaces{
    6, {190, 95, 470, 140}, 325, {560, 150, 750, 180}, {560, 230, 770, 260}, {560, 350, 660, 380}};
inline constexpr RECT kStatusRect{170, 200, 445, 240};
inline constexpr RECT kCounterRect{260, 250, 320, 290};

// The middles of the menu bar's entries.
inline constexpr POINT kMenuDial{56, 440};
inline constexpr POINT kMenuContacts{154, 440};
inline constexpr POINT kMenuHistory{252, 440};

inline constexpr COLORREF kWhiteText = RGB(255, 255, 255);
inline constexpr COLORREF kBlueText = RGB(0, 0, 255);

// How a text is drawn: in a row's or the panel's cell, centred, or left-aligned.
enum class Align { Cell, Centred, Left };
struct Look {
  Align align;
  CFont* font;
  COLORREF color = kWhiteText;
};

// Cards of a combined call history: the first `received` calls received, then `dialed` dialed,
// then the rest missed, named "Caller 01" ... unless unnamed, with numbers 5550001 ...
inline std::string HistoryCards(int count, int received, int dialed, bool named = true) {
  std::string cards = "[history]\n";
  for (int i = 1; i <= count; ++i) {
    const char* kind = i <= received ? "RECEIVED" : i <= received + dialed ? "DIALED" : "MISSED";
    char card[200];
    std::snprintf(card, sizeof card,
                  "BEGIN:VCARD\nVERSION:2.1\n%sTEL:555%04d\nX-IRMC-CALL-DATETIME;%s:20260105T1%05d\nEND:VCARD\n",
                  named ? ("FN:Caller " + std::to_string(100 + i).substr(1) + "\n").c_str() : "", i, kind, i);
    cards += card;
  }
  return cards;
}

inline std::u16string NumberOf(int entry) {
  char text[16];
  std::snprintf(text, sizeof text, "555%04d", entry);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Each test connects its own phone (ConnectAndShow), or none.
class ListScreenTest : public MainWindowTest {
protected:
  void SetUp() override {
    g_pHistoryMgr = nullptr;
    g_nContactsFetched = 0;
    g_nHistoryFetched = 0;
    g_fgHistoryLoadNeeded = 0;
    OpenMainWindow();
    OnUi([this] {
      LOGFONTW logFont{};
      logFont.lfHeight = 30;
      logFont.lfWeight = 800;
      lstrcpyW(logFont.lfFaceName, u"Tahoma");
      m_listFont.CreateFontIndirect(&logFont);
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    OnUi([this] { m_listFont.DeleteObject(); });
  }

  // The menu's screen switch, as the main window's menu bar sends it.
  CBtPhoneBookDlg* OpenPhoneBook() {
    Send(WM_BT_SWITCH_SCREEN, KESTROM_SCREEN_PHONEBOOK);
    return Probe().PhoneBook();
  }
  CBtCallRecdDlg* OpenHistory() {
    Send(WM_BT_SWITCH_SCREEN, KESTROM_SCREEN_HISTORY);
    return Probe().CallHistory();
  }

  // A list screen's counters.
  static ListScreenProbe List(CBtListScreen* screen) { return ListScreenProbe(*screen); }

  void TapRow(const ListPlaces& places, int row) {
    const RECT& r = places.firstRow;
    Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2 + 45 * row);
  }
  bool Shown(CWnd* screen) {
    BOOL shown = FALSE;
    OnUi([&] { shown = screen && screen->GetSafeHwnd() && screen->IsWindowVisible(); });
    return shown;
  }
  // The stack's news has reached the program and been handled, count times in all.
  bool Handled(UINT message, size_t count = 1) {
    return WaitFor([&] { return CountReceived(message) >= count; });
  }
  size_t Beeps() const {
    size_t beeps = 0;
    for (BYTE record : g_shell.records) beeps += record == BT_TO_HOME_TYPE_BEEP;
    return beeps;
  }

  // The screen's image shows exactly this text in r, drawn as the look says, over the clean
  // background (an empty text: the clean background alone).
  bool Shows(CBtSubScreen* screen, const RECT& r, LPCWSTR text, const Look& look) {
    bool same = false;
    OnUi([&] { same = ShowsHere(screen, r, text, look); });
    return same;
  }
  bool ShowsHere(CBtSubScreen* screen, const RECT& r, LPCWSTR text, const Look& look) {
    const hu::Surface expected = CleanWith(screen, [&](CDC& dc) {
      if (look.align == Align::Cell) {
        CFont* oldFont = dc.SelectObject(look.font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(look.color);
        RECT box = r;
        dc.DrawText(text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        dc.SelectObject(oldFont);
      } else if (look.align == Align::Centred) {
        DrawTextFitted(&dc, text, r, look.font, look.color);
      } else {
        DrawTextInRectEx(&dc, text, r.left, r.top, r.right, r.bottom, look.font, look.color, FALSE);
      }
    });
    return SameIn(expected, ImageOf(screen), r);
  }

  // The screen's clean background with something drawn over it (on the UI thread).
  static hu::Surface CleanWith(CBtSubScreen* screen, const std::function<void(CDC&)>& draw) {
    CDC& clean = SubScreenProbe(*screen).CleanBackground();
    CDC dc;
    dc.CreateCompatibleDC(&clean);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&clean, 800, 480);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.BitBlt(0, 0, 800, 480, &clean, 0, 0, SRCCOPY);
    draw(dc);
    dc.SelectObject(old);
    return hu::gdi::BitmapSurface(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
  }
  // What the screen has drawn (on the UI thread).
  static hu::Surface ImageOf(CBtSubScreen* screen) {
    return hu::gdi::BitmapSurface(skin_test::ScreenProbe(*screen).Image());
  }
  static bool SameIn(const hu::Surface& expected, const hu::Surface& actual, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((expected.Row(y)[x] & 0xFFFFFF) != (actual.Row(y)[x] & 0xFFFFFF)) {
          std::fprintf(stderr, "the screen differs at (%d, %d): %06x where %06x was expected\n", x, y,
                       actual.Row(y)[x] & 0xFFFFFF, expected.Row(y)[x] & 0xFFFFFF);
          return false;
        }
    return true;
  }

  Look CellLook(bool selected = false) { return {Align::Cell, &m_listFont, selected ? kBlueText : kWhiteText}; }
  static Look StatusLook() { return {Align::Centred, &g_fontTitle}; }

  // "%d/%d" of the selected entry.
  bool PositionShows(CBtSubScreen* screen, const ListPlaces& places, const char16_t* text) {
    return Shows(screen, places.position, text, {Align::Centred, &g_fontName, g_clrTimeText});
  }
  // The page's rows show these numbers, the selected row's in blue, and the rows below nothing;
  // the panel the selected entry's number.
  bool PageShows(CBtSubScreen* screen, const ListPlaces& places, const std::vector<std::u16string>& numbers,
                 int selectedRow) {
    for (int row = 0; row < places.rows; ++row) {
      RECT cell = places.firstRow;
      cell.left = places.nameRight + 1;
      cell.top += 45 * row;
      cell.bottom += 45 * row;
      const bool has = row < static_cast<int>(numbers.size());
      if (!Shows(screen, cell, has ? numbers[row].c_str() : u"", CellLook(row == selectedRow))) {
        ADD_FAILURE() << "row " << row;
        return false;
      }
    }
    const bool selected = selectedRow >= 0 && selectedRow < static_cast<int>(numbers.size());
    return Shows(screen, places.number, selected ? numbers[selectedRow].c_str() : u"", CellLook());
  }
  bool StatusShows(CBtSubScreen* screen, const char16_t* text) {
    return Shows(screen, kStatusRect, text, StatusLook());
  }
  bool CounterShows(CBtSubScreen* screen, const char16_t* text) {
    return Shows(screen, kCounterRect, text, {Align::Left, &g_fontTitle});
  }

  CFont m_listFont;
};

}  // namespace kestrom::testing
