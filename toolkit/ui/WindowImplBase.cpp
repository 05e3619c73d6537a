/*
 * Routes window messages to overridable handlers and supplies the behaviour of a window that draws
 * its own frame. HandleMessage offers a message to its On... handler, then to HandleCustomMessage,
 * then to the paint manager, and lastly to CWindowWnd; the first to claim it ends the chain.
 * OnCreate must run before the skin-dependent handlers have anything to work with, as it binds the
 * paint manager to the window and loads the control tree. Clicks on the caption buttons come back
 * as WM_SYSCOMMAND, so they share one path with the system's own commands.
 */
#include "ui/WindowImplBase.h"

#include <windowsx.h>

#include "ui/UIControl.h"

// Undoes the registrations made in OnCreate, then hands the control tree over for cleanup. An
// override that deletes the window must call this first, because it works on m_PaintManager.
void WindowImplBase::OnFinalMessage(HWND) {
    m_PaintManager.RemovePreMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
    m_PaintManager.ReapObjects(m_PaintManager.GetRoot());
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") OnClick(msg);
}

// Button names are matched without regard to case; other names are ignored. An override should
// pass on the clicks it does not use, or these buttons stop working.
void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        Close();
    } else if (name.CompareNoCase(L"minbtn") == 0) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name.CompareNoCase(L"maxbtn") == 0) {
        // Sent as a system command rather than by resizing directly, so that OnSysCommand also
        // swaps the maximise and restore buttons.
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name.CompareNoCase(L"restorebtn") == 0) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM) { return FALSE; }

UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

// The pre-message filter registered in OnCreate. Enter and Escape go to ResponseDefaultKeyEvent,
// and a nonzero result there swallows the key; otherwise bHandled is left as the caller set it.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        LRESULT r = ResponseDefaultKeyEvent(wParam);
        if (r) bHandled = true;
        return r;
    }
    return FALSE;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

// Claiming the message keeps the default procedure from painting a standard caption. TRUE on
// deactivation lets the change proceed; a minimised window is left to the rest of the chain.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (::IsIconic(m_hWnd)) bHandled = FALSE;
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) {
    return 0;  // the whole window is client area: the skin draws its own frame
}

// Nothing is painted, as OnNcCalcSize leaves no non-client area.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

// Tells Windows which part of the skin acts as border, caption or client. The sizing border is
// tested before the caption, so the top edge still resizes where the two overlap.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The macros keep the sign, which matters on monitors left of or above the primary one, where
    // screen coordinates are negative.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // A maximised window, or one without WS_THICKFRAME, gets no sizing border.
    if (!::IsZoomed(m_hWnd) && (style & WS_THICKFRAME)) {
        RECT rcSizeBox = m_PaintManager.GetSizeBox();
        // Corners are decided inside the top and bottom bands. With a size box of 4 on each side,
        // the point (2,1) gives HTTOPLEFT and (150,1) in a 300-wide window gives HTTOP.
        if (pt.y < rcClient.top + rcSizeBox.top) {
            if (pt.x < rcClient.left + rcSizeBox.left) return HTTOPLEFT;
            if (pt.x > rcClient.right - rcSizeBox.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rcClient.bottom - rcSizeBox.bottom) {
            if (pt.x < rcClient.left + rcSizeBox.left) return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - rcSizeBox.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + rcSizeBox.left) return HTLEFT;
        if (pt.x > rcClient.right - rcSizeBox.right) return HTRIGHT;
    }
    RECT rcCaption = m_PaintManager.GetCaptionRect();
    // The caption's left and right are margins from the client edges, but top and bottom are plain
    // y positions. A caption of 0,0,100,30 in an 800-wide client covers x 0 to 699 and y 0 to 29.
    if (pt.x >= rcClient.left + rcCaption.left && pt.x < rcClient.right - rcCaption.right && pt.y >= rcCaption.top &&
        pt.y < rcCaption.bottom) {
        CControlUI* pControl = m_PaintManager.FindControl(pt);
        // Interactive controls inside the drag area keep the mouse.
        if (!pControl || !(pControl->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR))) return HTCAPTION;
    }
    return HTCLIENT;
}

// Without this a maximised frameless window would cover the taskbar, so the maximised bounds are
// set to the monitor's work area.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    // The maximised position counts from the monitor's own corner. On a monitor starting at x 1920
    // with a 40-pixel taskbar on top, the work area's corner (1920,40) becomes (0,40).
    RECT rcWork = mi.rcWork;
    ::OffsetRect(&rcWork, -mi.rcMonitor.left, -mi.rcMonitor.top);
    lpMMI->ptMaxPosition.x = rcWork.left;
    lpMMI->ptMaxPosition.y = rcWork.top;
    lpMMI->ptMaxSize.x = rcWork.right - rcWork.left;
    lpMMI->ptMaxSize.y = rcWork.bottom - rcWork.top;
    SIZE szMin = m_PaintManager.GetMinInfo();
    SIZE szMax = m_PaintManager.GetMaxInfo();
    // A zero or negative limit means none was given, and the value Windows filled in stays.
    if (szMin.cx > 0) lpMMI->ptMinTrackSize.x = szMin.cx;
    if (szMin.cy > 0) lpMMI->ptMinTrackSize.y = szMin.cy;
    if (szMax.cx > 0) lpMMI->ptMaxTrackSize.x = szMax.cx;
    if (szMax.cy > 0) lpMMI->ptMaxTrackSize.y = szMax.cy;
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

// Recuts the window region to the round corners at each size change; with no corner size set the
// region is left untouched.
LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    SIZE szRoundCorner = m_PaintManager.GetRoundCorner();
    if (!::IsIconic(m_hWnd) && (szRoundCorner.cx != 0 || szRoundCorner.cy != 0)) {
        RECT rcWnd;
        ::GetWindowRect(m_hWnd, &rcWnd);
        ::OffsetRect(&rcWnd, -rcWnd.left, -rcWnd.top);
        // CreateRoundRectRgn leaves out the right and bottom edges, so one pixel is added to each.
        rcWnd.right++;
        rcWnd.bottom++;
        // A null region removes the clipping, giving a maximised window square corners.
        HRGN hRgn = ::IsZoomed(m_hWnd) ? nullptr
                                       : ::CreateRoundRectRgn(rcWnd.left, rcWnd.top, rcWnd.right, rcWnd.bottom,
                                                              szRoundCorner.cx, szRoundCorner.cy);
        ::SetWindowRgn(m_hWnd, hRgn, TRUE);  // the system owns the region from here
    }
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Windows uses the low four bits of the command internally, so they are masked off before
    // comparing.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        bHandled = TRUE;
        SendMessage(WM_CLOSE);
        return 0;
    }
    // The state is taken before and after the default handling; only a real change touches the
    // buttons.
    bool bZoomed = ::IsZoomed(m_hWnd) != FALSE;
    LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    // The command may have destroyed the window, hence the IsWindow test.
    if (::IsWindow(m_hWnd) && bZoomed != (::IsZoomed(m_hWnd) != FALSE)) {
        CControlUI* pMax = m_PaintManager.FindControl(L"maxbtn");
        CControlUI* pRestore = m_PaintManager.FindControl(L"restorebtn");
        bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
        // Swapped only when the skin has both, so a lone button is never hidden.
        if (pMax && pRestore) {
            pMax->SetVisible(!zoomed);
            pRestore->SetVisible(zoomed);
        }
    }
    return lRes;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    LONG styleValue = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // WS_CAPTION includes the WS_BORDER bit, so that goes too; WS_THICKFRAME survives, and
    // OnNcHitTest relies on it.
    styleValue &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, styleValue | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The manager needs its window before the builder is given the manager.
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    CDialogBuilder builder;
    CDuiString skin = GetSkinFolder() + GetSkinFileName();
    CControlUI* pRoot = builder.Create(skin, nullptr, this, &m_PaintManager);
    // A skin that fails to build does not stop creation: InitWindow still runs, so overrides must
    // expect FindControl to return null.
    if (pRoot) m_PaintManager.AttachDialog(pRoot);
    m_PaintManager.AddNotifier(this);
    SIZE init = m_PaintManager.GetInitSize();
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    // Both sides must be positive for the initial size to count. Otherwise the present size is
    // applied again, just so that SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE and the
    // standard frame disappears.
    if (init.cx > 0 && init.cy > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, init.cx, init.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

LONG WindowImplBase::GetStyle() {
    LONG styleValue = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    styleValue &= ~WS_CAPTION;
    return styleValue;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts as TRUE, so a handler that does not touch it claims the message; those that only
    // observe must set it to FALSE.
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
    }
    if (bHandled) return lRes;
    // Reached only by messages not claimed above, so WM_SYSCOMMAND or WM_NCHITTEST never arrive
    // here unless their handler is overridden to decline.
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
