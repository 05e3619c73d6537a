#include "client/windows/closetip/CloseTipWnd.h"

#include "client/core/config/ConfigStore.h"

namespace {
constexpr UINT kProgramIconId = 107;
}

CCloseTipWnd::CCloseTipWnd(CConfigStore* store, ConfirmAction confirm) : m_pConfig(store), m_confirm(confirm) {}

LPCTSTR CCloseTipWnd::GetWindowClassName() const { return WindowIds::kCloseTip.className; }

CDuiString CCloseTipWnd::GetSkinFileName() { return CDuiString(L"CloseTipWnd.xml"); }

void CCloseTipWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CCloseTipWnd::InitWindow() {
    SetIcon(kProgramIconId);
    CenterWindow();
    m_pOptMin = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"OptMin"));
    m_pOptExit = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"OptExit"));
    m_pOptCloseTip = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"OptCloseTip"));
    const bool noTip = m_pConfig && m_pConfig->GetCloseNoTip();
    const bool exitOnClose = m_pConfig && m_pConfig->GetCloseExit();
    // Shown as stored, without storing it again.
    if (m_pOptCloseTip) m_pOptCloseTip->Selected(noTip, false);
    if (exitOnClose) {
        if (m_pOptExit) m_pOptExit->Selected(true, false);
    } else if (m_pOptMin) {
        m_pOptMin->Selected(true, false);
    }
}

void CCloseTipWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"selectchanged") OnSelectChanged(msg);
    WindowImplBase::Notify(msg);
}

void CCloseTipWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender || !m_pConfig) return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"OptMin") == 0) {
        if (m_pOptMin && m_pOptMin->IsSelected()) m_pConfig->SetCloseExit(false);
    } else if (name.CompareNoCase(L"OptExit") == 0) {
        if (m_pOptExit && m_pOptExit->IsSelected()) m_pConfig->SetCloseExit(true);
    } else if (name.CompareNoCase(L"OptCloseTip") == 0) {
        if (m_pOptCloseTip) m_pConfig->SetCloseNoTip(m_pOptCloseTip->IsSelected());
    }
}

void CCloseTipWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName().CompareNoCase(L"ConfirmBtn") == 0) {
        const bool exitProgram = m_pOptExit && m_pOptExit->IsSelected();
        PostMessage(WM_CLOSE);
        if (m_confirm) m_confirm(exitProgram);
    }
    WindowImplBase::OnClick(msg);
}
