// The page window's accessibility object: children are the elements with an id, named by the
// id, so tools and tests in other processes find and press them.
#include <windows.h>
#include <oleacc.h>

#include "ComBase.h"
#include "PageView.h"
#include "WebBrowserStandin.h"

namespace {

class PageAccessible : public IAccessible {
public:
    explicit PageAccessible(std::shared_ptr<BrowserLink> link) : m_link(std::move(link)) { ++g_liveObjects; }
    virtual ~PageAccessible() { --g_liveObjects; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --m_refs;
        if (n == 0) delete this;  // COM ownership
        return n;
    }

    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** t) override {
        if (t) *t = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    STDMETHODIMP get_accParent(IDispatch** parent) override {
        if (parent) *parent = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        CWebBrowserStandin* b = m_link->browser;
        *count = b && b->View() ? static_cast<long>(b->View()->ElementsWithId().size()) : 0;
        return S_OK;
    }
    STDMETHODIMP get_accChild(VARIANT, IDispatch** child) override {
        if (child) *child = nullptr;
        return S_FALSE;  // the children are simple elements
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        CWebBrowserStandin* b = m_link->browser;
        if (IsSelf(child)) {
            std::shared_ptr<PageState> page = b ? b->Page() : nullptr;
            *name = AllocBstr(page ? page->doc.title : std::wstring());
            return S_OK;
        }
        std::shared_ptr<HtmlNode> node = Child(child);
        if (!node) return E_INVALIDARG;
        *name = AllocBstr(node->AttributeOr(L"id"));
        return S_OK;
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        CWebBrowserStandin* b = m_link->browser;
        if (IsSelf(child)) {
            std::shared_ptr<PageState> page = b ? b->Page() : nullptr;
            *value = AllocBstr(page ? page->url : std::wstring());
            return S_OK;
        }
        std::shared_ptr<HtmlNode> node = Child(child);
        if (!node || !b) return E_INVALIDARG;
        if (node->tag == L"input" || node->tag == L"textarea") *value = AllocBstr(b->ElementValue(*node));
        else *value = AllocBstr(NodeInnerText(*node));
        return S_OK;
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        std::shared_ptr<HtmlNode> node = Child(child);
        if (!node) return S_FALSE;
        *text = AllocBstr(NodeInnerText(*node));
        return S_OK;
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        role->vt = VT_I4;
        if (IsSelf(child)) {
            role->lVal = ROLE_SYSTEM_DOCUMENT;
            return S_OK;
        }
        std::shared_ptr<HtmlNode> node = Child(child);
        if (!node) return E_INVALIDARG;
        std::wstring type = node->AttributeOr(L"type");
        if (node->tag == L"a") role->lVal = ROLE_SYSTEM_LINK;
        else if (node->tag == L"button") role->lVal = ROLE_SYSTEM_PUSHBUTTON;
        else if (node->tag == L"textarea") role->lVal = ROLE_SYSTEM_TEXT;
        else if (node->tag == L"input") {
            if (type == L"submit" || type == L"button" || type == L"reset") role->lVal = ROLE_SYSTEM_PUSHBUTTON;
            else if (type == L"checkbox") role->lVal = ROLE_SYSTEM_CHECKBUTTON;
            else if (type == L"radio") role->lVal = ROLE_SYSTEM_RADIOBUTTON;
            else role->lVal = ROLE_SYSTEM_TEXT;
        } else {
            role->lVal = ROLE_SYSTEM_STATICTEXT;
        }
        return S_OK;
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        state->vt = VT_I4;
        state->lVal = 0;
        std::shared_ptr<HtmlNode> node = Child(child);
        CWebBrowserStandin* b = m_link->browser;
        if (node && b && b->View()) {
            HWND control = b->View()->ControlOf(node.get());
            if (control) {
                state->lVal |= STATE_SYSTEM_FOCUSABLE;
                if (GetFocus() == control) state->lVal |= STATE_SYSTEM_FOCUSED;
                if (!IsWindowEnabled(control)) state->lVal |= STATE_SYSTEM_UNAVAILABLE;
            } else {
                state->lVal |= STATE_SYSTEM_READONLY;
            }
            if (node->AttributeOr(L"type") == L"password") state->lVal |= STATE_SYSTEM_PROTECTED;
        }
        return S_OK;
    }
    STDMETHODIMP get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
        if (shortcut) *shortcut = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        CWebBrowserStandin* b = m_link->browser;
        if (!b || !b->View()) return S_FALSE;
        std::shared_ptr<HtmlNode> node = b->View()->NodeOf(GetFocus());
        auto all = b->View()->ElementsWithId();
        for (size_t i = 0; node && i < all.size(); ++i) {
            if (all[i] == node) {
                focus->vt = VT_I4;
                focus->lVal = static_cast<long>(i + 1);
                return S_OK;
            }
        }
        return S_FALSE;
    }
    STDMETHODIMP get_accSelection(VARIANT* selection) override {
        if (selection) VariantInit(selection);
        return S_FALSE;
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!action) return E_POINTER;
        *action = IsSelf(child) ? nullptr : SysAllocString(L"Click");
        return *action ? S_OK : S_FALSE;
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override {
        std::shared_ptr<HtmlNode> node = Child(child);
        CWebBrowserStandin* b = m_link->browser;
        if (!node || !b) return E_INVALIDARG;
        if (flags & SELFLAG_TAKEFOCUS) b->FocusElement(*node);
        return S_OK;
    }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        CWebBrowserStandin* b = m_link->browser;
        if (!b || !b->View() || !b->View()->Handle()) return S_FALSE;
        HWND target = b->View()->Handle();
        if (!IsSelf(child)) {
            std::shared_ptr<HtmlNode> node = Child(child);
            if (!node) return E_INVALIDARG;
            target = b->View()->ControlOf(node.get());
            if (!target) return S_FALSE;
        }
        RECT r;
        GetWindowRect(target, &r);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    STDMETHODIMP accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return S_FALSE;
    }
    STDMETHODIMP accHitTest(long, long, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    // Posted, as a user's click: the caller (maybe another process) is not held while the page
    // runs its handlers and the host hears of the navigation.
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        std::shared_ptr<HtmlNode> node = Child(child);
        CWebBrowserStandin* b = m_link->browser;
        if (!node || !b) return E_INVALIDARG;
        std::weak_ptr<HtmlNode> weak = node;
        std::shared_ptr<BrowserLink> link = m_link;
        b->Post([link, weak]() {
            std::shared_ptr<HtmlNode> n = weak.lock();
            if (link->browser && n) link->browser->ClickElement(n);
        });
        return S_OK;
    }
    STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
        std::shared_ptr<HtmlNode> node = Child(child);
        CWebBrowserStandin* b = m_link->browser;
        if (!node || !b) return E_INVALIDARG;
        if (node->tag != L"input" && node->tag != L"textarea") return E_NOTIMPL;
        b->SetElementValue(*node, value ? std::wstring(value, SysStringLen(value)) : std::wstring());
        return S_OK;
    }

private:
    static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    std::shared_ptr<HtmlNode> Child(const VARIANT& child) const {
        CWebBrowserStandin* b = m_link->browser;
        if (!b || !b->View() || child.vt != VT_I4 || child.lVal <= 0) return nullptr;
        auto all = b->View()->ElementsWithId();
        if (static_cast<size_t>(child.lVal) > all.size()) return nullptr;
        return all[static_cast<size_t>(child.lVal) - 1];
    }

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<BrowserLink> m_link;
};

}  // namespace

IUnknown* CreatePageAccessible(CWebBrowserStandin* browser) {
    return static_cast<IAccessible*>(new PageAccessible(browser->Link()));
}
