/*
 * Builds the surroundings the iPod screen's tests need: frames shaped like the MCU's reports, a
 * skin of flat colours, and the open window itself. The frame builders assemble a payload and pass
 * it to McuFrame under the iPod report command. SetUp writes the skin under the test's device root
 * and then loads its record, so the order matters: OpenScreen comes after both. What the screen
 * drew is read back from the composed frame, as a search for white text or as a list of pixels.
 */
#include "ipod_fixture.h"

#include "hu/screen.h"
#include "shell/core/base/skin_records.h"
#include "skin/skin_doc.h"

namespace ipod_test {

// Takes 0 to 10 and checks no range. The first seven are 100 wide at a pitch of 110, so 6 spans
// 680 to 780; from 7 on, the index less 7 picks a side rectangle, so 10 reads kSide[3].
RECT ButtonRect(int i) {
  if (i < 7) return RECT{20 + 110 * i, 409, 120 + 110 * i, 471};
  constexpr RECT kSide[4] = {{500, 100, 620, 160}, {636, 100, 756, 160}, {568, 200, 688, 280}, {568, 300, 688, 380}};
  return kSide[i - 7];
}

Bytes Report(std::initializer_list<BYTE> data) { return McuFrame(COM_MCU_TO_CPU_IPOD, data); }

Bytes Numbers(BYTE sub, DWORD first, DWORD second) {
  Bytes d{sub};
  // High byte first: 125000 is 0x0001E848 and goes out as 00 01 E8 48.
  for (DWORD v : {first, second})
    for (int shift : {24, 16, 8, 0}) d.push_back(static_cast<BYTE>(v >> shift));
  return McuFrame(COM_MCU_TO_CPU_IPOD, d);
}

namespace {

// The length byte counts bytes, not characters, so a text must keep to 127 UTF-16 units; the units
// follow high byte first.
void PutText(Bytes& d, const std::u16string& text) {
  d.push_back(static_cast<BYTE>(text.size() * 2));
  for (char16_t c : text) {
    d.push_back(static_cast<BYTE>(c >> 8));
    d.push_back(static_cast<BYTE>(c & 0xFF));
  }
}

}  // namespace

Bytes TextReport(BYTE sub, const std::u16string& text) {
  Bytes d{sub};
  PutText(d, text);
  return McuFrame(COM_MCU_TO_CPU_IPOD, d);
}

Bytes ListItem(BYTE item, const std::u16string& text) {
  Bytes d{19, item, 0};
  PutText(d, text);
  return McuFrame(COM_MCU_TO_CPU_IPOD, d);
}

Bytes Pages(WORD page, WORD pages) {
  return McuFrame(COM_MCU_TO_CPU_IPOD, {20, static_cast<BYTE>(page >> 8), static_cast<BYTE>(page & 0xFF),
                                        static_cast<BYTE>(pages >> 8), static_cast<BYTE>(pages & 0xFF)});
}

void WriteIpodSkin(const std::filesystem::path& root, const std::vector<SkinButtonSpec>& buttons) {
  TestSkin skin(root, "ipod", "ipod");
  skin.Image("bg", 732, 318, kPanel).Image("barbg", 800, 81, kBarBg).Image("title", 800, 480, RGB(30, 30, 40));
  skin.Image("barbmp", 327, 35, kSelBar);
  for (int i = 0; i < 3; ++i) skin.Image("repeat" + std::to_string(i), 50, 45, Repeat(i));
  for (int i = 0; i < 2; ++i) skin.Image("rdm" + std::to_string(i), 70, 45, Random(i));
  for (int i = 1; i <= 6; ++i) skin.Image("musicbmp/bmp" + std::to_string(i), 40, 40, Music(i - 1));
  if (buttons.empty()) {
    const char* names[11] = {"playpause", "prev",   "next",   "stop",   "audio",   "number",
                             "list",      "repeat", "random", "pageup", "pagedown"};
    for (int i = 0; i < 11; ++i) skin.Button(names[i], 13000 + i, ButtonRect(i), ButtonUp(i), ButtonDown(i));
  } else {
    // Colours go by place in the list, not by id, so a test finds entry i by ButtonUp(i) whatever
    // id it gave.
    for (size_t i = 0; i < buttons.size(); ++i)
      skin.Button(buttons[i].name, buttons[i].id, buttons[i].rect, ButtonUp(static_cast<int>(i)),
                  ButtonDown(static_cast<int>(i)));
  }
  skin.Write();
}

void IpodFixture::SetUp() {
  ScreenFixture::SetUp();
  g_bBacksight = FALSE;
  WriteIpodSkin(m_line.Root());
  ASSERT_TRUE(BuildSkinRecord(g_pIpodSkin));
}

void IpodFixture::TearDown() {
  ScreenFixture::TearDown();
  DeleteSkinRecord(g_pIpodSkin);
}

CDlgIpod* IpodFixture::OpenScreen() {
  m_ipod = Open<CDlgIpod>(IDD_IPOD);
  m_ui.Run([&] {
    m_ipod->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    m_ipod->SetForegroundWindow();
    m_ipod->UpdateWindow();
  });
  return m_ipod;
}

bool IpodFixture::TextIn(const RECT& r) {
  return AnyPixel(r, [](uint32_t p) { return p == Pixel(RGB(255, 255, 255)); });
}

std::vector<uint32_t> IpodFixture::Pixels(const RECT& r) {
  const hu::Surface frame = hu::screen::Compose();
  std::vector<uint32_t> pixels;
  // The right and bottom edges are left out, and the top byte is masked off so that only colour
  // counts in a comparison.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) pixels.push_back(frame.Row(y)[x] & 0xFFFFFF);
  return pixels;
}

void IpodFixture::ListPage() { FromMcu({Report({16})}); }

}  // namespace ipod_test
