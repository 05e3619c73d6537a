#include "client/windows/about/AboutWnd.h"

#include "tools/TextTools.h"

namespace {
constexpr UINT kProgramIconId = 107;
}

LPCTSTR CAboutWnd::GetWindowClassName() const { return WindowIds::kAbout.className; }

CDuiString CAboutWnd::GetSkinFileName() { return CDuiString(L"AboutWnd.xml"); }

void CAboutWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CAboutWnd::InitWindow() {
    SetIcon(kProgramIconId);
    CenterWindow();
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (CControlUI* version = m_PaintManager.FindControl(L"VersionNum"))
        version->SetText(AnsiToWide(GetFileProductVersion(program)).c_str());
}
