// The shared message table goes before the kit's headers: the kit defines WM_SKINMENU_COMMAND
// as a macro, which would break the table's constant of that name if it came first.
#include "common/WindowMessages.h"

#include "tabhost/CorvaneWnd.h"

#include <cwchar>
#include <string>

#include "common/StartTrace.h"
#include "tabhost/DebugTrace.h"
#include "tabhost/HostState.h"
#include "tabhost/SpeakerMute.h"
#include "tabhost/TabRename.h"
#include "tabhost/WebBrowserExUI.h"
#include "tools/TextTools.h"

namespace {

// Sends text with its terminating null, so "abc" travels as 4 * 2 = 8 bytes. SendMessageW returns
// only after the receiver has dealt with the message, so the text and the record need to live no
// longer than this call.
void SendCopyDataText(ULONG_PTR kind, WPARAM wParam, const std::wstring& text) {
    COPYDATASTRUCT record = {};
    record.dwData = kind;
    record.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    record.lpData = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(g_parentWnd, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

LPCTSTR CCorvaneWnd::GetWindowClassName() const { return L"CorvaneWnd"; }

void CCorvaneWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // This is the last message the window gets, so the object can go here. It must have been
    // created with new and must not be used afterwards.
    delete this;
}

void CCorvaneWnd::InitWindow() {
    MarkStartForTesting("host-window-built");
    SetIcon(107);
    // m_pBrowser stays null when the skin has no such control, and Navigate then does nothing.
    if (CControlUI* control = m_PaintManager.FindControl(L"CorvaneWeb")) {
        m_pBrowser = static_cast<corvane::CWebBrowserExUI*>(control->GetInterface(L"WebBrowserEx"));
    }
    if (m_pBrowser) m_pBrowser->SetWebBrowserEventHandler(this);
    // Opened from the message loop: after the ready report, so the client has adopted the
    // window before the first page loads.
    PostMessage(WM_HOST_OPEN_START_URL, 0, 0);
    MarkStartForTesting("host-window-init");
    SetSpeakerMute(false);
    MarkStartForTesting("host-unmuted");
}

CDuiString CCorvaneWnd::GetSkinFileName() { return L"CorvaneWnd.xml"; }

// Passes the end of this window on to the keeper, whose own handler posts the quit message to the
// main thread. The keeper is reached by handle because its object may already be deleted. bHandled
// stays FALSE so that the normal handling of the message continues.
LRESULT CCorvaneWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ::SendMessageW(g_tabWndHandle, WM_DESTROY, 0, 0);
    bHandled = FALSE;
    return 0;
}

LRESULT CCorvaneWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
    // The first page comes from g_startUrl, while a refresh uses g_currentUrl. The two are the
    // same address until a rename report replaces the latter.
    case WM_HOST_OPEN_START_URL:
        Navigate(AnsiToWide(g_startUrl));
        break;
    case WM_HOST_REFRESH:
        Navigate(g_currentUrl);
        break;
    case WM_HOST_MUTE:
        SetSpeakerMute(true);
        break;
    case WM_HOST_UNMUTE:
        SetSpeakerMute(false);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CCorvaneWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN) {
        ::SendMessageW(g_parentWnd, WM_FORWARDED_KEY, wParam, lParam);
        // Marking the key as handled keeps it from further processing here; the client alone acts
        // on it.
        bHandled = true;
    } else {
        bHandled = false;
    }
    return 0;
}

// Supplies the control for the skin element "WebBrowserEx", compared without regard to case. Null
// means that the name is not one of ours.
CControlUI* CCorvaneWnd::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && _wcsicmp(pstrClass, L"WebBrowserEx") == 0) {
        MarkStartForTesting("host-browser-element");
        return new corvane::CWebBrowserExUI;
    }
    return nullptr;
}

void CCorvaneWnd::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT_BOOL*) {
    // The VARIANT is read only when it really holds a non-null string; otherwise the URL counts as
    // empty.
    const CDuiString newUrl = (url && V_VT(url) == VT_BSTR && V_BSTR(url)) ? CDuiString(V_BSTR(url)) : CDuiString();
    DebugTrace(L"BeforeNavigate2:%s\r\n", newUrl.GetData());
    if (g_renameSent) return;
    std::wstring report;
    // A navigation that does not qualify leaves g_renameSent false, so a later one can still be
    // reported.
    if (!MakeTabRenameReport(g_startKey, newUrl, report)) return;
    // Marked before the send: while it waits for the client this thread handles sent messages,
    // and a navigation reported in between must not make a second report.
    g_renameSent = true;
    // From here on a refresh opens the new page instead of the start page. The check of
    // g_renameSent above makes this happen once at most.
    g_currentUrl = newUrl;
    SendCopyDataText(COPYDATA_TAB_RENAMED, 0, report);
}

void CCorvaneWnd::NavigateComplete2(IDispatch*, VARIANT*) {}

void CCorvaneWnd::NewWindow3(IDispatch**, VARIANT_BOOL*, DWORD, BSTR, BSTR) {}

// Does not claim the menu; S_OK would tell the browser that the host had shown one.
HRESULT CCorvaneWnd::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return E_NOTIMPL; }

HRESULT CCorvaneWnd::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    // The flags are added with OR, so those already set by the caller remain.
    if (pInfo) pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DOUTERBORDER;
    return S_OK;
}

HRESULT CCorvaneWnd::TranslateAccelerator(LPMSG lpMsg, const GUID*, DWORD) {
    if (lpMsg && lpMsg->message == WM_KEYDOWN) {
        ::SendMessageW(g_parentWnd, WM_FORWARDED_KEY, lpMsg->wParam, lpMsg->lParam);
    }
    // S_FALSE says that the key was not translated, so the page still gets it although the client
    // has been told too.
    return S_FALSE;
}

void CCorvaneWnd::Navigate(const CDuiString& url) {
    if (m_pBrowser) m_pBrowser->Navigate2(url);
}

void __cdecl GameWindowThread(void*) {
    // The browser control is an apartment-threaded object living on this thread.
    MarkStartForTesting("host-window-thread");
    ::OleInitialize(nullptr);
    MarkStartForTesting("host-window-thread-ole");
    CCorvaneWnd* window = new CCorvaneWnd();
    window->Create(nullptr, L"CorvaneWnd", 0x10CF0000, 0x60000, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT, nullptr);
    // The handle is copied because the window object deletes itself when its window is destroyed.
    const HWND hwnd = window->GetHWND();
    MarkStartForTesting("host-window-created");
    // Waits until the client has handled the report. Meanwhile only sent messages are dispatched
    // here, so the open request posted by InitWindow stays queued until the message loop below
    // runs.
    SendCopyDataText(COPYDATA_HOST_READY, reinterpret_cast<WPARAM>(hwnd), g_startKey.Str());
    MarkStartForTesting("host-ready-answered");
    ::ShowWindow(hwnd, SW_SHOW);
    CPaintManagerUI::MessageLoop();
}
