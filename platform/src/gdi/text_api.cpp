// Fonts, text metrics and text at a point (ExtTextOut, TextOut).
#include "text_log.h"
#include "text_render.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace hu::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  LOGFONTW log = *font;
  // The caller's array may be filled to its last character; ending the copy here makes the face
  // name a proper string.
  log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(std::make_shared<Font>(log)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW log{height,
               width,
               escapement,
               orientation,
               weight,
               static_cast<BYTE>(italic),
               static_cast<BYTE>(underline),
               static_cast<BYTE>(strikeOut),
               static_cast<BYTE>(charSet),
               static_cast<BYTE>(outPrecision),
               static_cast<BYTE>(clipPrecision),
               static_cast<BYTE>(quality),
               static_cast<BYTE>(pitchAndFamily),
               {}};
  // Copies at most LF_FACESIZE - 1 characters; the rest of the array is already zero, so the name
  // is terminated. A null face leaves it empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) log.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&log);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  auto dc = FindDC(hdc);
  // A null text is accepted only with a count of 0.
  if (!dc || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  // The text lock stays held for as long as the font reference is in use, in the measuring calls
  // as well as in ExtTextOutW.
  std::lock_guard<std::mutex> guard(TextLock());
  RealizedFont& font = FontOf(*dc);
  TextRun run = Layout(font, text, static_cast<size_t>(count));
  *size = {run.width, font.Height()};
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  auto dc = FindDC(hdc);
  if (!dc || metrics == nullptr) return FALSE;
  std::lock_guard<std::mutex> guard(TextLock());
  RealizedFont& font = FontOf(*dc);
  const LOGFONTW& log = (dc->state.font ? dc->state.font : StockFont())->log;
  TEXTMETRICW tm{};
  tm.tmHeight = font.Height();
  tm.tmAscent = font.ascent;
  tm.tmDescent = font.descent;
  tm.tmInternalLeading = font.internalLeading;
  tm.tmAveCharWidth = font.averageWidth;
  tm.tmMaxCharWidth = font.maxWidth;
  // A weight of 0 in the description means "don't care", so it is reported as normal.
  tm.tmWeight = log.lfWeight == 0 ? FW_NORMAL : log.lfWeight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = log.lfItalic;
  tm.tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  tm.tmCharSet = log.lfCharSet;
  *metrics = tm;
  return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  auto dc = FindDC(hdc);
  if (!dc || (text == nullptr && count > 0)) return FALSE;
  const Drawing drawing(*dc);
  RECT clip = dc->ClipInTarget();
  // The fill comes before the clip is narrowed and before the test for an empty text, so a call
  // with ETO_OPAQUE and no characters still paints the rectangle.
  if (rect && (options & ETO_OPAQUE)) {
    RECT fill = Intersect(dc->ToTarget(*rect), clip);
    if (!IsEmpty(fill)) FillArea(dc->Target(), fill, PixelFromColor(dc->state.bkColor));
    text_log::Cover(*dc, fill);
  }
  if (rect && (options & ETO_CLIPPED)) clip = Intersect(clip, dc->ToTarget(*rect));
  if (count == 0) return TRUE;

  std::lock_guard<std::mutex> guard(TextLock());
  RealizedFont& font = FontOf(*dc);
  TextRun run = Layout(font, text, count, dx);
  UINT align = dc->state.textAlign;
  // With TA_UPDATECP the x and y arguments are ignored and the text starts from the current
  // position.
  if (align & TA_UPDATECP) x = dc->state.position.x, y = dc->state.position.y;
  int left = x;
  // The TA_CENTER bits include the TA_RIGHT bit, so the mask yields left, right or centre. With x
  // = 100 and a run 30 wide, left becomes 100, 70 or 85.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - run.width; break;
    case TA_CENTER: left = x - run.width / 2; break;
    default: break;
  }
  int top = y;
  // The same kind of mask, for the vertical. With y = 50, an ascent of 12 and a height of 15, top
  // is 38 for the baseline and 35 for the bottom.
  switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - font.ascent; break;
    case TA_BOTTOM: top = y - font.Height(); break;
    default: break;
  }
  const bool recorded = text_log::On();
  // Must be taken before PaintRun: with a transparent background LookOf reads the backdrop from
  // the target's pixels, which would by then hold the letters themselves.
  const text_log::Look look =
      recorded ? text_log::LookOf(*dc, font, dc->ToTarget({left, top, left + run.width, top + font.Height()}))
               : text_log::Look{};
  PaintRun(*dc, font, run, left, top, clip);
  if (recorded) {
    // The box a text at a point keeps to: the rectangle it is clipped to, else the picture drawn in.
    std::optional<RECT> box;
    // If none of the cases applies, as for a window without a clip, the box stays empty and is
    // logged as "-".
    if (rect && (options & ETO_CLIPPED))
      box = dc->ToTarget(*rect);
    else if (dc->state.clip)
      box = dc->ToTarget(*dc->state.clip);
    else if (dc->kind == DeviceContext::Kind::Memory)
      box = dc->ClipInTarget();
    const RECT cells = dc->ToTarget({left, top, left + run.width, top + font.Height()});
    text_log::Text(*dc, box ? &*box : nullptr, cells, {run.width, font.Height()}, false, box.has_value(), look,
                   std::u16string_view(text, count));
  }
  if (align & TA_UPDATECP) {
    // The current position moves past the text in the direction it was written.
    if ((align & TA_CENTER) == TA_LEFT) dc->state.position.x = x + run.width;
    // Right-aligned text moves the position back to its left edge, from 100 to 70 for a run 30
    // wide; centred text leaves it alone, and y does not change.
    if ((align & TA_CENTER) == TA_RIGHT) dc->state.position.x = x - run.width;
  }
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Checked before the cast, which would turn -1 into a huge unsigned count.
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
