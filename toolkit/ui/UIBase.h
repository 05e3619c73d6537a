// CWindowWnd: a thin owner of one Win32 window with a C++ message handler. It registers its
// window class (icon "logo.ico" from the current folder), creates the window, runs modal loops
// and routes messages to HandleMessage. It does not delete itself: derived windows that live on
// the heap delete themselves in OnFinalMessage (called after WM_NCDESTROY). The icons are loaded
// once, with the class. A WM_NOTIFY sent from another thread or process never reaches
// HandleMessage.
#pragma once

#include "ui/UIDefine.h"

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0, DWORD dwExStyle = 0);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Runs a nested loop until this window is destroyed or WM_QUIT arrives (which is posted again
    // for the outer loop). The owner is disabled meanwhile and re-enabled before the window goes,
    // unless it was disabled already. Returns the code given to Close (or -1 without a window).
    UINT ShowModal();
    void Close(UINT nRet = IDOK);
    void CenterWindow();  // over the owner, or over the work area without one
    void SetIcon(UINT nRes);
    bool IsModal() const { return m_bModal; }

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;

    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = ::DefWindowProcW;
    bool m_bSubclassed = false;
    bool m_bModal = false;
    UINT m_nModalResult = 0;
    HWND m_hModalOwner = nullptr;
    bool m_bOwnerWasEnabled = false;
};

// Small rectangle helpers used by layout and paint.
namespace UIRect {
inline int Width(const RECT& rc) { return rc.right - rc.left; }
inline int Height(const RECT& rc) { return rc.bottom - rc.top; }
inline bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
}  // namespace UIRect
