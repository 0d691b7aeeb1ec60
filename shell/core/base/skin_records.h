// The shell's skin records: one class per section of a skin file under
// \ResidentFlash2\app\UI800480\, each built once into its global slot with BuildSkinRecord
// (skin_doc.h) by the screen or mode switch that first needs it, and read by its screens.
// Every field is filled from the element of the same name (skin_record.h explains Fields).
//
// The reset and system-page records live in setting\SETTING.xml beside the settings record.
// They are loaded from that file like every other record, so that whichever screen builds
// them first gets the settings file's sections and never another file's that happened to be
// loaded at the time.
#pragma once

#include "skin/skin_record.h"

// Joins the skin folder and a file name by literal concatenation, so the argument must be a string
// literal without a leading backslash: "radio\\radio.xml" becomes
// \ResidentFlash2\app\UI800480\radio\radio.xml. The macro is undefined after the last class, so
// files that include this header see only the finished kFile strings.
#define HU_SKIN_FILE(name) "\\ResidentFlash2\\app\\UI800480\\" name

// Shows the pattern that the other records repeat: kFile and kSection say where the data is, the
// constructor starts the parse, and Fields hands each member to a visitor together with its
// element name. To read another element, add a member and a matching call in Fields; a member
// without a call keeps its initial value.
class CRadioSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("radio\\radio.xml");
  static constexpr const char* kSection = "radio";

  // The parse starts in this constructor's body and not in CSkinRecord's, because the members are
  // initialised only after the base is finished: started from there, the {} initialisers would run
  // afterwards and blank what had been read. Passing *this also hands over the concrete type, with
  // its kFile, kSection and Fields.
  CRadioSkin() { ParseSkinSection(*this); }

  // A member template cannot be virtual, so Fields has to be called on the concrete class, not
  // through a CSkinRecord pointer. In return one list can serve visitors of unrelated types.
  template <class V>
  void Fields(V& v) {
    v.Image("title", m_szTitle);
    v.Buttons(m_lstButtons);
    v.Image("bar", m_szBar);
    v.Image("menubar", m_szMenubar);
    v.Image("freqbar", m_szFreqbar);
    // No count is passed with a run: the array is the argument, and its declared length, 11 here,
    // is the only size the call carries. To lengthen a run, change the declaration; this line
    // stays as it is.
    v.ImageRun("number", 0, m_aszNumber);
    v.ImageRun("freq", 0, m_aszFreq);
    v.ImageRun("loc", 0, m_aszLoc);
    v.ImageRun("st", 0, m_aszSt);
    v.ImageRun("stst", 0, m_aszStst);
    v.ImageRun("band", 0, m_aszBand);
    v.ImageRun("hz", 0, m_aszHz);
  }

  // The {} matters: without it a plain array or struct member would hold leftover memory until
  // something wrote to it. With it, a field that the parse does not write stays empty.
  SkinPath m_szTitle{};
  CSkinButtonList m_lstButtons;
  SkinPath m_szBar{};
  SkinPath m_szMenubar{};
  SkinPath m_szFreqbar{};
  // Valid indexes are 0..10 for this run and the next, one more than in the ten-image runs of
  // CTimeSkin and CFunctionSkin, so drawing code shared between those screens cannot assume one
  // length.
  SkinPath m_aszNumber[11]{};
  SkinPath m_aszFreq[11]{};
  SkinPath m_aszLoc[2]{};
  SkinPath m_aszSt[2]{};
  SkinPath m_aszStst[2]{};
  SkinPath m_aszBand[5]{};
  SkinPath m_aszHz[2]{};
};

class CIpodSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("ipod\\ipod.xml");
  static constexpr const char* kSection = "ipod";

  CIpodSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Image("bg", m_szBg);
    v.Buttons(m_lstButtons);
    v.Image("uparrow", m_szUparrow);
    v.Image("dnarrow", m_szDnarrow);
    v.Image("barbg", m_szBarbg);
    v.Image("thumb", m_szThumb);
    // The slash makes the name a path: sliderbg is an element inside sliderbmplist. The member is
    // named after the last part only, so it does not match the whole string.
    v.Image("sliderbmplist/sliderbg", m_szSliderBg);
    v.Image("sliderbmplist/sliderbg1", m_szSliderBg1);
    // This run and the next pass 1 where the other runs in this header pass 0. The arrays are
    // indexed from 0 all the same: m_aszMusicBmp has entries 0..5 and m_aszBgBmp 0..3.
    v.ImageRun("musicbmp/bmp", 1, m_aszMusicBmp);
    v.ImageRun("bgbmp/bmp", 1, m_aszBgBmp);
    v.Image("numbg", m_szNumbg);
    v.Image("title", m_szTitle);
    v.ImageRun("repeat", 0, m_aszRepeat);
    v.ImageRun("rdm", 0, m_aszRdm);
    v.Image("barbmp", m_szBarbmp);
  }

  SkinPath m_szBg{};
  CSkinButtonList m_lstButtons;
  SkinPath m_szUparrow{};
  SkinPath m_szDnarrow{};
  SkinPath m_szBarbg{};
  SkinPath m_szThumb{};
  SkinPath m_szSliderBg{};
  SkinPath m_szSliderBg1{};
  SkinPath m_aszMusicBmp[6]{};
  SkinPath m_aszBgBmp[4]{};
  SkinPath m_szNumbg{};
  SkinPath m_szTitle{};
  SkinPath m_aszRepeat[3]{};
  SkinPath m_aszRdm[2]{};
  SkinPath m_szBarbmp{};
};

// One record carries the titles for both aux and av, so the screen has to choose between two
// members and not between two records. There is no button list, so generic code that expects
// m_lstButtons does not compile with this class.
class CAvinSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("avin\\avin.xml");
  static constexpr const char* kSection = "avin";

  CAvinSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Image("auxtitle", m_szAuxtitle);
    v.Image("avtitle", m_szAvtitle);
    v.Image("background", m_szBackground);
    v.Image("nosignal", m_szNosignal);
  }

  SkinPath m_szAuxtitle{};
  SkinPath m_szAvtitle{};
  SkinPath m_szBackground{};
  SkinPath m_szNosignal{};
};

// The nosignal element has the same name as the one in CAvinSkin but comes from another file. The
// records share nothing, so a new picture has to be entered in both skin files.
class CAtvSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("atv\\atv.xml");
  static constexpr const char* kSection = "atv";

  CAtvSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("menubar", m_szMenubar);
    v.Image("title", m_szTitle);
    v.Image("nosignal", m_szNosignal);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szMenubar{};
  SkinPath m_szTitle{};
  SkinPath m_szNosignal{};
};

// Shares its file with CResetSkin and CSystemPageSkin, and only kSection tells the three apart.
// Constructing this record reads its own section alone; the other two slots still have to be built
// separately.
class CSettingSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\SETTING.xml");
  static constexpr const char* kSection = "setting";

  CSettingSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("top", m_szTop);
    v.Image("bottom", m_szBottom);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTop{};
  SkinPath m_szBottom{};
};

// Has the same members as CSystemPageSkin but must be a type of its own, because kSection is fixed
// per class and one class cannot stand for two sections.
class CResetSkin : public CSkinRecord {
public:
  // Must stay the same path as in CSettingSkin and CSystemPageSkin: if the settings file is moved
  // or renamed, all three classes change together.
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\SETTING.xml");
  static constexpr const char* kSection = "reset";

  CResetSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("background", m_szBackground);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBackground{};
};

class CSystemPageSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\SETTING.xml");
  // CSysInfoSkin uses the section name "system" too, but in system\system.xml. The section alone
  // therefore does not identify a record; the file and the section do so together.
  static constexpr const char* kSection = "system";

  CSystemPageSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("background", m_szBackground);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBackground{};
};

// Lives in the setting folder but in a file of its own, so loading SETTING.xml does not provide
// this section.
class CTimeSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\time.xml");
  static constexpr const char* kSection = "time";

  CTimeSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("background", m_szBackground);
    v.ImageRun("num", 0, m_aszNum);
    v.Image("top", m_szTop);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBackground{};
  // Indexes 0..9, with no spare entry: an index of 10, valid in CRadioSkin's runs, is past the end
  // here.
  SkinPath m_aszNum[10]{};
  SkinPath m_szTop{};
};

// The one record in this header that reads text positions besides pictures and buttons, so its
// visitor must offer Position as well as Image and Buttons.
class CSysInfoSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("system\\system.xml");
  static constexpr const char* kSection = "system";

  CSysInfoSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    // vertext and versiontext are two elements with separate positions, not two spellings of one.
    // The names are plain strings, so a mistyped or swapped one still compiles and shows only when
    // the skin is read.
    v.Position("vertext", m_ptVertext);
    v.Position("versiontext", m_ptVersiontext);
    v.Position("memorytext", m_ptMemorytext);
    v.Position("flashtext", m_ptFlashtext);
    v.Buttons(m_lstButtons);
    v.Image("passwordbar", m_szPasswordbar);
    v.Image("title", m_szTitle);
    v.Image("infobg", m_szInfobg);
    v.Image("arrow0", m_szArrow0);
    v.Image("arrow1", m_szArrow1);
    v.Image("btbar", m_szBtbar);
    v.Image("logobar", m_szLogobar);
    v.Position("radiotext", m_ptRadiotext);
    v.Position("tvtext", m_ptTvtext);
    v.Position("mcutext", m_ptMcutext);
    v.Position("bsptext", m_ptBsptext);
    v.Position("t113text", m_ptT113text);
  }

  SkinPos m_ptVertext{};
  SkinPos m_ptVersiontext{};
  SkinPos m_ptMemorytext{};
  SkinPos m_ptFlashtext{};
  CSkinButtonList m_lstButtons;
  SkinPath m_szPasswordbar{};
  SkinPath m_szTitle{};
  SkinPath m_szInfobg{};
  SkinPath m_szArrow0{};
  SkinPath m_szArrow1{};
  SkinPath m_szBtbar{};
  SkinPath m_szLogobar{};
  SkinPos m_ptRadiotext{};
  SkinPos m_ptTvtext{};
  SkinPos m_ptMcutext{};
  SkinPos m_ptBsptext{};
  SkinPos m_ptT113text{};
};

// The file is named navi and the section browser, so neither can be worked out from the other or
// from the class name. This is why each class states both.
class CBrowserSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\navi.xml");
  static constexpr const char* kSection = "browser";

  CBrowserSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Image("background", m_szBackground);
    v.Image("top", m_szTop);
    v.Buttons(m_lstButtons);
    v.Image("uppath", m_szUppath);
    v.Image("exepath", m_szExepath);
    v.Image("dirpath", m_szDirpath);
    v.Image("uppagepath", m_szUppagepath);
    v.Image("downpagepath", m_szDownpagepath);
  }

  SkinPath m_szBackground{};
  SkinPath m_szTop{};
  CSkinButtonList m_lstButtons;
  SkinPath m_szUppath{};
  SkinPath m_szExepath{};
  SkinPath m_szDirpath{};
  SkinPath m_szUppagepath{};
  SkinPath m_szDownpagepath{};
};

class CFunctionSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("setting\\function.xml");
  static constexpr const char* kSection = "function";

  CFunctionSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("background", m_szBackground);
    v.Image("top", m_szTop);
    v.Image("sliderbmplist/sliderbg", m_szSliderBg);
    v.Image("sliderbmplist/sliderbg1", m_szSliderBg1);
    // Both thumbs are read from inside sliderbmplist, unlike CIpodSkin's single thumb, which has
    // no parent in its name. Copying lines between the two records would therefore look for the
    // wrong element.
    v.Image("sliderbmplist/sliderthumb", m_szSliderThumb);
    v.Image("sliderbmplist/sliderthumb1", m_szSliderThumb1);
    v.ImageRun("num", 0, m_aszNum);
    v.Image("plus", m_szPlus);
    v.Image("sub", m_szSub);
    v.Image("front", m_szFront);
    v.Image("rear", m_szRear);
    v.Image("left", m_szLeft);
    v.Image("right", m_szRight);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBackground{};
  SkinPath m_szTop{};
  SkinPath m_szSliderBg{};
  SkinPath m_szSliderBg1{};
  SkinPath m_szSliderThumb{};
  SkinPath m_szSliderThumb1{};
  SkinPath m_aszNum[10]{};
  SkinPath m_szPlus{};
  SkinPath m_szSub{};
  SkinPath m_szFront{};
  SkinPath m_szRear{};
  SkinPath m_szLeft{};
  SkinPath m_szRight{};
};

class CDateSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("date\\date.xml");
  static constexpr const char* kSection = "date";

  CDateSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    // Each call pairs a name with a member explicitly, so the members can be reordered without
    // touching this list, and an element renamed in the XML needs only its string changed here.
    v.Image("background", m_szBackground);
    v.Buttons(m_lstButtons);
    v.Image("daybg", m_szDaybg);
    v.Image("title", m_szTitle);
  }

  SkinPath m_szBackground{};
  CSkinButtonList m_lstButtons;
  SkinPath m_szDaybg{};
  SkinPath m_szTitle{};
};

class CWheelSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("wheel\\wheel.xml");
  static constexpr const char* kSection = "wheel";

  CWheelSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    // The element is bg here but background in records such as CDateSkin. The string has to follow
    // the XML file and not the neighbouring classes.
    v.Image("bg", m_szBg);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  SkinPath m_szBg{};
};

class CWallpaperSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("skin\\skin.xml");
  static constexpr const char* kSection = "skin";

  CWallpaperSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    // "skin" is both the section and the base name of the run inside it. The two are set
    // separately, in kSection and here, so renaming one does not rename the other.
    v.ImageRun("skin", 0, m_aszSkin);
    v.Image("loadingbmp", m_szLoadingbmp);
    v.Image("barbmp", m_szBarbmp);
    v.Image("bgbmp", m_szBgbmp);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  // Indexes 0..17. A number kept in a byte, as g_nWallpaper is, can reach 255 and needs a range
  // check before it serves as an index here.
  SkinPath m_aszSkin[18]{};
  SkinPath m_szLoadingbmp{};
  SkinPath m_szBarbmp{};
  SkinPath m_szBgbmp{};
};

// The numbered elements page1, tip1 and tip2 are read as single images into members of their own,
// so they cannot be looped over like a run; a third tip would need its own member and call.
class CLogoSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("logo\\logo.xml");
  static constexpr const char* kSection = "logo";

  CLogoSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    v.Image("rect", m_szRect);
    v.Image("page1", m_szPage1);
    v.Image("tip1", m_szTip1);
    v.Image("tip2", m_szTip2);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  SkinPath m_szRect{};
  SkinPath m_szPage1{};
  SkinPath m_szTip1{};
  SkinPath m_szTip2{};
};

class CUsbSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("usb\\usb.xml");
  static constexpr const char* kSection = "usb";

  CUsbSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("bar", m_szBar);
    v.Image("title", m_szTitle);
    v.Image("btmbar", m_szBtmbar);
    // Uses the same base name as the single title image above but fills a different member:
    // m_szTitle holds one picture, m_aszTitle seventeen at indexes 0..16. Both calls are needed.
    v.ImageRun("title", 0, m_aszTitle);
    v.Image("barbmp", m_szBarbmp);
    v.Image("sd", m_szSd);
    v.Image("usb", m_szUsb);
    v.Image("cd", m_szCd);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBar{};
  SkinPath m_szTitle{};
  SkinPath m_szBtmbar{};
  SkinPath m_aszTitle[17]{};
  SkinPath m_szBarbmp{};
  SkinPath m_szSd{};
  SkinPath m_szUsb{};
  SkinPath m_szCd{};
};

class CDvdPlaySkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("dvdplay\\dvdplay.xml");
  static constexpr const char* kSection = "dvdplay";

  CDvdPlaySkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    v.Image("btmbar", m_szBtmbar);
    v.Image("bar", m_szBar);
    v.ImageRun("freq", 0, m_aszFreq);
    // Kept outside the freq run, so m_aszFreq has no entry for it: the run's indexes are 0..2 and
    // this picture has to be chosen by a separate test.
    v.Image("stopfreq", m_szStopfreq);
    v.ImageRun("rpt", 0, m_aszRpt);
    // The sd, usb and cd elements also occur in CUsbSkin, read from usb.xml. Each record keeps its
    // own paths, so a changed picture must be entered in both files.
    v.Image("sd", m_szSd);
    v.Image("usb", m_szUsb);
    v.Image("cd", m_szCd);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  SkinPath m_szBtmbar{};
  SkinPath m_szBar{};
  SkinPath m_aszFreq[3]{};
  SkinPath m_szStopfreq{};
  SkinPath m_aszRpt[6]{};
  SkinPath m_szSd{};
  SkinPath m_szUsb{};
  SkinPath m_szCd{};
};

// Here num is the section, while in CTimeSkin and CFunctionSkin it is an image run inside another
// section. The data is unrelated.
class CNumSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("num\\num.xml");
  static constexpr const char* kSection = "num";

  CNumSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("background", m_szBackground);
    v.Image("numbar", m_szNumbar);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szBackground{};
  SkinPath m_szNumbar{};
};

class CLoadingSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("loading\\loading.xml");
  static constexpr const char* kSection = "loading";

  CLoadingSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    // Twelve frames at indexes 0..11, so a counter that steps through them has to go from 11 back
    // to 0.
    v.ImageRun("frame", 0, m_aszFrame);
    v.Image("background", m_szBackground);
    v.Image("sd", m_szSd);
    v.Image("usb", m_szUsb);
    v.Image("disk", m_szDisk);
  }

  SkinPath m_aszFrame[12]{};
  SkinPath m_szBackground{};
  SkinPath m_szSd{};
  SkinPath m_szUsb{};
  SkinPath m_szDisk{};
  // Fields makes no Buttons call, so the list stays as its own constructor left it, whatever
  // buttons the skin file contains.
  CSkinButtonList m_lstButtons;  // never filled
};

// The section cd is not related to the cd image element that CUsbSkin and CDvdPlaySkin read from
// their own files.
class CCdSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("CD\\cd.xml");
  static constexpr const char* kSection = "cd";

  CCdSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    v.Image("cda", m_szCda);
    v.Image("bar", m_szBar);
    v.Image("btmbar", m_szBtmbar);
    v.Image("barbmp", m_szBarbmp);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  SkinPath m_szCda{};
  SkinPath m_szBar{};
  SkinPath m_szBtmbar{};
  SkinPath m_szBarbmp{};
};

class CNaviPreloadSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("navipreload\\navipreload.xml");
  // The section is prenavi although the file and its folder are named navipreload; "correcting" it
  // to match would make the lookup ask for another section.
  static constexpr const char* kSection = "prenavi";

  CNaviPreloadSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Image("titlebar", m_szTitlebar);
    v.Image("loading", m_szLoading);
    v.Image("nofound", m_szNofound);
  }

  SkinPath m_szTitlebar{};
  SkinPath m_szLoading{};
  SkinPath m_szNofound{};
};

// A new record class has to go above the #undef that follows this one, since its kFile needs
// HU_SKIN_FILE.
class CTouchTipSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = HU_SKIN_FILE("touchtip\\touchtip.xml");
  static constexpr const char* kSection = "touchtip";

  CTouchTipSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.Buttons(m_lstButtons);
    v.Image("title", m_szTitle);
    v.Image("bar", m_szBar);
    v.Image("text", m_szText);
  }

  CSkinButtonList m_lstButtons;
  SkinPath m_szTitle{};
  SkinPath m_szBar{};
  SkinPath m_szText{};
};

#undef HU_SKIN_FILE

// These slots are null until their record is built and null again after DeleteSkins, so a screen
// must build or test its slot before reading through it. The declarations have to match the
// definitions in skin_records.cpp in both name and type.
extern CRadioSkin* g_pRadioSkin;
extern CIpodSkin* g_pIpodSkin;
extern CAvinSkin* g_pAvinSkin;
extern CAtvSkin* g_pAtvSkin;
extern CSettingSkin* g_pSettingSkin;
extern CResetSkin* g_pResetSkin;
extern CSystemPageSkin* g_pSystemPageSkin;
extern CTimeSkin* g_pTimeSkin;
extern CSysInfoSkin* g_pSysInfoSkin;
extern CBrowserSkin* g_pBrowserSkin;
extern CFunctionSkin* g_pFunctionSkin;
extern CDateSkin* g_pDateSkin;
extern CWheelSkin* g_pWheelSkin;
extern CWallpaperSkin* g_pWallpaperSkin;
extern CLogoSkin* g_pLogoSkin;
extern CUsbSkin* g_pUsbSkin;
extern CDvdPlaySkin* g_pDvdPlaySkin;
extern CNumSkin* g_pNumSkin;
extern CLoadingSkin* g_pLoadingSkin;
extern CCdSkin* g_pCdSkin;
extern CNaviPreloadSkin* g_pNaviPreloadSkin;
extern CTouchTipSkin* g_pTouchTipSkin;

// Deletes the shared document and every record built so far, main record included, clearing
// each slot; the shell calls it at exit.
void DeleteSkins();
