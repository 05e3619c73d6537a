#include "client/windows/gift/GiftWnd.h"

#include "client/core/WebBrowserExUI.h"
#include "client/core/MainWindowFront.h"
#include "client/windows/lists/ClientListSource.h"
#include "tools/TextTools.h"

namespace {

// The page's size and its place: left edge 440 pixels left of the right edge of "CleanBtn", top
// at its bottom.
constexpr int kPageWidth = 436;
constexpr int kPageHeight = 320;
constexpr int kPageLeftOfButtonRight = 440;

}  // namespace

std::string GiftPageAddress(const std::string& serviceBase, const std::string& gid, const std::string& sid,
                            const std::string& sname) {
    return serviceBase + "/box/cdk?gid=" + UrlEncode(gid) + "&sid=" + UrlEncode(sid) + "&sname=" + UrlEncodeUtf8(sname);
}

CGiftWnd::CGiftWnd(const TListSource* source)
    : m_source(source ? *source : ClientListSource()), m_lists(g_giftGameList, g_giftServerList, true) {}

LPCTSTR CGiftWnd::GetWindowClassName() const { return WindowIds::kGift.className; }

CDuiString CGiftWnd::GetSkinFileName() { return L"GiftWnd.xml"; }

void CGiftWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;  // created on the heap by the main window
}

CControlUI* CGiftWnd::CreateControl(LPCTSTR pstrClass) {
    return CreateClientWindowControl(pstrClass);
}

void CGiftWnd::InitWindow() {
    SetIcon(107);
    CPaintManagerUI& pm = m_PaintManager;
    m_pGift = dynamic_cast<CWebBrowserUI*>(pm.FindControl(L"gift"));
    m_pGame = dynamic_cast<CComboUI*>(pm.FindControl(L"game"));
    m_pServer = dynamic_cast<CComboUI*>(pm.FindControl(L"server"));
    m_pNext = pm.FindControl(L"NextBtn");
    m_pPage1 = pm.FindControl(L"page1");
    m_pPage2 = pm.FindControl(L"page2");
    if (m_pNext) m_pNext->SetEnabled(false);
    m_lists.Attach(m_hWnd, m_pGame, m_pServer, m_source);
    m_lists.StartGameList();
}

void CGiftWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    if (msg.pSender && msg.pSender->GetName().CompareNoCase(L"NextBtn") == 0) ShowGiftPage();
}

void CGiftWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"itemselect") OnItemSelect(msg);
    WindowImplBase::Notify(msg);
}

void CGiftWnd::OnItemSelect(TNotifyUI& msg) {
    if (!msg.pSender) return;
    std::string name;
    if (msg.pSender == m_pGame) {
        if (!m_lists.GameAt(m_pGame->GetCurSel(), m_gid, name)) return;
        // A server chosen for the game before belongs to that game only.
        m_sid.clear();
        m_sname.clear();
        ::PostMessageW(m_hWnd, WM_GAME_SELECTED, 0, 0);
    } else if (msg.pSender == m_pServer) {
        m_lists.ServerAt(m_pServer->GetCurSel(), m_sid, m_sname);
    }
}

LRESULT CGiftWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = m_lists.HandleListMessage(
        uMsg, m_gid, [this](const TGameListView& games) { return DefaultGamePosition(games); },
        [this](const TServerListView& servers) { return DefaultServerPosition(servers); }, m_pNext);
    return 0;
}

int CGiftWnd::DefaultGamePosition(const TGameListView& games) {
    m_gid = games.defaultId;
    std::string tabGid, tabSid;
    // A selected game tab decides, also when it carries no game id (then no game is chosen).
    if (SelectedGameTabIds(tabGid, tabSid)) m_gid = tabGid;
    return PositionOfId(games.games, m_gid);
}

int CGiftWnd::DefaultServerPosition(const TServerListView& servers) {
    m_sid = servers.defaultServerNumber;
    std::string tabGid, tabSid;
    if (SelectedGameTabIds(tabGid, tabSid) && !tabSid.empty()) m_sid = tabSid;
    return PositionOfId(servers.servers, m_sid);
}

void CGiftWnd::ShowGiftPage() {
    if (m_pPage1) m_pPage1->SetVisible(false);
    if (m_pPage2) m_pPage2->SetVisible(true);
    IMainWindowFront* front = MainWindowFront();
    RECT rc = {};
    if (front && front->ControlScreenRect(L"CleanBtn", rc))
        ::MoveWindow(m_hWnd, rc.right - kPageLeftOfButtonRight, rc.bottom, kPageWidth, kPageHeight, TRUE);
    if (!m_pGift) return;
    if (front) m_pGift->SetWebBrowserEventHandler(front->BrowserEventHandler());
    m_pGift->Navigate2(AnsiToWide(GiftPageAddress(m_source.serviceBase, m_gid, m_sid, m_sname)).c_str());
}
