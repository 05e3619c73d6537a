#include "client/windows/head/HeadWnd.h"

#include "BuildSettings.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/HeadUI.h"
#include "client/core/controls/OptionExUI.h"
#include "client/core/JsonReply.h"
#include "tools/TextTools.h"
#include "tools/http/SimpleHttpByCurl.h"

std::string AvatarNumberOfOption(const CDuiString& name) {
    if (name.GetLength() < 5 || name.Left(4) != CDuiString(L"head")) return std::string();
    return WideToAnsi(name.Mid(4).Str());
}

CHeadWnd::CHeadWnd(CHeadUI* head) : m_pHead(head), m_chosen(g_userInfo.itype), m_openedFor(g_loginParam) {}

LPCTSTR CHeadWnd::GetWindowClassName() const { return WindowIds::kHead.className; }

CDuiString CHeadWnd::GetSkinFileName() { return L"HeadWnd.xml"; }

void CHeadWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

CControlUI* CHeadWnd::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && wcscmp(pstrClass, L"OptionEx") == 0) return new COptionExUI;
    return nullptr;
}

void CHeadWnd::InitWindow() {
    SetIcon(107);
    if (m_pHead && m_pHead->GetManager()) {
        RECT rc = m_pHead->GetPos();
        POINT corner = {rc.left, rc.bottom};
        ::ClientToScreen(m_pHead->GetManager()->GetPaintWindow(), &corner);
        ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const CDuiString option = L"head" + CDuiString(AnsiToWide(m_chosen));
    if (COptionUI* current = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(option))) current->Selected(true);
}

void CHeadWnd::ShowAvatar(const std::string& number) {
    if (m_pHead) m_pHead->SetAttribute(L"bkimage", AnsiToWide("Head/img" + number + ".png").c_str());
}

void CHeadWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    const std::string number = AvatarNumberOfOption(name);
    if (!number.empty()) {
        m_chosen = number;
        ShowAvatar(number);
    } else if (name.CompareNoCase(L"close") == 0) {
        ShowWindow(false);
        // Another player logged in meanwhile: the choice was made for somebody else.
        if (g_loginParam != m_openedFor) {
            ShowAvatar(g_userInfo.itype);
        } else if (m_chosen != g_userInfo.itype) {
            UpdateAvatarType();
        }
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
}

bool CHeadWnd::UpdateAvatarType() {
    std::string reply;
    CSimpleHttpByCurl http;
    const int result = http.Post(std::string(BuildSettings::kServiceBase) + "/box/login/updateItype",
                                 "itype=" + m_chosen + "&" + g_loginParam, &reply);
    // A transfer that failed, or an answer that says status other than 1, did not change it.
    Json::Value root;
    int status = 0;
    const EJsonInt statusRead = ParseJsonText(reply, root) ? JsonIntMember(root, "status", status) : EJsonInt::Absent;
    const bool refused = statusRead == EJsonInt::OtherKind || (statusRead == EJsonInt::Read && status != 1);
    if (result != 0 || refused) {
        ShowAvatar(g_userInfo.itype);
        return false;
    }
    g_userInfo.itype = m_chosen;
    return true;
}
