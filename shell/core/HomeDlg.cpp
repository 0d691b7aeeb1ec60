/*
 * Constructs the main window from its dialog template and defines global state that starts
 * cleared, except swiping, which starts enabled.
 */
#include "HomeDlg.h"

BOOL g_bHomeEntered = FALSE;
BOOL g_bStatusReceived = FALSE;
BOOL g_bNaviVoice = FALSE;
int g_BacklightStatus = 0;
BYTE g_McuInfo[14] = {};
BOOL g_bSwipeEnabled = TRUE;
CDC g_dcScratch;
CBitmap g_bmpScratch;

namespace {
constexpr UINT kHomeTemplate = 102;
}

CHomeDlg::CHomeDlg(CWnd* pParent) noexcept : CCeBasicDlg(pParent, kHomeTemplate, "mainwindow", nullptr) {}

CHomeDlg::~CHomeDlg() { m_arrButtons.RemoveAll(); }
