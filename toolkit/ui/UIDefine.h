// Shared definitions of the window toolkit: event and notification records, the interfaces
// windows implement to hear from the toolkit, control flags and the resource kinds. No code.
#pragma once

#include <windows.h>

#include "core/UIString.h"

class CControlUI;
class CPaintManagerUI;

// Posted by CMenuWnd to the window whose paint manager opened the menu (wParam: MenuCmd*,
// lParam: the clicked menu element). The receiver takes the record with CMenuWnd::TakeMenuCommand.
#define WM_SKINMENU_COMMAND (WM_USER + 121)
// Notices of a native child window (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*) are sent back to the child
// at this base plus the message when the child carries the window property "DuiReflect".
#define UIMSG_REFLECT_BASE (WM_USER + 0x1c00)
// Internal: posted to a toolkit window to run a control's default action asked for from outside
// (accessibility); lParam is the control, checked to be in the tree before use.
#define UIMSG_ACCESSIBLE_CLICK (WM_APP + 0x3F01)
// Default callback message of CTrayIcon.
#define UIMSG_TRAYICON (WM_USER + 1)

// Where skin files come from (CPaintManagerUI::SetResourceType).
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,     // files under the resource path
    UILIB_ZIP,          // a zip file under the resource path
    UILIB_RESOURCE,     // (not used by this toolkit's skins; treated as UILIB_FILE)
    UILIB_ZIPRESOURCE,  // a zip archive held in memory (taken from a program resource)
};

enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT_NOTIFY,
    UIEVENT_COMMAND,
    UIEVENT__LAST,
};

// Control flags (GetControlFlags).
#define UIFLAG_TABSTOP 0x00000001
#define UIFLAG_SETCURSOR 0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// FindControl flags.
#define UIFIND_ALL 0x00000000
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_TOP_FIRST 0x00000008
#define UIFIND_ME_FIRST 0x80000000

// Button / option state bits.
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_READONLY 0x00000020
#define UISTATE_CAPTURED 0x00000040

// Menu alignment (CMenuWnd::Init): which corner of the menu sits at the point.
enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    wchar_t chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Hears the notifications of a paint manager ("click", "selectchanged", ...).
class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees a window's messages before the toolkit does. Added as a pre-message filter it also sees
// the key and mouse messages of the window's native child windows (edits, browsers) first.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
    // The pre-message filter's call: the message as the thread's loop took it, msg.hwnd naming the
    // window it is for (the filter's own window or one of its native children). A filter that
    // must leave a child's keys to the child overrides this; the default hands every message to
    // MessageHandler. Message filters (AddMessageFilter) get MessageHandler only.
    virtual LRESULT PreMessageHandler(const MSG& msg, bool& bHandled) {
        return MessageHandler(msg.message, msg.wParam, msg.lParam, bHandled);
    }
};

// Gets a chance at every message the thread's loop takes for a window of its paint manager (S_OK
// means "translated: do not dispatch"; any other result lets the message through).
class ITranslateAccelerator {
public:
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

// Asked by the builder for a control text by id; the default knows no texts.
class IQueryControlText {
public:
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) { return nullptr; }
    virtual ~IQueryControlText() = default;
};

// The heap record posted with WM_SKINMENU_COMMAND. The toolkit keeps every record it posted in a
// table until the receiver takes it (CMenuWnd::TakeMenuCommand); freeing a record, however it is
// done, also takes it out of that table, so a freed address is never handed out again.
struct MenuCmd {
    wchar_t szName[256];
    wchar_t szUserData[1024];
    wchar_t szText[1024];
    BOOL bChecked;
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;
};
