#include "HomeDlg.h"

namespace {
constexpr UINT kHomeTemplate = 102;
}

CHomeDlg::CHomeDlg(CWnd* pParent) : CCeBasicDlg(pParent, kHomeTemplate, "mainwindow", nullptr) {}
