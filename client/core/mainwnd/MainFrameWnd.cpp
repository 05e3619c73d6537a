#include "client/core/mainwnd/MainFrameWnd.h"

#include <shlobj.h>

#include <cwchar>

#include "BuildSettings.h"
#include "client/core/config/ConfigStore.h"
#include "common/GameTabKey.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/JsonReply.h"
#include "client/core/PageTargets.h"
#include "client/core/mainwnd/MainWindowFeatures.h"
#include "client/core/UserInfo.h"
#include "client/core/WebBrowserExUI.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/controls/HeadUI.h"
#include "client/core/controls/RollUpTextUI.h"
#include "json/json.h"
#include "tools/http/SimpleHttpByCurl.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

std::string g_dataDir;

CMainFrameWnd* g_mainFrame = nullptr;

namespace {

constexpr UINT kMainIconId = 107;

CDuiString Wide(const std::string& ansi) { return CDuiString(AnsiToWide(ansi)); }

}  // namespace

std::wstring AvatarPictureForType(const std::string& itype) {
    // Only the canonical decimal forms of the numbers the skins have: "0" to "20".
    if (itype.empty() || itype.size() > 2) return std::wstring();
    for (char c : itype)
        if (c < '0' || c > '9') return std::wstring();
    if (itype.size() == 2 && itype[0] == '0') return std::wstring();
    int n = std::stoi(itype);
    if (n > 20) return std::wstring();
    return L"Head/img" + AnsiToWide(itype) + L".png";
}

int VipBadgeRow(const std::string& userLevel) {
    if (userLevel.empty() || userLevel.size() > 3) return 0;
    for (char c : userLevel)
        if (c < '0' || c > '9') return 0;
    int n = std::stoi(userLevel);
    return n < kVipBadgeRows ? n : 0;
}

bool CMainFrameWnd::ConfirmCloseGame(HWND owner) {
    return ShowMessageBox(owner, L"您是否确定要退出当前游戏？", L"提示", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

CMainFrameWnd::CMainFrameWnd() { g_mainFrame = this; }

CMainFrameWnd::~CMainFrameWnd() = default;

LPCTSTR CMainFrameWnd::GetWindowClassName() const { return WindowIds::kMainFrame.className; }

CDuiString CMainFrameWnd::GetSkinFileName() { return CDuiString(L"MainWnd.xml"); }

void CMainFrameWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

CControlUI* CMainFrameWnd::CreateControl(LPCTSTR pstrClass) {
    return CreateClientWindowControl(pstrClass);
}

void CMainFrameWnd::InitWindow() {
    SetIcon(kMainIconId);
    CenterWindow();
    SetMainFrameWindow(m_hWnd);

    char appData[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) {
        std::string product = std::string(appData) + WideToAnsi(L"\\Kelvo游戏盒子");
        ::CreateDirectoryA(product.c_str(), nullptr);
        g_dataDir = product + "\\Data";
        ::CreateDirectoryA(g_dataDir.c_str(), nullptr);
        // The desktop shortcuts keep their game icons here.
        m_shortcutIconFolder = AnsiToWide(appData) + L"\\Kelvo游戏盒子\\Shortcut\\";
        ::CreateDirectoryW(m_shortcutIconFolder.c_str(), nullptr);
    }

    m_pConfig = &CConfigStore::Instance();

    InitHotKeys();

    CPaintManagerUI& pm = m_PaintManager;
    m_pHeader = pm.FindControl(L"header");
    m_pBody = pm.FindControl(L"body");
    m_pFoot = pm.FindControl(L"foot");
    m_pMainPageTool = pm.FindControl(L"mainpagetool");
    m_pWebGamePageTool = pm.FindControl(L"webgamepagetool");
    m_pTabLayout = dynamic_cast<CContainerUI*>(pm.FindControl(L"BrowserTabLayout"));
    m_pUserName = pm.FindControl(L"username");
    m_pVip = pm.FindControl(L"vip");
    m_pPointValue = pm.FindControl(L"pointvalue");
    m_pMainWeb = dynamic_cast<CWebBrowserUI*>(pm.FindControl(L"MainWeb"));
    m_pMsgBox = pm.FindControl(L"msgbox");
    m_pHead = dynamic_cast<CHeadUI*>(pm.FindControl(L"Head"));
    m_pHomeTab = dynamic_cast<CBrowserTabUI*>(pm.FindControl(L"BrowserTabHome"));
    m_pVoice = pm.FindControl(L"Voice");
    m_pMute = pm.FindControl(L"Mute");
    m_hosts.Attach(m_hWnd, m_pBody);
    m_news.Attach(m_hWnd, dynamic_cast<CRollUpTextUI*>(pm.FindControl(L"rolltext")));

    ShowGuideIfNeeded();
    ShowUserInfo();
    ShowHotKeyTips();
    HandleShortcutOption();
    OpenFirstLoginPage();
    CheckVersion();
    StartPollers();
    ::SetForegroundWindow(m_hWnd);
    IncrementRunCount();
}

void CMainFrameWnd::ShowUserInfo() {
    const TUserInfo& user = g_userInfo;
    if (m_pUserName) {
        m_pUserName->SetText(Wide(user.username));
        m_pUserName->SetToolTip(Wide(user.username));
    }
    if (m_pVip) {
        int row = VipBadgeRow(user.user_level);
        CDuiString image;
        image.Format(L"file = 'vip.png' source = '0,%d,48,%d'", 15 * row, 15 * row + 14);
        m_pVip->SetAttribute(L"bkimage", image);
    }
    if (m_pPointValue) m_pPointValue->SetText(Wide(user.user_jifen));
    if (m_pMainWeb) {
        m_pMainWeb->SetWebBrowserEventHandler(this);
        m_pMainWeb->Navigate2(Wide(user.box_page));
    }
    if (m_pMsgBox) {
        CDuiString count;
        count.Format(L"%d", user.msg_num);
        m_pMsgBox->SetAttribute(L"msgcount", count);
    }
    if (m_pHead) m_pHead->SetAttribute(L"bkimage", AvatarPictureForType(user.itype).c_str());
    m_news.Restart();
}

// Caption area ---------------------------------------------------------------------------------

bool CMainFrameWnd::IsCaptionPoint(POINT pt) const {
    CControlUI* control = m_PaintManager.FindControl(pt);
    if (!control || std::wcscmp(control->GetClass(), L"HorizontalLayoutUI") != 0) return false;
    CDuiString name = control->GetName();
    return name == L"BrowserTabLayout" || name == L"space" || name == L"userinfo" || name == L"sysbtns";
}

LRESULT CMainFrameWnd::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    m_ptDragStart = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    m_bCaptionDrag = IsCaptionPoint(m_ptDragStart);
    bHandled = FALSE;
    return 0;
}

LRESULT CMainFrameWnd::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CControlUI* restore = m_PaintManager.FindControl(L"restorebtn");
    if (m_bCaptionDrag && wParam == MK_LBUTTON && !(restore && restore->IsVisible())) {
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        ::SetWindowPos(m_hWnd, nullptr, rc.left + pt.x - m_ptDragStart.x, rc.top + pt.y - m_ptDragStart.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bHandled = FALSE;
    return 0;
}

LRESULT CMainFrameWnd::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_bCaptionDrag) {
        m_bCaptionDrag = false;
        RECT work = {};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        if (rc.top < work.top)
            ::SetWindowPos(m_hWnd, nullptr, rc.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bHandled = FALSE;
    return 0;
}

void CMainFrameWnd::OnCaptionDblClick(LPARAM lParam) {
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!IsCaptionPoint(pt)) return;
    CControlUI* maxBtn = m_PaintManager.FindControl(L"maxbtn");
    SendMessage(WM_SYSCOMMAND, (maxBtn && maxBtn->IsVisible()) ? SC_MAXIMIZE : SC_RESTORE, 0);
}

LRESULT CMainFrameWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
    bHandled = FALSE;
    if (!m_pBody) return 0;
    RECT pad = m_pBody->GetPadding();
    int width = static_cast<short>(LOWORD(lParam)) - pad.right - pad.left;
    bool framed = (m_pFoot && m_pFoot->IsVisible()) || (m_pHeader && m_pHeader->IsVisible());
    int height = static_cast<short>(HIWORD(lParam)) - (m_pFoot ? m_pFoot->GetFixedHeight() : 0) -
                 (m_pHeader ? m_pHeader->GetFixedHeight() : 0);
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const TGameTabInfo& r : m_gameTabs.Records()) {
        if (r.detached || !r.tab || !r.tab->IsSelected() || !r.hostWnd) continue;
        if (framed)
            CGameHostController::MoveHostWindow(r.hostWnd, m_pBody->GetPos().left,
                                                m_pHeader ? m_pHeader->GetFixedHeight() : 0, width, height);
        else
            CGameHostController::MoveHostWindow(r.hostWnd, 0, 0, work.right - work.left, work.bottom - work.top);
    }
    return 0;
}

LRESULT CMainFrameWnd::OnMouseWheel(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (!m_pHomeTab || !m_pHomeTab->IsSelected() || !m_pBody) return 0;
    POINT wheel = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT body = m_pBody->GetPos();
    POINT topLeft = {body.left, body.top};
    POINT bottomRight = {body.right, body.bottom};
    ::ClientToScreen(m_hWnd, &topLeft);
    ::ClientToScreen(m_hWnd, &bottomRight);
    RECT bodyScreen = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (!::PtInRect(&bodyScreen, wheel)) return 0;
    const int cx = ::GetSystemMetrics(SM_CXSCREEN) - 1;
    const int cy = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    if (cx <= 0 || cy <= 0) return 0;
    auto absolute = [&](POINT p, DWORD extra) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>(static_cast<long long>(p.x) * 65535 / cx);
        in.mi.dy = static_cast<LONG>(static_cast<long long>(p.y) * 65535 / cy);
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | extra;
        return in;
    };
    // A click at the page's corner gives the page the focus, so the wheel scrolls it.
    POINT corner = {topLeft.x + 1, topLeft.y + 1};
    INPUT inputs[4] = {absolute(corner, 0), absolute(corner, MOUSEEVENTF_LEFTDOWN), absolute(corner, MOUSEEVENTF_LEFTUP),
                       absolute(wheel, 0)};
    ::SendInput(4, inputs, sizeof(INPUT));
    return 0;
}

// Closing ----------------------------------------------------------------------------------------

LRESULT CMainFrameWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    StopPollers();
    m_news.Stop();
    bHandled = FALSE;
    return 0;
}

LRESULT CMainFrameWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    RemoveTrayIcon();
    for (auto& menu : m_menus) menu.reset();
    CloseAllGameHosts();
    SetMainFrameWindow(nullptr);
    ::PostQuitMessage(0);
    bHandled = FALSE;
    return 0;
}

// Browser events ---------------------------------------------------------------------------------

void CMainFrameWnd::NewWindow3(IDispatch**, VARIANT_BOOL* Cancel, DWORD, BSTR, BSTR bstrUrl) {
    OpenGameTab(bstrUrl ? std::wstring(bstrUrl) : std::wstring());
    if (Cancel) *Cancel = VARIANT_TRUE;
}

HRESULT CMainFrameWnd::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return E_NOTIMPL; }

HRESULT CMainFrameWnd::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (!pInfo) return E_POINTER;
    pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DOUTERBORDER;
    return S_OK;
}

// Game tabs --------------------------------------------------------------------------------------

void CMainFrameWnd::OpenGameUrl(const std::string& url) {
    std::wstring wide = AnsiToWide(url);
    BSTR bstr = ::SysAllocString(wide.c_str());
    VARIANT_BOOL cancel = VARIANT_FALSE;
    NewWindow3(nullptr, &cancel, 0, bstr, bstr);
    ::SysFreeString(bstr);
}

void CMainFrameWnd::OpenGameTab(const std::wstring& url) {
    CDuiString key = GameTabKeyFromUrl(CDuiString(url));
    if (key.IsEmpty() || !m_pTabLayout) return;
    int existing = m_gameTabs.FindByText(key);
    if (existing >= 0) {
        // A detached game lives in its own window: that window comes forward, the main window
        // stays as it is.
        const TGameTabInfo& r = m_gameTabs.Records()[existing];
        if (r.detached) BringDetachedGameForward(r);
        else r.tab->Selected(true);
        return;
    }
    CBrowserTabUI* tab = new CBrowserTabUI;
    tab->SetAttribute(L"name", m_gameTabs.MakeTabName(::GetTickCount()));
    tab->SetAttribute(L"text", key);
    tab->SetAttribute(L"tooltip", key);
    m_pTabLayout->Add(tab);
    tab->SetAttribute(L"style", L"BrowserTabStyle");

    TGameTabInfo record;
    record.tab = tab;
    CDuiString wurl(url);
    record.gid = WideToAnsi(GetUrlQueryValue(wurl, L"gid").Str());
    record.gname = WideToAnsi(GetUrlQueryValue(wurl, L"gname").Str());
    record.sid = WideToAnsi(GetUrlQueryValue(wurl, L"sid").Str());
    record.sname = WideToAnsi(GetUrlQueryValue(wurl, L"sname").Str());
    // The host starts before the request and the selection, so its start (the longest step of
    // the tab's road) runs while they do. Its ready report cannot find the record missing: it
    // is a sent message, which this thread takes at the earliest while the selection waits on
    // another thread's window, after the record is in the list.
    m_hosts.StartHost(url, tab->GetName());
    QueryGameUrls(url, record);
    m_gameTabs.Records().push_back(record);

    tab->Selected(true);
}

void CMainFrameWnd::QueryGameUrls(const std::wstring& url, TGameTabInfo& record) {
    std::string gid = WideToAnsi(GetUrlQueryValue(CDuiString(url), L"gid").Str());
    // The id goes into the request encoded, so a page's URL cannot add parameters of its own.
    std::string request = std::string(BuildSettings::kServiceBase) + "/box/login/geturlbygid?gid=" + UrlEncode(gid);
    std::string reply;
    CSimpleHttpByCurl http;
    if (http.Get(request, &reply) != 0) return;
    Json::Value root;
    if (!ParseJsonText(reply, root) || !root.isObject()) return;
    auto text = [&](const char* name) {
        const Json::Value* v = JsonMember(root, name);
        return v && v->isString() ? v->asString() : std::string();
    };
    record.bbs_url = text("bbs_url");
    record.web_url = text("web_url");
}

int CMainFrameWnd::GetSelectedGameTab() const { return m_gameTabs.GetSelectedGameTab(); }

void CMainFrameWnd::NotifyGameTabsChanged() {
    if (HWND manager = FindWindowByIdentity(WindowIds::kMgrAccount)) ::PostMessageW(manager, WM_GAME_TABS_CHANGED, 0, 0);
}

void CMainFrameWnd::SelectHallTab() {
    if (m_pHomeTab) m_pHomeTab->Selected(true);
}

void CMainFrameWnd::OnTabSelected(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"HomePageTab0") == 0) {
        if (m_pMainWeb) m_pMainWeb->Navigate2(Wide(g_userInfo.box_page));
    } else if (name.CompareNoCase(L"HomePageTab1") == 0) {
        if (m_pMainWeb) m_pMainWeb->Navigate2(Wide(g_userInfo.game_url));
    }
    if (name.CompareNoCase(L"BrowserTabHome") == 0) {
        if (m_pMainPageTool) m_pMainPageTool->SetVisible(true);
        if (m_pWebGamePageTool) m_pWebGamePageTool->SetVisible(false);
        for (const TGameTabInfo& r : m_gameTabs.Records())
            if (!r.detached && r.hostWnd) ::ShowWindow(r.hostWnd, SW_HIDE);
        if (m_pMainWeb) m_pMainWeb->SetVisible(true);
    } else if (IsGameTabName(name)) {
        if (m_pMainPageTool) m_pMainPageTool->SetVisible(false);
        if (m_pWebGamePageTool) m_pWebGamePageTool->SetVisible(true);
        // The hall page's window and the host's are siblings over "body" and neither clips the
        // other: a repaint of the hall page behind the game would draw over it.
        if (m_pMainWeb) m_pMainWeb->SetVisible(false);
        for (const TGameTabInfo& r : m_gameTabs.Records()) {
            if (r.tab && r.tab->GetName() == name) {
                // A detached host belongs to its own window, which places it.
                if (r.hostWnd && !r.detached) {
                    ::ShowWindow(r.hostWnd, SW_SHOW);
                    m_hosts.PlaceOverBody(r.hostWnd);
                }
            } else if (!r.detached && r.hostWnd) {
                ::ShowWindow(r.hostWnd, SW_HIDE);
            }
        }
    }
}

void CMainFrameWnd::CloseGameTab(TNotifyUI& msg) {
    if (!msg.pSender || !m_pTabLayout) return;
    CDuiString name = msg.pSender->GetName();
    auto* tab = dynamic_cast<CBrowserTabUI*>(m_PaintManager.FindSubControlByName(m_pTabLayout, name));
    if (!tab) return;
    if (tab->GetText().Find(L'-') > 0 && !ConfirmCloseGame(m_hWnd)) return;
    if (tab->IsSelected()) SelectHallTab();
    int index = m_gameTabs.FindByName(name);
    if (index >= 0) {
        TGameTabInfo& r = m_gameTabs.Records()[index];
        m_hosts.CloseTabHost(r);
        CBrowserTabUI* control = r.tab;
        m_gameTabs.Records().erase(m_gameTabs.Records().begin() + index);
        m_pTabLayout->Remove(control);
    }
    NotifyGameTabsChanged();
}

void CMainFrameWnd::OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
    if (!data) return;
    if (data->dwData == COPYDATA_HOST_READY) {
        // Whether or not a tab took the host, the account manager looks again.
        if (m_hosts.OnHostReady(wParam, *data)) NotifyGameTabsChanged();
    } else if (data->dwData == COPYDATA_TAB_RENAMED) {
        TTabRenamedReport report;
        int index = -1;
        if (!m_gameTabs.AcceptTabRenamed(*data, report, index)) return;
        TGameTabInfo& r = m_gameTabs.Records()[index];
        r.gid = WideToAnsi(report.gameId);
        r.sid = WideToAnsi(report.serverId);
        r.tab->SetText(report.newText.c_str());
        r.tab->SetToolTip(report.newText.c_str());
        NotifyGameTabsChanged();
    }
}

void CMainFrameWnd::CloseAllGameHosts() { m_hosts.EndAllHosts(); }

void CMainFrameWnd::RefreshCurrentPage() {
    if (m_pHomeTab && m_pHomeTab->IsSelected()) {
        if (m_pMainWeb) m_pMainWeb->Refresh();
        return;
    }
    int index = GetSelectedGameTab();
    if (index >= 0 && m_gameTabs.Records()[index].hostWnd)
        ::PostMessageW(m_gameTabs.Records()[index].hostWnd, WM_HOST_REFRESH, 0, 0);
}

void CMainFrameWnd::MuteGame() {
    int index = GetSelectedGameTab();
    if (index >= 0 && m_gameTabs.Records()[index].hostWnd)
        ::PostMessageW(m_gameTabs.Records()[index].hostWnd, WM_HOST_MUTE, 0, 0);
    if (m_pVoice) m_pVoice->SetVisible(false);
    if (m_pMute) m_pMute->SetVisible(true);
}

void CMainFrameWnd::UnmuteGame() {
    int index = GetSelectedGameTab();
    if (index >= 0 && m_gameTabs.Records()[index].hostWnd)
        ::PostMessageW(m_gameTabs.Records()[index].hostWnd, WM_HOST_UNMUTE, 0, 0);
    if (m_pMute) m_pMute->SetVisible(false);
    if (m_pVoice) m_pVoice->SetVisible(true);
}

void CMainFrameWnd::SelectNextTab() {
    const std::vector<TGameTabInfo>& records = m_gameTabs.Records();
    if (records.empty()) return;
    int next = m_gameTabs.NextTabIndex(m_pHomeTab && m_pHomeTab->IsSelected());
    if (next >= 0) records[next].tab->Selected(true);
    else SelectHallTab();
    ::SetFocus(m_hWnd);
}

// Steps of later pieces, in the order InitWindow and OnClose run them --------------------------


void CMainFrameWnd::CheckVersion() {
    IMainWindowFeatures* features = MainWindowFeatures();
    if (features && features->CheckVersionOffersUpdate()) OpenUpdateWnd();
}
void CMainFrameWnd::StartPollers() {
    if (IMainWindowFeatures* features = MainWindowFeatures())
        features->StartPollers(m_hWnd, [this](const std::string& url) { OpenGameUrl(url); });
}

void CMainFrameWnd::StopPollers() {
    if (IMainWindowFeatures* features = MainWindowFeatures()) features->StopPollers();
}

void RunMainFrameWindow() {
    CMainFrameWnd* frame = new CMainFrameWnd;
    if (!frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                       WS_EX_STATICEDGE | WS_EX_APPWINDOW))
        return;  // a window that was made and destroyed has deleted its object already
    frame->ShowWindow(true);
    CPaintManagerUI::MessageLoop();
}
