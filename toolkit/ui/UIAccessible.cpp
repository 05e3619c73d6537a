// The accessibility face of a toolkit window: one IAccessible for the window's client area whose
// children are the controls of its tree (child id = position in tree order + 1). Names are the
// controls' skin names, values their texts (a password edit's stays unread); the default action
// runs the control's activation on the window's thread (posted, so a remote caller never waits
// for a modal loop). Writing a value (an edit's text, a combo's row by its text) happens during
// the call, on the window's thread, with the notifications a person's input would send.
#include <oleacc.h>

#include <string>
#include <vector>

#include "ui/UIControl.h"
#include "ui/UIControls.h"
#include "ui/UIManager.h"

// COM object that clients may keep after the window's manager is gone, so it has its own reference
// count and m_pm can become null at any point between calls. Controls are not COM objects here: a
// client passes a child id with each call, and the id is looked up again in the current tree. An
// id is thus only as lasting as the tree order; adding or removing a control earlier in the order
// shifts the ids after it.
struct CPaintManagerUI::AccessibleHolder : public IAccessible {
    explicit AccessibleHolder(CPaintManagerUI* pm) : m_pm(pm) {}
    virtual ~AccessibleHolder() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // The three interfaces form one inheritance chain, so the same pointer answers for each of
        // them.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because m_ref no longer exists after the delete.
        LONG r = InterlockedDecrement(&m_ref);
        if (r == 0) delete this;
        return static_cast<ULONG>(r);
    }

    // IDispatch: not scriptable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* p) override { if (p) *p = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** ppdispParent) override {
        if (!ppdispParent) return E_POINTER;
        *ppdispParent = nullptr;
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        // The parent of a client-area object is the system's own object for the whole window,
        // asked for with OBJID_WINDOW.
        return ::AccessibleObjectFromWindow(m_pm->GetPaintWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                            reinterpret_cast<void**>(ppdispParent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* pcountChildren) override {
        if (!pcountChildren) return E_POINTER;
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        // The count comes from the same list that Child indexes, so valid ids run from 1 to this
        // number.
        std::vector<CControlUI*> all;
        m_pm->CollectControls(all);
        *pcountChildren = static_cast<long>(all.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** ppdispChild) override {
        if (!ppdispChild) return E_POINTER;
        *ppdispChild = nullptr;
        return S_FALSE;  // children are simple elements of this object
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT varChild, BSTR* pszName) override {
        if (!pszName) return E_POINTER;
        *pszName = nullptr;
        // The window itself is named by its title, of which at most 511 characters fit beside the
        // terminator.
        if (IsSelf(varChild)) {
            if (!m_pm) return CO_E_OBJNOTCONNECTED;
            wchar_t title[512] = {};
            ::GetWindowTextW(m_pm->GetPaintWindow(), title, 512);
            *pszName = ::SysAllocString(title);
            return S_OK;
        }
        // Child also gives null when the manager is gone, so this path needs no m_pm check of its
        // own; a disconnected object then answers E_INVALIDARG for its children.
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        if (c->GetName().IsEmpty()) return S_FALSE;
        *pszName = ::SysAllocString(c->GetName());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT varChild, BSTR* pszValue) override {
        if (!pszValue) return E_POINTER;
        *pszValue = nullptr;
        if (IsSelf(varChild)) return S_FALSE;
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        CDuiString value;
        HRESULT hr = c->GetAccessibleValue(value);
        // Anything but S_OK is handed to the client as it is, with the value left null, so a
        // control can decline to show its value.
        if (hr != S_OK) return hr;
        *pszValue = ::SysAllocString(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT varChild, BSTR* pszDescription) override {
        if (!pszDescription) return E_POINTER;
        *pszDescription = nullptr;
        // The window itself and an id that matches no control both become null here and get the
        // same S_FALSE as a control without a tool tip.
        CControlUI* c = IsSelf(varChild) ? nullptr : Child(varChild);
        if (!c || c->GetToolTip().IsEmpty()) return S_FALSE;
        *pszDescription = ::SysAllocString(c->GetToolTip());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT varChild, VARIANT* pvarRole) override {
        if (!pvarRole) return E_POINTER;
        ::VariantInit(pvarRole);
        pvarRole->vt = VT_I4;
        if (IsSelf(varChild)) {
            pvarRole->lVal = ROLE_SYSTEM_CLIENT;
            return m_pm ? S_OK : CO_E_OBJNOTCONNECTED;
        }
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        pvarRole->lVal = c->GetAccessibleRole();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT varChild, VARIANT* pvarState) override {
        if (!pvarState) return E_POINTER;
        ::VariantInit(pvarState);
        pvarState->vt = VT_I4;
        pvarState->lVal = 0;
        if (IsSelf(varChild)) return m_pm ? S_OK : CO_E_OBJNOTCONNECTED;
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        // The bits add up independently; a visible, enabled control that is no tab stop and has no
        // focus, selection or button state reports 0.
        long state = 0;
        if (!c->IsVisible()) state |= STATE_SYSTEM_INVISIBLE;
        if (!c->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
        if (c->GetControlFlags() & UIFLAG_TABSTOP) state |= STATE_SYSTEM_FOCUSABLE;
        if (c->IsFocused()) state |= STATE_SYSTEM_FOCUSED;
        // GetInterface is asked by name and its result tested for null before use. The two lookups
        // are separate, so a control that answers to both names can be reported checked and
        // pressed at once.
        COptionUI* option = static_cast<COptionUI*>(c->GetInterface(L"Option"));
        if (option && option->IsSelected()) state |= STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED;
        CButtonUI* button = static_cast<CButtonUI*>(c->GetInterface(L"Button"));
        if (button && (button->GetButtonState() & UISTATE_PUSHED)) state |= STATE_SYSTEM_PRESSED;
        if (button && (button->GetButtonState() & UISTATE_HOT)) state |= STATE_SYSTEM_HOTTRACKED;
        pvarState->lVal = state;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* pszHelp) override {
        if (pszHelp) *pszHelp = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* pszHelpFile, VARIANT, long* pidTopic) override {
        if (pszHelpFile) *pszHelpFile = nullptr;
        if (pidTopic) *pidTopic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* pszKeyboardShortcut) override {
        if (pszKeyboardShortcut) *pszKeyboardShortcut = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pvarChild) override {
        if (!pvarChild) return E_POINTER;
        ::VariantInit(pvarChild);
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        // IdOf gives 0 when no listed control has the focus; the variant then stays VT_EMPTY,
        // which tells the client that nothing here is focused.
        long id = IdOf(m_pm->GetFocus());
        if (id > 0) {
            pvarChild->vt = VT_I4;
            pvarChild->lVal = id;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pvarChildren) override {
        // VT_EMPTY with S_OK reports that nothing is selected; selected options show up through
        // get_accState instead.
        if (pvarChildren) ::VariantInit(pvarChildren);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override {
        if (!pszDefaultAction) return E_POINTER;
        *pszDefaultAction = nullptr;
        if (IsSelf(varChild)) return S_FALSE;
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        *pszDefaultAction = ::SysAllocString(c->GetAccessibleAction());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                          VARIANT varChild) override {
        if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight) return E_POINTER;
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        // Both branches fill rc in client coordinates, and the mapping below treats it as two
        // points to reach the screen. With the client origin at (300, 200), a control at (10,
        // 20)-(110, 50) gives left 310, top 220, width 100 and height 30.
        RECT rc;
        if (IsSelf(varChild)) {
            ::GetClientRect(m_pm->GetPaintWindow(), &rc);
        } else {
            CControlUI* c = Child(varChild);
            if (!c) return E_INVALIDARG;
            rc = c->GetPos();
        }
        ::MapWindowPoints(m_pm->GetPaintWindow(), HWND_DESKTOP, reinterpret_cast<LPPOINT>(&rc), 2);
        *pxLeft = rc.left;
        *pyTop = rc.top;
        *pcxWidth = rc.right - rc.left;
        *pcyHeight = rc.bottom - rc.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* pvarEndUpAt) override {
        if (pvarEndUpAt) ::VariantInit(pvarEndUpAt);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override {
        if (!pvarChild) return E_POINTER;
        ::VariantInit(pvarChild);
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        POINT pt = {xLeft, yTop};
        ::ScreenToClient(m_pm->GetPaintWindow(), &pt);
        // The point must be in client coordinates before the lookup. A point over no listed
        // control is reported as the window itself.
        long id = IdOf(m_pm->FindControl(pt));
        pvarChild->vt = VT_I4;
        pvarChild->lVal = id > 0 ? id : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT varChild) override {
        if (IsSelf(varChild)) return DISP_E_MEMBERNOTFOUND;
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        // Hidden or disabled controls are refused, since a person could not click them either. For
        // the others, S_OK means that the click was queued, not that it has run.
        if (!c->IsVisible() || !c->IsEnabled()) return E_FAIL;
        ::PostMessageW(m_pm->GetPaintWindow(), UIMSG_ACCESSIBLE_CLICK, 0, reinterpret_cast<LPARAM>(c));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT varChild, BSTR szValue) override {
        if (!m_pm) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(varChild)) return DISP_E_MEMBERNOTFOUND;
        CControlUI* c = Child(varChild);
        if (!c) return E_INVALIDARG;
        // Controls live on their window's thread; an apartment that delivers the call elsewhere
        // gets a refusal rather than a change made behind the window's back.
        if (::GetWindowThreadProcessId(m_pm->GetPaintWindow(), nullptr) != ::GetCurrentThreadId())
            return RPC_E_WRONG_THREAD;
        // By COM convention a null BSTR equals an empty one, so it is passed on as empty text and
        // not refused. The BSTR's own length bounds the copy.
        std::wstring value(szValue ? szValue : L"", szValue ? ::SysStringLen(szValue) : 0);
        return c->SetAccessibleValue(value.c_str());
    }

    // A variant of another type is not the window; it falls through to Child, which turns it down
    // as well.
    bool IsSelf(const VARIANT& v) const { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }

    // Turns a client's child id into a control, or null for a disconnected object, a wrong variant
    // type or an id out of range. Ids start at 1 because 0 is CHILDID_SELF: with three controls,
    // id 3 picks index 2 and id 4 gives null. The list is collected anew on each call, so the
    // pointer is meant for use within that call and should not be stored.
    CControlUI* Child(const VARIANT& v) const {
        if (!m_pm || v.vt != VT_I4 || v.lVal <= 0) return nullptr;
        std::vector<CControlUI*> all;
        m_pm->CollectControls(all);
        size_t i = static_cast<size_t>(v.lVal - 1);
        return i < all.size() ? all[i] : nullptr;
    }

    // The reverse of Child, by a linear search through the same list, so both must keep using the
    // same order. It gives 0 for null, for a disconnected object and for a control outside the
    // list; callers test for id > 0.
    long IdOf(CControlUI* c) const {
        if (!c || !m_pm) return 0;
        std::vector<CControlUI*> all;
        m_pm->CollectControls(all);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == c) return static_cast<long>(i + 1);
        return 0;
    }

    // Not owned. Null once AccessibleDisconnect has run, so each method must check it, directly or
    // through Child, before use.
    CPaintManagerUI* m_pm;
    // The first reference belongs to the manager that created the object and is given up in
    // AccessibleDisconnect.
    LONG m_ref = 1;
};

// Cuts the object off from its manager and gives up the manager's reference. The argument must be
// the AccessibleHolder pointer itself, since a cast from void* adjusts nothing. The object may
// live on while clients hold references, and is deleted by the last Release.
void AccessibleDisconnect(void* holder) {
    if (!holder) return;
    auto* acc = static_cast<CPaintManagerUI::AccessibleHolder*>(holder);
    // Cleared first, so that any call arriving from here on finds no manager. Remote connections
    // are cut next, and Release comes last because it may delete acc.
    acc->m_pm = nullptr;
    ::CoDisconnectObject(static_cast<IAccessible*>(acc), 0);
    acc->Release();
}

// Answers WM_GETOBJECT for the client area; 0 leaves other object ids unanswered. OBJID_CLIENT is
// negative, and its upper half in a 64-bit lParam may or may not be sign-extended, so both sides
// are compared as 32-bit values.
LRESULT CPaintManagerUI::HandleGetObject(WPARAM wParam, LPARAM lParam) {
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !m_hWndPaint) return 0;
    // Created on the first request and reused afterwards. LresultFromObject takes its own
    // references for the client, so the manager's stays in place.
    if (!m_pAccessible) m_pAccessible = new AccessibleHolder(this);
    return ::LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(m_pAccessible));
}
