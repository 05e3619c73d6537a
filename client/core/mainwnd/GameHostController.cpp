#include "client/core/mainwnd/GameHostController.h"

#include "UIlib.h"

#include "client/core/controls/BrowserTabUI.h"
#include "common/GameTabKey.h"
#include "common/HostCommandLine.h"
#include "common/StartTrace.h"
#include "common/WindowMessages.h"

namespace {

constexpr LONG kHostStyleKeep = 0x3F33FFFF;  // clears WS_POPUP, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME

std::wstring& HostProgramOverride() {
    static std::wstring path;
    return path;
}

bool HasEnded(HANDLE process) { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

void CGameHostController::SetHostProgramForTesting(const std::wstring& path) { HostProgramOverride() = path; }

CGameHostController::CGameHostController(CGameTabs& tabs) : m_tabs(tabs) {}

CGameHostController::~CGameHostController() = default;

void CGameHostController::Attach(HWND mainWnd, CControlUI* body) {
    m_mainWnd = mainWnd;
    m_pBody = body;
}

bool CGameHostController::StartHost(const std::wstring& url, const CDuiString& tabName) {
    const std::wstring& program = HostProgramOverride().empty() ? HostProgramPath() : HostProgramOverride();
    std::wstring commandLine = BuildHostCommandLine(program, url, m_mainWnd);
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    MarkStartForTesting("client-host-started");
    CScopedKernelHandle(pi.hThread).Close();  // only the process is watched
    m_tabs.AddStartedHost(pi.dwProcessId, GameTabKeyFromUrl(CDuiString(url.c_str())).Str());
    TWaitingHost waiting;
    waiting.processId = pi.dwProcessId;
    waiting.process.Reset(pi.hProcess);
    waiting.tabName = tabName;
    waiting.startTick = ::GetTickCount();
    m_waiting.push_back(std::move(waiting));
    return true;
}

bool CGameHostController::OnHostReady(WPARAM wParam, const COPYDATASTRUCT& data) {
    HWND host = reinterpret_cast<HWND>(wParam);
    DWORD pid = 0;
    if (!host || !::IsWindow(host) || !::GetWindowThreadProcessId(host, &pid)) return false;
    std::wstring key;
    // One report per host, with the key it was started with: a second one, or one naming another
    // tab, would hand a tab a host that is not its own.
    if (!m_tabs.AcceptHostReady(pid, data, key)) return false;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].processId != pid) continue;
        if (m_waiting[i].tabClosed) {
            // Its tab is gone: adopting it would give another tab with the same key a second
            // host, and leaving it would leave a stray top-level window. The sweep ends it if
            // it does not end by itself in time.
            ::PostMessageW(host, WM_DESTROY, 0, 0);
            return true;
        }
        const CDuiString tabName = m_waiting[i].tabName;
        m_waiting.erase(m_waiting.begin() + i);
        Adopt(host, tabName);
        return true;
    }
    return true;
}

void CGameHostController::Adopt(HWND host, const CDuiString& tabName) {
    // The tab it was started for: another tab may have been renamed to the same text meanwhile.
    int index = m_tabs.FindByName(tabName);
    if (index < 0 || m_tabs.Records()[index].hostWnd) return;
    m_tabs.Records()[index].hostWnd = host;
    LONG style = ::GetWindowLongW(host, GWL_STYLE);
    MarkStartForTesting("client-adopt-begin");
    ::SetWindowLongW(host, GWL_STYLE, (style & kHostStyleKeep) | WS_CHILD);
    MarkStartForTesting("client-adopt-style");
    ::SetParent(host, m_mainWnd);
    MarkStartForTesting("client-adopt-parent");
    // The host waits in its report for this answer and serves the move meanwhile: it is in place
    // before it shows itself.
    const RECT rc = BodyRect();
    ::MoveWindow(host, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    MarkStartForTesting("client-adopt-placed");
}

RECT CGameHostController::BodyRect() const { return m_pBody ? m_pBody->GetPos() : RECT{0, 0, 0, 0}; }

void CGameHostController::PlaceOverBody(HWND host) const {
    const RECT rc = BodyRect();
    MoveHostWindow(host, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void CGameHostController::MoveHostWindow(HWND host, int x, int y, int width, int height) {
    ::SetWindowPos(host, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

void CGameHostController::CloseTabHost(const TGameTabInfo& record) {
    if (record.hostWnd) ::PostMessageW(record.hostWnd, WM_DESTROY, 0, 0);
    if (!record.tab) return;
    CDuiString name = record.tab->GetName();
    bool anyClosed = false;
    for (TWaitingHost& w : m_waiting) {
        if (!w.tabClosed && w.tabName == name) {
            w.tabClosed = true;
            anyClosed = true;
        }
    }
    if (!anyClosed) return;
    // A host that is already over its time is ended now, not half a second later.
    SweepClosedTabHosts();
}

void CGameHostController::SweepClosedTabHosts() {
    const DWORD now = ::GetTickCount();
    for (size_t i = 0; i < m_waiting.size();) {
        TWaitingHost& w = m_waiting[i];
        if (w.tabClosed) {
            bool ended = HasEnded(w.process.Get());
            if (!ended && now - w.startTick >= kHostReadyTimeoutMs) {
                ::TerminateProcess(w.process.Get(), kEndedHostExitCode);
                ended = true;
            }
            if (ended) {
                m_waiting.erase(m_waiting.begin() + i);
                continue;
            }
        }
        ++i;
    }
    bool anyLeft = false;
    for (const TWaitingHost& w : m_waiting) anyLeft = anyLeft || w.tabClosed;
    if (anyLeft && !m_timerSet && m_mainWnd) {
        m_timerSet = ::SetTimer(m_mainWnd, kHostWatchTimerId, kHostWatchPeriodMs, nullptr) != 0;
    } else if (!anyLeft && m_timerSet) {
        ::KillTimer(m_mainWnd, kHostWatchTimerId);
        m_timerSet = false;
    }
}

bool CGameHostController::OnTimer(UINT_PTR timerId) {
    if (timerId != kHostWatchTimerId) return false;
    SweepClosedTabHosts();
    return true;
}

void CGameHostController::EndAllHosts() {
    for (const TGameTabInfo& r : m_tabs.Records()) {
        if (r.hostWnd) ::PostMessageW(r.hostWnd, WM_QUIT, 0, 0);
        if (r.detached && r.gameWnd) ::PostMessageW(r.gameWnd, WM_CLOSE, 0, 0);
    }
    // A host that has not reported knows no window of its own to be told through, and its tab
    // goes with the main window.
    for (TWaitingHost& w : m_waiting)
        if (!HasEnded(w.process.Get())) ::TerminateProcess(w.process.Get(), kEndedHostExitCode);
    m_waiting.clear();
    if (m_timerSet) {
        ::KillTimer(m_mainWnd, kHostWatchTimerId);
        m_timerSet = false;
    }
}
