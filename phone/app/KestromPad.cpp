// The dial pad: its pictures, its keys, the number line, the connection status and the call clock.
#include <common.h>
#include <language.h>
#include "KestromDlg.h"
#include "KestromLayout.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/GCallApp.h"
#include "phone/common/BtMenuBar.h"
#include "phone/common/BtSkin.h"
#include "phone/host/SendToHome.h"
#include "shell/messages/BtToHome.h"
#include "skin/BackgroundCopy.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"

#include <iterator>
#include <string_view>

using namespace kestrom;

namespace {

constexpr int kTypedLimit = 20;   // digits typed on the pad
constexpr int kShownDigits = 25;  // the number line shows the last ones
// Dial writes up to this many characters and a closing zero into a buffer of CALL_NUMBER_BYTES,
// which must therefore hold at least 33.
constexpr int kDialLimit = 32;    // the longest number the phone is asked to dial
constexpr UINT kCallClockMs = 1000;

// Made at the first use and kept until the program ends. A missing handle means it is not made
// yet, so a failed creation is tried again at the next call.
CFont& NumberFont() {
  static CFont font;
  if (!font.GetSafeHandle()) {
    LOGFONTW logFont{};
    logFont.lfHeight = 40;
    logFont.lfWeight = 600;
    lstrcpyW(logFont.lfFaceName, u"Arial");
    font.CreateFontIndirect(&logFont);
  }
  return font;
}

// "dailing", "talking" and "incoming" of section "bt" by the display's kind.
const char* PrefixKey(int kind) {
  switch (kind) {
    case KESTROM_SHOW_DIALING: return "dailing";
    case KESTROM_SHOW_TALKING: return "talking";
    case KESTROM_SHOW_INCOMING: return "incoming";
  }
  // A kind without a key, such as KESTROM_SHOW_TYPED, gets no prefix.
  return nullptr;
}

// An empty text counts as blank; of the characters, only the plain space does.
bool HasNonBlank(LPCWSTR text) {
  for (; *text; ++text)
    if (*text != u' ') return true;
  return false;
}

void CopyCut(WCHAR (&field)[kNumberLineSize], LPCWSTR text) { lstrcpynW(field, text, kNumberLineSize); }

// The characters of a number that a phone dials: digits, *, #, +, and its pauses and waits.
// Numbers of the phone's lists hold blanks, dashes and brackets too, which the phone would refuse
// or dial as something else.
void KeepDialable(LPCWSTR number, WCHAR (&dialable)[kNumberLineSize]) {
  constexpr std::u16string_view kDialable = u"0123456789*#+,pPwW";
  int kept = 0;
  // "+49 (30) 12-34" becomes "+49301234". A null number gives an empty result, and the stop at 50
  // needs a field of at least 51 characters for the closing zero.
  for (; number && *number && kept < 50; ++number)
    if (kDialable.find(*number) != std::u16string_view::npos) dialable[kept++] = *number;
  dialable[kept] = 0;
}

// Null until the core object exists; the key handlers then do nothing.
BtCommand* Stack() { return g_pBtAppPacket ? &g_pBtAppPacket->GetCommand() : nullptr; }

}  // namespace

void CKestromDlg::DrawButton(const SkinButton& button, HBITMAP up, HBITMAP down, BOOL bDown) {
  if (HBITMAP image = bDown ? down : up) DrawTransBmp(m_dcMem, nullptr, image, button.rc.left, button.rc.top, 255);
}

void CKestromDlg::PaintPad() {
  DrawTransBmp(m_dcMem, nullptr, m_pad.m_hDialBgBmp, kDialBgAt.x, kDialBgAt.y, 255);
  DrawTransBmp(m_dcMem, nullptr, m_hScreenBmp, 0, 0, 255);
  DrawTransBmp(m_dcMem, nullptr, m_pad.m_hLabelBmp, kLabelAt.x, kLabelAt.y, 255);
  DrawTransBmp(m_dcMem, nullptr, g_hMenubarBmp, kMenubarAt.x, kMenubarAt.y, 255);
  // The copy is taken after the pictures and before the buttons. RestoreFromPad puts this copy
  // back under a key or a text, so a button drawn earlier would stay visible beneath its own
  // pressed picture.
  KeepInBackground(*this, m_pad.m_dcPad, kScreenRect);
  if (!g_pBtSkin) return;
  DrawBtMenuButtons(m_dcMem, BT_DIAL_KEY_NAME);
  CClientDC windowDc(this);
  DrawTitleBar(&m_dcMem, &windowDc);
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstDial.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstDial, i);
    if (!IsBtDialKey(button)) continue;
    const HBITMAP(&pair)[2] = m_pad.m_ahPadKeyBmp[button.nID - BT_DIAL_FIRST_ID];
    DrawButton(button, pair[0], pair[1], button.bPressed);
  }
}

// The index is a position in m_lstDial and must be that of a pad key, since the picture row comes
// from its ID; HitButton returns only such positions for the pad.
void CKestromDlg::DrawPadKey(int i) {
  const SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstDial, i);
  const HBITMAP(&pair)[2] = m_pad.m_ahPadKeyBmp[button.nID - BT_DIAL_FIRST_ID];
  RestoreFromPad(button.rc);
  // bPressed stays set until ExeBtnCmd takes the press, so the pending flag is what lets the key
  // be drawn up again before its command runs.
  DrawButton(button, pair[0], pair[1], !m_touch.m_bPressPending && button.bPressed);
}

void CKestromDlg::RestoreFromPad(const RECT& r) { EraseFromBackground(*this, m_pad.m_dcPad, r); }

void CKestromDlg::DrawState(int state) {
  // This also erases the middle of a number on the line, as both texts share that place.
  RestoreFromPad(kStatusRect);
  const char* key = state == 0 ? "discon" : state == 2 ? "connected" : nullptr;
  if (WCHAR* text = key ? GetLanCharacter("bt", key) : nullptr) {
    DrawTextInRect(&m_dcMem, text, kStatusRect.left, kStatusRect.top, kStatusRect.right, kStatusRect.bottom,
                   &g_fontName, kWhite);
    // GetLanCharacter hands over an array that the caller must delete; a null result leaves the
    // status blank.
    delete[] text;
  }
  if (state == 0) {
    ClearCallClock();
    m_call.m_szNumber[0] = 0;
  }
  InvalidateRect(&kStatusRect, FALSE);
}

void CKestromDlg::ClearCallClock() {
  // The timer stops before the clock is erased, and the counters go back to zero here because
  // StartCallClock does not reset them.
  KillTimer(KESTROM_TIMER_CALL_CLOCK);
  m_call.m_wCallHour = m_call.m_wCallMin = m_call.m_wCallSec = 0;
  RestoreFromPad(kCallClockRect);
  InvalidateRect(&kCallClockRect, FALSE);
}

void CKestromDlg::DrawNumber(LPCWSTR text, int kind) {
  RestoreFromPad(kStatusRect);
  InvalidateRect(&kStatusRect, FALSE);
  RestoreFromPad(kNumberRect);
  WCHAR shown[128];
  if (text) {
    WCHAR number[CALL_NUMBER_BYTES];
    WidenCallNumber(kind == KESTROM_SHOW_INCOMING ? g_CallApp.m_szInNumber : g_CallApp.m_szOutNumber, number,
                    CALL_NUMBER_BYTES);
    const char* key = PrefixKey(kind);
    WCHAR* prefix = key ? GetLanCharacter("bt", key) : nullptr;
    WCHAR cut[kNumberLineSize];
    lstrcpynW(cut, text, kNumberLineSize);
    // A blank text gives way to the call's own number, so the line never shows a prefix alone when
    // a number is known.
    swprintf(shown, std::size(shown), u"%s%s...", prefix ? prefix : u"", HasNonBlank(cut) ? cut : number);
    delete[] prefix;
    // The line's field now holds the call's text, perhaps a contact's name, rather than typed
    // digits. Dial refuses to work during a call, and OnTerminateCall empties the field
    // afterwards.
    CopyCut(m_call.m_szNumber, cut);
  } else {
    const int length = lstrlenW(m_call.m_szNumber);
    // Of 28 digits the first 3 are skipped and the last 25 shown. Groups count from the first
    // digit shown, so "12345678901" reads "1234 5678 901".
    const WCHAR* digits = m_call.m_szNumber + (length > kShownDigits ? length - kShownDigits : 0);
    int at = 0;
    for (int i = 0; digits[i]; ++i) {
      if (i > 0 && i % 4 == 0) shown[at++] = u' ';
      shown[at++] = digits[i];
    }
    shown[at] = 0;
    // With nothing typed, the connection status takes the line back.
    if (at == 0) {
      DrawState(HfpConnected() ? 2 : 0);
      InvalidateRect(&kNumberRect, FALSE);
      return;
    }
  }
  DrawTextInRectEx(&m_dcMem, shown, kNumberRect.left, kNumberRect.top, kNumberRect.right, kNumberRect.bottom,
                   &NumberFont(), kWhite, TRUE);
  InvalidateRect(&kNumberRect, FALSE);
}

void CKestromDlg::OnCallTimer() {
  // The clock counts ticks and carries them upwards: 00:59:59 is followed by 01:00:00.
  if (++m_call.m_wCallSec == 60) {
    m_call.m_wCallSec = 0;
    if (++m_call.m_wCallMin == 60) {
      m_call.m_wCallMin = 0;
      ++m_call.m_wCallHour;
    }
  }
  WCHAR text[16];
  wsprintfW(text, u"%02d:%02d:%02d", m_call.m_wCallHour, m_call.m_wCallMin, m_call.m_wCallSec);
  RestoreFromPad(kCallClockRect);
  DrawTextInRect(&m_dcMem, text, kCallClockRect.left, kCallClockRect.top, kCallClockRect.right, kCallClockRect.bottom,
                 &g_fontTitle, kWhite);
  InvalidateRect(&kCallClockRect, FALSE);
}

// Setting a timer whose ID is already running replaces it, so a repeated start does not make the
// clock run twice as fast. The first tick draws 00:00:01.
void CKestromDlg::StartCallClock() { SetTimer(KESTROM_TIMER_CALL_CLOCK, kCallClockMs, nullptr); }

void CKestromDlg::OnDigit(UINT nID) {
  // The order must match the command IDs: offset 0 is 1, offset 9 is 0, and offsets 10 and 11 are
  // the two signs.
  static constexpr WCHAR kDigits[] = u"1234567890*#";
  const UINT index = nID - BT_DIAL_FIRST_ID;
  // The index is unsigned, so an ID below the first key wraps to a huge value and is refused by
  // the same test.
  if (index >= 12 || !HfpConnected()) return;
  const WCHAR digit = kDigits[index];
  // A tone during a call, whatever stands on the number line (a contact's name, say).
  if (g_CallApp.GetCallState() == CALL_STATE_ACTIVE) {
    SendDtmf(static_cast<char>(digit));
    return;
  }
  const int length = lstrlenW(m_call.m_szNumber);
  if (length >= kTypedLimit) return;
  m_call.m_szNumber[length] = digit;
  m_call.m_szNumber[length + 1] = 0;
  DrawNumber(nullptr, KESTROM_SHOW_TYPED);
}

void CKestromDlg::SendDtmf(char digit) {
  if (BtCommand* stack = Stack()) stack->HFP_Dtmf(digit);
}

// Goes through the number line and OnBtnAnswer, so a ringing call is answered and the number is
// not dialled. TRUE means the number held something to dial, not that a call went out.
BOOL CKestromDlg::DialNumber(LPCWSTR number) {
  WCHAR dialable[kNumberLineSize];
  KeepDialable(number, dialable);
  // Nothing to dial must not become a redial of the last number.
  if (!dialable[0]) return FALSE;
  CopyCut(m_call.m_szNumber, dialable);
  DrawNumber(nullptr, KESTROM_SHOW_TYPED);
  OnBtnAnswer();
  return TRUE;
}

void CKestromDlg::OnBtnAnswer() {
  BtCommand* stack = Stack();
  if (!stack) return;
  if (g_CallApp.GetCallState() == CALL_STATE_INCOMING_QUERY) {
    g_CallApp.m_fgNoCall = 0;
    stack->HFP_AnswerCall();
    // The auto-answer timer may still be running; without the flag its tick sends no second
    // answer.
    m_call.m_bAutoAnswerPending = FALSE;
    return;
  }
  if (m_call.m_szNumber[0]) {
    Dial();
  } else {
    OnBtnRedial();
  }
}

// Needs the core object, which OnBtnAnswer has checked through Stack(). A call in progress, a
// missing link or a number over 32 characters ends it before any request, and the number stays in
// the field.
void CKestromDlg::Dial() {
  g_pBtAppPacket->m_fgHistoryToLoad = 1;
  if (InCall()) return;
  if (g_CallApp.GetCallState() == CALL_STATE_NO_LINK) {
    if (g_pBtAppPacket->m_fgLinkLost) g_pBtAppPacket->m_fgLinkLost = 0;
    return;
  }
  // A number the phone's call fields cannot hold whole would be dialled cut: another number.
  if (lstrlenW(m_call.m_szNumber) > kDialLimit) {
    OutputDebugStringW(u"[KESTROM] number too long to dial\r\n");
    return;
  }
  g_CallApp.m_fgDialing = 1;
  g_CallApp.m_fgNoCall = 1;
  char number[CALL_NUMBER_BYTES];
  int i = 0;
  for (; m_call.m_szNumber[i] && i < kDialLimit; ++i) number[i] = static_cast<char>(m_call.m_szNumber[i]);
  number[i] = 0;
  CopyCallNumber(g_CallApp.m_szTalkNumber, number);
  g_pBtAppPacket->GetCommand().HFP_Dial(number);
  CopyCallNumber(g_CallApp.m_szOutNumber, number);
  // With the field empty, the next press of the dial key outside a call becomes a redial.
  m_call.m_szNumber[0] = 0;
}

void CKestromDlg::OnBtnRedial() {
  // A redial needs a number dialled before, and none is sent while a call is going out.
  if (g_CallApp.GetCallState() == CALL_STATE_OUTGOING || !g_CallApp.m_szOutNumber[0]) return;
  if (BtCommand* stack = Stack()) stack->HFP_ReDial();
}

void CKestromDlg::OnBtnHangUp() {
  // The one request ends a ringing, an outgoing and an active call.
  if (InCall())
    if (BtCommand* stack = Stack()) stack->HFP_RejectCall();
}

void CKestromDlg::OnBtnBackspace() {
  if (InCall() || !m_call.m_szNumber[0]) return;
  // The test above ensures at least one character, so the index cannot fall below zero. Deleting
  // the last one brings the status back through DrawNumber.
  m_call.m_szNumber[lstrlenW(m_call.m_szNumber) - 1] = 0;
  DrawNumber(nullptr, KESTROM_SHOW_TYPED);
}

void CKestromDlg::OnBtnAudioTransfer() {
  if (!InCall()) return;
  // Switches the call's sound to the other side: 0 is sent while m_fgCallAudio is set, 1
  // otherwise.
  if (BtCommand* stack = Stack()) stack->HFP_AudioConnection(g_pBtAppPacket->m_fgCallAudio ? 0 : 1);
}

void CKestromDlg::OnBtnClose() {
  m_call.m_szNumber[0] = 0;
  DrawNumber(nullptr, KESTROM_SHOW_TYPED);
  // Ends the modal loop in CKestromApp::InitInstance, and with it the program.
  EndDialog(IDOK);
}

void CKestromDlg::OnBtnBack() {
  // During a call the key does nothing, so the call screen stays.
  if (!InCall()) SendHomeRecord(BT_TO_HOME_TYPE_TOP, nullptr, 0);
}
