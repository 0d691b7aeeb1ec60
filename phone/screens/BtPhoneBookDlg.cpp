/*
 * Shows the contacts through the base list screen and runs dialling, deletion and the download of
 * the phone book. Delete and refresh pass through Confirmed, which returns FALSE for the first
 * press and TRUE for a second one before the timer ends; the other keys drop an open question when
 * they act. A download reports back through OnScreenMessage: record messages raise the counter,
 * status messages end in OnDownloadState or DownLoadComplete, and both stop the download before
 * the list is drawn again. The contact list belongs to GPBMgrContext and not to the screen, so
 * Close and OnDestroy both reset a failed load and stop a running download.
 */
#include "BtPhoneBookDlg.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GPBBootLoader.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"
#include "bt/include/PBLocalFiles.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtSkin.h"
#include "phone/common/PhoneLayout.h"
#include "skin/screen_state.h"

uint32_t g_nContactsFetched = 0;

namespace {

// A name cell of 65 pixels showed one letter of a name in the list's font; names and numbers
// share the row about evenly, a seven-digit number still whole.
constexpr BtListLayout kLayout{5,
                               {185, 95, 465, 140},
                               320,
                               {550, 120, 760, 150},
                               {550, 150, 760, 180},
                               {550, 200, 760, 230},
                               {550, 230, 760, 260},
                               {360, 350, 440, 380}};

constexpr RECT kEmptyRect{180, 200, 400, 240};
constexpr RECT kQuestionRect{190, 330, 360, 385};
constexpr RECT kAnsweredRect{190, 330, 460, 385};
constexpr RECT kNoLinkRect{190, 200, 445, 240};
constexpr RECT kDownloadRect{170, 200, 400, 240};
// The first area takes in the list, the status texts, the counter and the position; the second
// takes in the panel.
constexpr RECT kStatusAreas[] = {{170, 95, 460, 400}, {540, 120, 760, 260}, {440, 370, 540, 400}};

constexpr UINT kTimerDelete = 1;
constexpr UINT kTimerRefresh = 2;
constexpr UINT kQuestionMs = 6000;
constexpr DWORD kCompletePauseMs = 1000;
constexpr int kBookSlots = BT_SUBSCREEN_BUTTON_SLOTS;

// An empty text counts as blank too, since the loop ends at once. The text must not be null.
bool Blank(LPCWSTR text) {
  for (; *text; ++text)
    if (*text != u' ') return false;
  return true;
}

// The number of a field when the record has one.
LPCWSTR NumberOf(const GPBRecord& record, uint32_t key) {
  // A missing and an empty field both give null, so the caller can fall through to the next field
  // with a plain test.
  const char16_t* number = record.GetText(key);
  return number && number[0] ? number : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBtPhoneBookDlg, CBtListScreen)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(BT_BOOK_FIRST_ID, &CBtPhoneBookDlg::OnBtnDial)
ON_COMMAND(BT_BOOK_FIRST_ID + 1, &CBtPhoneBookDlg::OnBtnRefresh)
ON_COMMAND(BT_BOOK_FIRST_ID + 2, &CBtPhoneBookDlg::OnBtnDelete)
ON_COMMAND(BT_BOOK_FIRST_ID + 3, &CBtPhoneBookDlg::OnBtnContinue)
ON_COMMAND(BT_BOOK_FIRST_ID + 4, &CBtPhoneBookDlg::OnBtnStop)
ON_COMMAND(BT_BOOK_FIRST_ID + 5, &CBtPhoneBookDlg::OnBtnUp)
ON_COMMAND(BT_BOOK_FIRST_ID + 6, &CBtPhoneBookDlg::OnBtnHistoryDn)
END_MESSAGE_MAP()

CBtPhoneBookDlg::CBtPhoneBookDlg(CWnd* pOwner, CNumberDialer& dialer)
    : CBtListScreen(pOwner, dialer, kLayout, "phonebook", SkinImage(&CBtSkin::m_szBookTitle), "phonebook",
                    SkinImage(&CBtSkin::m_szBookLabel1)) {}

CPtrArray& CBtPhoneBookDlg::OwnButtons() { return SkinButtons(&CBtSkin::m_lstBook); }

// By id, whatever the order of the section: an id outside the screen's commands has no images.
int CBtPhoneBookDlg::ImageSlot(INT_PTR, const SkinButton& button) const {
  // The id 12403 gives 12403 - 12400 = slot 3; an id below 12400 gives a negative slot and so -1.
  const int slot = button.nID - BT_BOOK_FIRST_ID;
  return slot >= 0 && slot < kBookSlots ? slot : -1;
}

// Whatever list another screen works on, this one shows the contacts.
GPBMgrCommon* CBtPhoneBookDlg::ListManager() { return GPBMgrContext::GetContactMgr(); }

// The name may point to the text cached by NoName, which lives as long as the screen.
void CBtPhoneBookDlg::RowTexts(GPBRecord& record, LPCWSTR& name, LPCWSTR& number) {
  name = Blank(record.GetName()) ? NoName() : record.GetName();
  number = record.GetDisplayKey();
}

void CBtPhoneBookDlg::OnListDrawn(int count) {
  if (count == 0) DrawCentred(u"当前无记录", kEmptyRect, g_fontTitle);
  DrawOwnButtons();
}

void CBtPhoneBookDlg::RefreshList() {
  PauseMusic();
  // Without a link the list is not drawn, and the type and the fetched count stay as they were.
  if (!HfpConnected()) {
    ShowDisconnected(kStatusRect);
    return;
  }
  g_nContactsFetched = 0;
  g_ePBCurType = E_PB_CONTACT;
  DrawList();
}

// The contacts are saved first, before a failed state is reset and the download stopped; the base
// then closes the screen.
void CBtPhoneBookDlg::Close() {
  GPBBootLoader loader;
  loader.SaveContactsToLocal();
  if (GPBMgrCommon* contacts = ListManager(); contacts && contacts->GetState() == PB_STATE_LOAD_FAILED)
    contacts->ResetState();
  StopPhoneBookDownload();
  CBtListScreen::Close();
}

// pending and timer must belong together, as the flag alone decides whether a press is the first
// or the second. After 6000 ms OnTimer clears the flag, and the next press asks again.
BOOL CBtPhoneBookDlg::Confirmed(BOOL& pending, UINT timer, LPCWSTR question) {
  if (pending) {
    KillTimer(timer);
    EraseNow(kAnsweredRect);
    pending = FALSE;
    return TRUE;
  }
  // Both questions use the same place, so the other one goes first. This also clears both flags,
  // so pending may be set only afterwards.
  CancelConfirmations();
  Erase(kQuestionRect);
  DrawLeft(question, kQuestionRect, g_fontName, kestrom::kWhite);
  UpdateRect(&kQuestionRect);
  pending = TRUE;
  SetTimer(timer, kQuestionMs, nullptr);
  return FALSE;
}

// A timer set with SetTimer keeps firing until it is killed, so the question's end kills it.
// Without an open question nothing is erased, which lets the keys call this freely.
void CBtPhoneBookDlg::CancelConfirmation(BOOL& pending, UINT timer) {
  if (!pending) return;
  KillTimer(timer);
  EraseNow(kQuestionRect);
  pending = FALSE;
}

void CBtPhoneBookDlg::CancelConfirmations() {
  CancelConfirmation(m_bDeletePending, kTimerDelete);
  CancelConfirmation(m_bRefreshPending, kTimerRefresh);
}

void CBtPhoneBookDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerDelete) CancelConfirmation(m_bDeletePending, kTimerDelete);
  if (nIDEvent == kTimerRefresh) CancelConfirmation(m_bRefreshPending, kTimerRefresh);
}

void CBtPhoneBookDlg::OnBtnUp() {
  CancelConfirmations();
  PageUp();
}

void CBtPhoneBookDlg::OnBtnHistoryDn() {
  if (m_nCount == 0) return;
  CancelConfirmations();
  PageDown();
}

// The first filled field wins, in the order cell, home, work: a record with an empty cell field
// and a home number dials the home number. The screen closes only when the dialer reports success,
// so after a refused call the contact is still selected.
void CBtPhoneBookDlg::OnBtnDial() {
  CancelConfirmations();
  if (CallInProgress()) return;
  GPBMgrCommon* contacts = ListManager();
  const GPBRecord* record = contacts ? contacts->GetAt(m_nCurSel) : nullptr;
  if (!record) return;
  LPCWSTR number = NumberOf(*record, PB_FIELD_CELL);
  if (!number) number = NumberOf(*record, PB_FIELD_HOME);
  if (!number) number = NumberOf(*record, PB_FIELD_WORK);
  if (number) {
    if (m_dialer.DialNumber(number)) Close();
    return;
  }
  // A fax number is dialled too, but the screen stays: it is seldom what was meant.
  if (LPCWSTR fax = NumberOf(*record, PB_FIELD_FAX)) m_dialer.DialNumber(fax);
}

void CBtPhoneBookDlg::OnBtnDelete() {
  g_ePBCurType = E_PB_CONTACT;
  GPBMgrCommon* contacts = ListManager();
  if (!contacts) return;
  // The count is read afresh, since a running download may have added records after the last
  // drawing.
  m_nCount = static_cast<int>(contacts->GetCount());
  if (m_nCount == 0 || !Confirmed(m_bDeletePending, kTimerDelete, u"确认删除吗")) return;
  contacts->RemoveAll();
  PBDeleteLocalList(E_PB_CONTACT);
  g_nContactsFetched = 0;
  StopPhoneBookDownload();
  DrawList();
  // Comes after the stop, once list and local files are emptied: OnBtnContinue goes on only while
  // the interrupted setting is 1.
  MarkContactsDownloadInterrupted(0);
}

void CBtPhoneBookDlg::OnBtnRefresh() {
  if (!HfpConnected()) {
    ShowDisconnected(kNoLinkRect);
    return;
  }
  g_ePBCurType = E_PB_CONTACT;
  GPBMgrCommon* contacts = ListManager();
  if (!contacts) return;
  m_nCount = static_cast<int>(contacts->GetCount());
  // An empty phone book downloads at once: there is nothing to lose.
  if (m_nCount != 0 && !Confirmed(m_bRefreshPending, kTimerRefresh, u"确认刷新吗")) return;
  g_nLocalContacts = 0;
  PBDeleteLocalList(E_PB_CONTACT);
  contacts->SetCurSel(0);
  contacts->RemoveAll();
  m_nCurSel = m_nPageIndex = m_nCount = 0;
  // Draws the emptied list and its text for no records; ShowDownloading below clears that text
  // again before it writes its own.
  DrawList();
  g_u4PBLoaderToUse = PB_LOADER_BOOT;
  g_ePBCurType = E_PB_CONTACT;
  g_fgPBLoadNeeded = 1;
  // The loader mode is set before Load.
  GPBMgrContext::SetLoaderMode(g_u4PBLoaderToUse);
  DrawOwnButtons();
  contacts->Load();
  g_fgPBLoadNeeded = 0;
  ShowDownloading();
  // The download is marked as interrupted from its start, so one that breaks off needs no further
  // step here to be marked.
  MarkContactsDownloadInterrupted(1);
}

void CBtPhoneBookDlg::OnBtnContinue() {
  if (!HfpConnected()) return;
  CancelConfirmations();
  if (g_BtSettings.m_fgPbDownloadInterrupted != 1) return;
  ContinueContactsDownload();
  g_fgPBLoadNeeded = 1;
  // The counter goes on from the entries last drawn: with 40 in the list, the next record message
  // shows 41.
  g_nContactsFetched = static_cast<uint32_t>(m_nCount);
  DrawOwnButtons();
  ShowDownloading();
  g_BtSettings.Save();
}

void CBtPhoneBookDlg::OnBtnStop() {
  if (!HfpConnected()) return;
  CancelConfirmations();
  if (ListManager()) StopPhoneBookDownload();
}

void CBtPhoneBookDlg::ShowDownloading() {
  ClearForStatus(kStatusAreas);
  DrawLanguageText("download", kDownloadRect, g_fontTitle);
  UpdateRect(&kDownloadRect);
}

// Records are counted even while the screen is hidden, but a status message is acted on only while
// it is visible. A wParam of 1 carries a state in lParam; other values mean the download is
// complete.
BOOL CBtPhoneBookDlg::OnScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
  if (message == WM_BT_PBRECORDS && wParam == 0) DrawCounter(++g_nContactsFetched);
  if (message == WM_BT_PBSTATUS && IsWindowVisible()) {
    if (wParam == 1) {
      OnDownloadState(lParam);
    } else {
      DownLoadComplete();
    }
  }
  return FALSE;
}

void CBtPhoneBookDlg::OnDownloadState(LPARAM state) {
  DrawOwnButtons();
  if (!ListManager()) return;
  // The download is stopped for each state, also for one that has no text below.
  StopPhoneBookDownload();
  ClearForStatus(kStatusAreas);
  const char* key = nullptr;
  if (state == 3) key = "notsurpport";
  if (state == 1) key = "failure";
  // The list must be drawn before ShowStatus, because DrawRecords erases the status area and would
  // take the text away.
  if (state == 2 || state == 4) {
    // What came before the break is kept and shows, and says why it stopped.
    DrawList();
    key = state == 2 ? "terminate" : "listfull";
  }
  if (key) ShowStatus(key, g_fontTitle);
}

void CBtPhoneBookDlg::DownLoadComplete() {
  DrawOwnButtons();
  g_nContactsFetched = 0;
  // The pause holds the window's thread, so the last count stays readable for a second before the
  // list replaces it.
  Sleep(kCompletePauseMs);
  if (!ListManager()) return;
  StopPhoneBookDownload();
  DrawList();
}

// Covers a screen destroyed without Close: the same reset and stop, but the contacts are not saved
// here.
void CBtPhoneBookDlg::OnDestroy() {
  if (GPBMgrCommon* contacts = ListManager()) {
    if (contacts->GetState() == PB_STATE_LOAD_FAILED) contacts->ResetState();
    StopPhoneBookDownload();
  }
  CBtListScreen::OnDestroy();
}
