#include "video_picture.h"

#include <windows.h>
#include "hu/screen.h"

namespace winserver {
namespace {

constexpr int kW = hu::screen::kWidth, kH = hu::screen::kHeight;

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  const RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, POINT from, POINT to, int width, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Disc(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Ellipse(dc, left, top, right, bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// A label in a box of its own colour, so that it reads on any picture.
void Label(HDC dc, const char16_t* text, RECT box, COLORREF ink, COLORREF paper, int height) {
  Fill(dc, box.left, box.top, box.right, box.bottom, paper);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
}

// A road behind the car seen from above its bumper, with the guide lines a camera draws: red
// close to the car, then yellow, then green, narrowing towards the distance.
void RearCamera(HDC dc) {
  for (int y = 0; y < 160; y += 8) Fill(dc, 0, y, kW, y + 8, RGB(120 + y / 4, 160 + y / 4, 210));
  Fill(dc, 0, 160, kW, kH, RGB(88, 90, 94));
  for (int y = 160; y < kH; y += 40) Fill(dc, 392, y + 6, 408, y + 26, RGB(230, 230, 230));
  struct Band {
    int nearY, farY;
    COLORREF color;
  };
  constexpr int kBottom = 470, kSpread = 330, kTop = 200;
  auto xAt = [](int y, bool left) {
    const int half = 120 + (kSpread - 120) * (y - kTop) / (kBottom - kTop);
    return left ? 400 - half : 400 + half;
  };
  for (const Band& b :
       {Band{470, 400, RGB(230, 40, 40)}, Band{400, 300, RGB(240, 210, 30)}, Band{300, 200, RGB(50, 200, 70)}}) {
    for (bool left : {true, false}) Line(dc, {xAt(b.nearY, left), b.nearY}, {xAt(b.farY, left), b.farY}, 6, b.color);
    Line(dc, {xAt(b.farY, true), b.farY}, {xAt(b.farY, false), b.farY}, 4, b.color);
  }
}

// Colour bars over a strip of their complements and a black-to-white step, with the source's name.
void TestCard(HDC dc, const char16_t* name) {
  constexpr COLORREF kBars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                                RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
  constexpr int kBar = (kW + 6) / 7;
  for (int i = 0; i < 7; ++i) {
    Fill(dc, i * kBar, 0, (i + 1) * kBar, 320, kBars[i]);
    Fill(dc, i * kBar, 320, (i + 1) * kBar, 360, kBars[6 - i]);
  }
  for (int i = 0; i < 8; ++i) {
    const int level = i * 255 / 7;
    Fill(dc, i * kW / 8, 360, (i + 1) * kW / 8, kH, RGB(level, level, level));
  }
  Label(dc, name, RECT{300, 130, 500, 190}, RGB(255, 255, 255), RGB(0, 0, 0), 36);
}

// A film's still: an evening sky and a sun over hills. Like the camera's road it carries no words:
// what a source puts on the panel is its own picture, in no language of the unit.
void DvdPicture(HDC dc) {
  for (int y = 0; y < 300; y += 10) Fill(dc, 0, y, kW, y + 10, RGB(40 + y * 2 / 3, 30 + y / 3, 110 - y / 4));
  Fill(dc, 0, 300, kW, kH, RGB(30, 80, 45));
  Disc(dc, 480, 120, 640, 280, RGB(255, 200, 80));
  Disc(dc, -200, 250, 500, 700, RGB(30, 90, 50));
  Disc(dc, 300, 270, 1000, 760, RGB(40, 110, 60));
}

}  // namespace

std::optional<VideoSource> VideoSourceNamed(std::string_view word) {
  if (word == "none") return VideoSource::kNone;
  if (word == "camera") return VideoSource::kCamera;
  if (word == "tv") return VideoSource::kTv;
  if (word == "avin") return VideoSource::kAvIn;
  if (word == "dvd") return VideoSource::kDvd;
  return std::nullopt;
}

hu::Surface VideoPicture(VideoSource source) {
  if (source == VideoSource::kNone) return {};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
  HGDIOBJ old = SelectObject(dc, bitmap);
  switch (source) {
    case VideoSource::kCamera: RearCamera(dc); break;
    case VideoSource::kTv: TestCard(dc, u"TV"); break;
    case VideoSource::kAvIn: TestCard(dc, u"AV IN"); break;
    case VideoSource::kDvd: DvdPicture(dc); break;
    case VideoSource::kNone: break;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  hu::Surface picture = hu::gdi::BitmapSurface(bitmap);
  DeleteObject(bitmap);
  return picture;
}

}  // namespace winserver
