/*
 * Wraps a native window in a C++ object: it registers or borrows a window class, creates or
 * subclasses the window, and routes its messages to the virtual HandleMessage. Create passes the
 * object through CreateWindowExW, and the window procedure ties it to the handle at WM_NCCREATE;
 * Subclass ties it directly. At WM_NCDESTROY the tie is cut and OnFinalMessage runs last, so an
 * override may delete the object there. ShowModal runs a nested message loop whose state sits in
 * per-thread maps keyed by window handle, not in the object, because that state must outlive it.
 */
#include "ui/UIBase.h"

#include <map>

#include "ui/UIManager.h"

namespace {

// Owners disabled by running modal loops of this thread: how many loops hold each one and
// whether it was enabled before the first of them.
struct OwnerHold {
    // The number of modal loops that hold this owner; the entry is erased when it reaches zero.
    int count = 0;
    bool wasEnabled = false;
};
thread_local std::map<HWND, OwnerHold> t_ownerHolds;

// One entry per running ShowModal, keyed by the modal window. `released` records that the hold on
// the owner has been given back, and `result` stays 0 unless a close supplies a value.
struct ModalState {
    HWND owner = nullptr;
    bool released = false;
    UINT result = 0;
};
thread_local std::map<HWND, ModalState> t_modals;

// Only the first hold samples the enabled state, since later ones would see the window already
// disabled. With two dialogs on one enabled owner, count goes 1, 2 and wasEnabled stays true; the
// first release leaves count 1 and the owner disabled, the second enables it.
void HoldOwner(HWND owner) {
    if (!owner) return;
    OwnerHold& hold = t_ownerHolds[owner];
    if (hold.count++ == 0) hold.wasEnabled = ::IsWindowEnabled(owner) != FALSE;
    ::EnableWindow(owner, FALSE);
}

// Re-enables the owner when the last modal loop holding it lets go (and it was enabled before).
void ReleaseModal(HWND modal) {
    // Runs both at WM_DESTROY and at the end of ShowModal. The released flag makes the second call
    // a no-op; without it one dialog would drop the count twice and free an owner that another
    // dialog still holds.
    auto it = t_modals.find(modal);
    if (it == t_modals.end() || it->second.released) return;
    it->second.released = true;
    HWND owner = it->second.owner;
    if (!owner) return;
    auto h = t_ownerHolds.find(owner);
    if (h == t_ownerHolds.end()) return;
    if (--h->second.count <= 0) {
        // The flag is copied out because erase invalidates the iterator. The entry goes before
        // EnableWindow, which sends messages to the owner and so can run code that opens another
        // modal window.
        bool enable = h->second.wasEnabled;
        t_ownerHolds.erase(h);
        if (enable && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    }
}

// A control notifies its parent by a message sent on the parent's own thread. A WM_NOTIFY sent
// from another thread or process carries a header pointer that means nothing here: ignored.
bool IsForeignNotify(UINT uMsg) { return uMsg == WM_NOTIFY && ::InSendMessage(); }

// Gives null when the file cannot be loaded, and the class is then registered without that icon.
// Icons loaded from a file this way are not shared, so the caller must destroy them if no class
// takes them.
HICON LoadLogoIcon(int cx, int cy) {
    return static_cast<HICON>(::LoadImageW(nullptr, L"logo.ico", IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
}

}  // namespace

CWindowWnd::CWindowWnd() = default;
CWindowWnd::~CWindowWnd() = default;

// Null selects a class of its own, served by __WndProc. An override that returns a class name
// makes Create build on that class through __ControlProc instead.
LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return 0; }

bool CWindowWnd::RegisterWindowClass() {
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // The class lives as long as the program and keeps its icons: they are loaded only for the
    // first window of a class, so opening a window again costs no GDI objects.
    if (::GetClassInfoExW(inst, GetWindowClassName(), &wc) && wc.lpfnWndProc == CWindowWnd::__WndProc) return true;
    // The query above may have filled wc from a class of the same name with another procedure, so
    // it is cleared before use.
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = inst;
    // Every window class carries the program's icon file from the current folder.
    wc.hIcon = LoadLogoIcon(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
    wc.hIconSm = LoadLogoIcon(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&wc)) return true;
    // Saved at once, because the DestroyIcon calls below may change the thread's last error.
    const DWORD error = ::GetLastError();
    // Another thread registered the class first, or registration failed: these icons belong to
    // no class.
    if (wc.hIcon) ::DestroyIcon(wc.hIcon);
    if (wc.hIconSm) ::DestroyIcon(wc.hIconSm);
    return error == ERROR_CLASS_ALREADY_EXISTS;
}

// Clones an existing class under this window's own class name, looking among the system classes
// first and then in the program's. It runs for every Create, even when the clone is already
// registered, because each object needs the base procedure in m_OldWndProc to forward messages to.
bool CWindowWnd::RegisterSuperclass() {
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) && !::GetClassInfoExW(inst, GetSuperClassName(), &wc))
        return false;
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = inst;
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu) {
    if (GetSuperClassName() && !RegisterSuperclass()) return nullptr;
    if (!GetSuperClassName() && !RegisterWindowClass()) return nullptr;
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(nullptr);
    // `this` travels as the creation parameter, and the window procedure sets m_hWnd from
    // WM_NCCREATE. Handlers that run before this call returns can therefore already use m_hWnd.
    m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                               inst, this);
    return m_hWnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle, DWORD dwExStyle) {
    return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

// The window already exists and will get no WM_NCCREATE, so the property that __ControlProc looks
// up is set here by hand.
HWND CWindowWnd::Subclass(HWND hWnd) {
    if (!::IsWindow(hWnd)) return nullptr;
    m_OldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(__ControlProc)));
    if (!m_OldWndProc) return nullptr;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    ::SetPropW(hWnd, L"WndX", this);
    return m_hWnd;
}

void CWindowWnd::Unsubclass() {
    if (!m_bSubclassed || !::IsWindow(m_hWnd)) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    // m_hWnd is kept, so HandleMessage still needs a valid procedure to forward to.
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Must run on the thread that created the window, since GetMessageW fetches only the calling
// thread's messages. It returns the close value, or (UINT)-1 when there is no window.
UINT CWindowWnd::ShowModal() {
    HWND hWnd = m_hWnd;
    if (!::IsWindow(hWnd)) return static_cast<UINT>(-1);
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    ModalState& state = t_modals[hWnd];
    state = ModalState();
    state.owner = owner;
    m_bModal = true;
    HoldOwner(owner);
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    // From here on `this` may be deleted by OnFinalMessage: only locals are used.
    MSG msg = {};
    bool quit = false;
    while (::IsWindow(hWnd)) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            break;
        }
        if (got < 0) break;
        // Picks up the value carried by a posted WM_CLOSE. One that is sent straight to the window
        // bypasses the queue and leaves the stored result as it was.
        if (msg.message == WM_CLOSE && msg.hwnd == hWnd) t_modals[hWnd].result = static_cast<UINT>(msg.wParam);
        // True means the paint manager consumed the message, which must then not be dispatched
        // again.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Covers exits where the window still exists, such as WM_QUIT or a GetMessageW error, and
    // windows served by __ControlProc, which does not release the owner at WM_DESTROY.
    ReleaseModal(hWnd);
    UINT result = t_modals[hWnd].result;
    t_modals.erase(hWnd);
    if (owner && ::IsWindow(owner) && ::IsWindowEnabled(owner) && !quit) ::SetFocus(owner);
    // The outer loop must see the WM_QUIT too.
    if (quit) ::PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

// Stores the result for a running ShowModal and only posts WM_CLOSE, so the window is still there
// when this returns and the caller can finish using the object.
void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd)) return;
    auto it = t_modals.find(m_hWnd);
    if (it != t_modals.end()) it->second.result = nRet;
    ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

// Centres on the owner if that is visible and not minimised, else on the work area of the window's
// monitor, then shifts the window back into that area. With a work area of 0 to 1920, an owner
// from 1500 to 1900 and a width of 600, x is 1700 - 300 = 1400; the right edge at 2000 is too far,
// so x becomes 1320.
void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd)) return;
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT rcArea = mi.rcWork;
    RECT rcCenter = rcArea;
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    if (x < rcArea.left) x = rcArea.left;
    else if (x + w > rcArea.right) x = rcArea.right - w;
    if (y < rcArea.top) y = rcArea.top;
    else if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
    HINSTANCE inst = CPaintManagerUI::GetResourceDll() ? CPaintManagerUI::GetResourceDll() : ::GetModuleHandleW(nullptr);
    // LR_SHARED leaves the icon's lifetime to the system, so it must not be destroyed here. A size
    // that fails to load leaves the window's present icon in place.
    HICON big = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
    if (big) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    HICON small = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                  LR_DEFAULTCOLOR | LR_SHARED));
    if (small) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::SendMessageW(m_hWnd, uMsg, wParam, lParam); }
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::PostMessageW(m_hWnd, uMsg, wParam, lParam); }

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc = {0, 0, 0, 0};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    // -1 keeps the current size in that direction: for a 300 by 200 client area, (400, -1) asks
    // for 400 by 200, to which the frame is then added.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    if (!::AdjustWindowRectEx(&rc, ::GetWindowLongW(m_hWnd, GWL_STYLE), FALSE, ::GetWindowLongW(m_hWnd, GWL_EXSTYLE)))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// The fallback for overrides: messages they do not handle should reach this, which passes them to
// the base procedure.
LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (IsForeignNotify(uMsg)) return 0;
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        LPCREATESTRUCTW lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LPARAM>(pThis));
    } else {
        // Messages that arrive before WM_NCCREATE find null here and get default handling. User
        // data holds the object pointer, so derived windows must not overwrite it.
        pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (uMsg == WM_NCDESTROY && pThis) {
            // WM_NCDESTROY never reaches HandleMessage. The base procedure runs first, while the
            // object is still intact; after OnFinalMessage pThis may be gone, so only the local
            // result is used.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            ::SetWindowLongPtrW(pThis->m_hWnd, GWLP_USERDATA, 0);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            pThis->m_hWnd = nullptr;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (uMsg == WM_DESTROY) ReleaseModal(hWnd);  // the owner is enabled again before activation moves
    if (pThis) return pThis->HandleMessage(uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (IsForeignNotify(uMsg)) return 0;
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        LPCREATESTRUCTW lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        ::SetPropW(hWnd, L"WndX", pThis);
        pThis->m_hWnd = hWnd;
    } else {
        // The object is found through a window property, which leaves GWLP_USERDATA to the
        // underlying control.
        pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, L"WndX"));
        if (uMsg == WM_NCDESTROY && pThis) {
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            ::RemovePropW(hWnd, L"WndX");
            pThis->m_hWnd = nullptr;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (pThis) return pThis->HandleMessage(uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
