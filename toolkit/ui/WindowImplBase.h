// WindowImplBase: a skinned top-level window. On WM_CREATE it builds the skin named by
// GetSkinFileName into its paint manager, registers itself as notifier and pre-message filter and
// calls InitWindow. It serves the frameless-window chores (caption drag area, sizing border, round
// corners, min/max sizes) and the default clicks of "closebtn", "minbtn", "maxbtn" and
// "restorebtn". Heap windows delete themselves in an OnFinalMessage override.
#pragma once

#include "ui/UIBase.h"
#include "ui/UIDlgBuilder.h"
#include "ui/UIManager.h"

// Carries no behaviour; the virtual destructor allows deletion through a pointer to this base.
class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
};

// One object plays every role the skin needs: window procedure target, receiver of control
// notifications, key filter and factory callback for the builder. A derived class must at least
// supply GetSkinFileName and GetWindowClassName.
class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    virtual ~WindowImplBase() = default;

    // Called last in OnCreate, after the skin has been loaded and the window sized; the place to
    // look up controls.
    virtual void InitWindow() {}
    virtual void OnFinalMessage(HWND hWnd) override;
    virtual void Notify(TNotifyUI& msg) override;
    virtual void OnClick(TNotifyUI& msg);

    // The manager is a member of the window, so the pointer must not outlive it.
    CPaintManagerUI* GetPaintManager() { return &m_PaintManager; }

protected:
    // Joined to the file name without a separator, so a folder has to end in one: "skin\" and
    // "main.xml" give "skin\main.xml".
    virtual CDuiString GetSkinFolder() { return CDuiString(); }
    virtual CDuiString GetSkinFileName() = 0;
    virtual LPCTSTR GetWindowClassName() const override = 0;
    // Receives VK_RETURN or VK_ESCAPE; return nonzero to swallow the key.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

public:
    virtual UINT GetClassStyle() const override;
    // The builder's callback for control classes; the default returns null, meaning it creates
    // none.
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) override;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // The handlers from here on share one contract: bHandled arrives as TRUE, and setting it to
    // FALSE discards the result and passes the message on.
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Hook for messages that no handler claimed; it runs ahead of the paint manager.
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Reads the style of the live window, so it is meaningful only once the window exists.
    virtual LONG GetStyle();

protected:
    CPaintManagerUI m_PaintManager;
};
