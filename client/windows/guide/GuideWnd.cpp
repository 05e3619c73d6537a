#include "client/windows/guide/GuideWnd.h"

#include "client/core/config/ConfigStore.h"

namespace {
constexpr UINT kProgramIconId = 107;
}

CGuideWnd::CGuideWnd(CConfigStore* store) : m_pConfig(store) {}

LPCTSTR CGuideWnd::GetWindowClassName() const { return WindowIds::kGuide.className; }

CDuiString CGuideWnd::GetSkinFileName() { return CDuiString(L"GuideWnd.xml"); }

void CGuideWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    if (m_pConfig) {
        CConfigStore::CLock lock(*m_pConfig);
        m_pConfig->Document().SetBool("Guide", true);
        m_pConfig->Document().Save();
    }
    delete this;
}

void CGuideWnd::InitWindow() {
    SetIcon(kProgramIconId);
    CenterWindow();
    m_pBg = m_PaintManager.FindControl(L"bg");
}

void CGuideWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"Continue") == 0) {
        ++m_page;
        if (m_page == 2) {
            if (m_pBg) m_pBg->SetAttribute(L"bkimage", L"Guide2.jpg");
        } else if (m_page == 3) {
            if (m_pBg) m_pBg->SetAttribute(L"bkimage", L"Guide3.jpg");
            msg.pSender->SetAttribute(L"normalimage", L"Guide_Complete_Normal.png");
            msg.pSender->SetAttribute(L"hotimage", L"Guide_Complete_Hot.png");
            msg.pSender->SetAttribute(L"pushedimage", L"Guide_Complete_Hot.png");
        } else if (m_page >= 4) {
            PostMessage(WM_CLOSE);
        }
    } else if (name.CompareNoCase(L"CloseGuide") == 0) {
        PostMessage(WM_CLOSE);
    }
}
