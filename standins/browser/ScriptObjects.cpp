/*
 * Presents an HTML page to the JScript engine as script objects and runs the page's script code.
 * CScriptEngine::Start builds a document, a window and a script site, then hands the window to the
 * engine as its global object; scripts reach elements from there through the document. The objects
 * share one BrowserLink and hold the PageState weakly. Reads work on whatever page data is still
 * alive, while actions on the browser go through Live(), which yields null once another page is
 * shown. Start must succeed before Run does anything, and Close cuts the links between engine,
 * site and objects.
 */
#include "ScriptObjects.h"

#include <map>

#include "PageText.h"
#include "PageView.h"

namespace {

// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
const CLSID kClsidJScript = {0xf414c260, 0x6ac0, 0x11cf, {0xb6, 0xd1, 0x00, 0xaa, 0x00, 0xbb, 0xbb, 0x58}};
// mingw-w64's import library lacks this IID.
const IID kIidActiveScriptParse32 = {0xbb1a2ae2, 0xa4f9, 0x11cf, {0x8f, 0x20, 0x00, 0x80, 0x5f, 0x2c, 0xd0, 0x64}};

// Objects of one document: they act only while that document is the browser's current one.
class PageObject : public NameDispatch {
public:
    PageObject(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page)
        : m_link(std::move(link)), m_page(std::move(page)) {}

protected:
    // The browser when this object's document is shown, else null.
    CWebBrowserStandin* Live(std::shared_ptr<PageState>* pageOut = nullptr) const {
        // The pointer is read from the shared link at each call instead of being kept, because it
        // can be null.
        CWebBrowserStandin* b = m_link->browser;
        std::shared_ptr<PageState> page = m_page.lock();
        // Three cases give null: the browser is gone, the page state was freed, or another page is
        // current. The last one matters when something still keeps the old PageState alive: lock()
        // then succeeds, yet the script must not act on the new page.
        if (!b || !page || b->Page() != page) return nullptr;
        if (pageOut) *pageOut = page;
        return b;
    }
    std::shared_ptr<BrowserLink> m_link;
    // Weak, so that an object a script holds on to does not keep a replaced page alive. A strong
    // pointer could also close a cycle, since the page owns click handlers and these can reach
    // script objects.
    std::weak_ptr<PageState> m_page;
};

// Ids start at 1 because 0 is DISPID_VALUE, the default member, which CallMember handles as a case
// of its own.
enum : DISPID {
    kHref = 1, kToString, kAssign, kReplace, kReload, kSearch, kPathname, kHost, kHostname, kProtocol, kPort, kHash,
};

// The location of one page. Its default value is the address, so using the object as text and
// assigning to it behave like href.
class LocationObject : public PageObject {
public:
    using PageObject::PageObject;

protected:
    const DispMember* Members(size_t& count) const override {
        static const DispMember kMembers[] = {
            {L"href", kHref},         {L"toString", kToString}, {L"assign", kAssign},     {L"replace", kReplace},
            {L"reload", kReload},     {L"search", kSearch},     {L"pathname", kPathname}, {L"host", kHost},
            {L"hostname", kHostname}, {L"protocol", kProtocol}, {L"port", kPort},         {L"hash", kHash},
        };
        count = std::size(kMembers);
        return kMembers;
    }

    HRESULT CallMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {
        // The page is locked separately from Live(), so the address stays readable for a page that
        // is no longer shown but still exists. Once the page state is freed the address is empty
        // text.
        std::shared_ptr<PageState> page = m_page.lock();
        std::wstring url = page ? page->url : std::wstring();
        CWebBrowserStandin* b = Live();
        const VARIANT* arg0 = DispArg(params, 0);
        UrlPieces pieces = SplitUrl(url);
        switch (id) {
        case DISPID_VALUE:
        case kToString:
            // Only the default value takes an assignment here; toString shares the case but just
            // reads.
            if (IsPut(flags) && id == DISPID_VALUE) return Assign(b, arg0, url);
            SetVariantText(result, url);
            return S_OK;
        case kHref:
            if (IsPut(flags)) return Assign(b, arg0, url);
            SetVariantText(result, url);
            return S_OK;
        case kAssign:
        // Both names take the same path, so the browser is asked for the same navigation in either
        // case.
        case kReplace: return Assign(b, arg0, url);
        case kReload:
            if (b) b->ReloadLater();
            return S_OK;
        // A bare "?" counts as no query and reads as empty text, while "?a=1" is returned whole,
        // question mark included. The hash case treats a bare "#" the same way.
        case kSearch: SetVariantText(result, pieces.search == L"?" ? L"" : pieces.search); return S_OK;
        case kPathname: SetVariantText(result, pieces.pathname); return S_OK;
        case kHost: SetVariantText(result, pieces.host); return S_OK;
        case kHostname: SetVariantText(result, pieces.hostname); return S_OK;
        case kProtocol: SetVariantText(result, pieces.protocol); return S_OK;
        case kPort: SetVariantText(result, pieces.port); return S_OK;
        case kHash: SetVariantText(result, pieces.hash == L"#" ? L"" : pieces.hash); return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Argument checks come before the browser check, so a missing or non-text argument fails even
    // for a page no longer shown. With a good argument and no browser the call succeeds and
    // nothing is navigated. Relative targets are resolved against the page's own address.
    static HRESULT Assign(CWebBrowserStandin* b, const VARIANT* arg, const std::wstring& base) {
        if (!arg) return DISP_E_BADPARAMCOUNT;
        std::wstring target;
        if (!VariantText(*arg, target)) return DISP_E_TYPEMISMATCH;
        if (b) b->NavigateLater(ResolveUrl(base, target));
        return S_OK;
    }
};

enum : DISPID {
    kId = 1, kTagName, kValue, kInnerText, kInnerHtml, kTextContent, kElemHref, kChecked, kDisabled, kClick,
    kFocus, kOnclick, kGetAttribute, kSetAttribute, kName, kType, kSubmit, kTitleAttr, kClassName,
};

// Script view of one node. CScriptEngine::ElementObject makes a new one at each call, so two
// lookups of the same element give two objects. State therefore has to live in the node, the
// browser or the page's clickHandlers, not in this class.
class ElementObject : public PageObject {
public:
    ElementObject(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page, std::shared_ptr<HtmlNode> node)
        : PageObject(std::move(link), std::move(page)), m_node(std::move(node)) {}

protected:
    const DispMember* Members(size_t& count) const override {
        // Several names may share an id: nodeName and tagName both lead to kTagName.
        static const DispMember kMembers[] = {
            {L"id", kId},
            {L"tagName", kTagName},
            {L"nodeName", kTagName},
            {L"value", kValue},
            {L"innerText", kInnerText},
            {L"innerHTML", kInnerHtml},
            {L"textContent", kTextContent},
            {L"href", kElemHref},
            {L"checked", kChecked},
            {L"disabled", kDisabled},
            {L"click", kClick},
            {L"focus", kFocus},
            {L"onclick", kOnclick},
            {L"getAttribute", kGetAttribute},
            {L"setAttribute", kSetAttribute},
            {L"name", kName},
            {L"type", kType},
            {L"submit", kSubmit},
            {L"title", kTitleAttr},
            {L"className", kClassName},
        };
        count = std::size(kMembers);
        return kMembers;
    }

    HRESULT CallMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {
        std::shared_ptr<PageState> page;
        CWebBrowserStandin* b = Live(&page);
        HtmlNode& node = *m_node;
        const VARIANT* arg0 = DispArg(params, 0);
        std::wstring text;
        bool put = IsPut(flags);
        // Checked once for all members, so the put branches below can dereference arg0 without a
        // test of their own. Method calls are not puts and check their arguments themselves.
        if (put && !arg0) return DISP_E_BADPARAMCOUNT;
        // Serves the members that are plain mirrors of an attribute; className maps to "class". A
        // put changes the node even when the page is not shown, and only the notice to the browser
        // is skipped.
        auto attributeMember = [&](const wchar_t* name) {
            if (put) {
                node.SetAttribute(name, VariantTextOr(*arg0));
                if (b) b->OnDomChanged();
            } else {
                SetVariantText(result, node.AttributeOr(name));
            }
            return S_OK;
        };
        switch (id) {
        case kId: return attributeMember(L"id");
        case kName: return attributeMember(L"name");
        case kTitleAttr: return attributeMember(L"title");
        case kClassName: return attributeMember(L"class");
        case kType:
            // An input without a type attribute reports "text"; other elements report just what
            // the attribute holds.
            SetVariantText(result, node.tag == L"input" ? node.AttributeOr(L"type", L"text") : node.AttributeOr(L"type"));
            return S_OK;
        case kTagName: {
            std::wstring upper = node.tag;
            // Works on a copy, so the node keeps its own spelling: a tag stored as "input" reads
            // as "INPUT".
            for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
            SetVariantText(result, upper);
            return S_OK;
        }
        case kValue:
            // While the page is shown the value goes through the browser, because a field's text
            // is held by a real edit control. Without a browser the value attribute stands in for
            // both reading and writing.
            if (put) {
                std::wstring v = VariantTextOr(*arg0);
                if (b) b->SetElementValue(node, v);
                else node.SetAttribute(L"value", v);
            } else {
                SetVariantText(result, b ? b->ElementValue(node) : node.AttributeOr(L"value"));
            }
            return S_OK;
        case kChecked:
            // Unlike value, a put has no fallback: without a browser it is dropped. A read then
            // reports whether the checked attribute exists, whatever its text.
            if (put) {
                if (b) b->SetElementChecked(node, VariantTruthy(*arg0));
            } else {
                SetVariantBool(result, b ? b->ElementChecked(node) : node.Attribute(L"checked") != nullptr);
            }
            return S_OK;
        case kDisabled:
            if (put) {
                // The read below tests only whether the attribute exists, so false has to remove
                // it. Storing the text "false" would leave the element disabled.
                if (VariantTruthy(*arg0)) node.SetAttribute(L"disabled", L"disabled");
                else node.RemoveAttribute(L"disabled");
                if (b) b->OnDomChanged();
            } else {
                SetVariantBool(result, node.Attribute(L"disabled") != nullptr);
            }
            return S_OK;
        case kInnerText:
        case kTextContent:
            if (put) {
                // The old children give way to a single text node, and the string is not parsed:
                // assigning "<b>x</b>" stores those eight characters as text. Use innerHTML to
                // create elements.
                node.RemoveChildren();
                auto t = std::make_shared<HtmlNode>();
                t->kind = HtmlNode::Kind::Text;
                t->text = VariantTextOr(*arg0);
                node.AppendChild(t);
                if (b) b->OnDomChanged();
            } else {
                SetVariantText(result, NodeInnerText(node));
            }
            return S_OK;
        case kInnerHtml:
            if (put) {
                node.RemoveChildren();
                // Each top-level node of the parsed fragment becomes a child, so one assignment
                // can add several nodes, or none for a fragment that yields no nodes.
                for (auto& child : ParseHtmlFragment(VariantTextOr(*arg0))) node.AppendChild(child);
                if (b) b->OnDomChanged();
            } else {
                SetVariantText(result, NodeInnerHtml(node));
            }
            return S_OK;
        case kElemHref: {
            // A missing or empty href stays empty instead of turning into the page's address.
            // Otherwise the resolved address is returned, whereas getAttribute("href") gives the
            // attribute text as written. If the page is not the current one, the raw text is
            // returned here too.
            std::wstring href = node.AttributeOr(L"href");
            SetVariantText(result, page && !href.empty() ? ResolveUrl(page->url, href) : href);
            return S_OK;
        }
        case kClick:
            if (b) b->ClickElement(m_node);
            return S_OK;
        case kFocus:
            if (b) b->FocusElement(node);
            return S_OK;
        case kSubmit:
            // Ignored on anything but a form, though the call still reports success.
            if (b && node.tag == L"form") b->SubmitForm(node, nullptr);
            return S_OK;
        case kOnclick:
            // Handlers are stored in the page, not in this object, so that they outlast it and a
            // later lookup of the same element finds them. Without a shown page a read gives null
            // and a put is ignored.
            if (!page) {
                if (result && !put) result->vt = VT_NULL;
                return S_OK;
            }
            if (put) {
                // The map is keyed by the raw node pointer, and the entry also holds the shared
                // node. This keeps the node alive as long as its handler, so the key cannot come
                // to mean a different node at a reused address. Anything other than an object,
                // such as null or a string, removes the handler.
                if (arg0->vt == VT_DISPATCH && arg0->pdispVal)
                    page->clickHandlers[m_node.get()] = {m_node, ComPtr<IDispatch>(arg0->pdispVal)};
                else
                    page->clickHandlers.erase(m_node.get());
            } else {
                auto it = page->clickHandlers.find(m_node.get());
                SetVariantDispatch(result, it == page->clickHandlers.end() ? nullptr : it->second.second.Get());
            }
            return S_OK;
        case kGetAttribute: {
            if (!arg0 || !VariantText(*arg0, text)) return DISP_E_BADPARAMCOUNT;
            // Folded to the lower-case spelling the other members use, so getAttribute("ID") reads
            // what the id member writes.
            for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
            const std::wstring* v = node.Attribute(text);
            // A missing attribute gives null, one that exists but is empty gives empty text;
            // scripts can tell the two apart.
            if (v) SetVariantText(result, *v);
            else if (result) result->vt = VT_NULL;
            return S_OK;
        }
        case kSetAttribute: {
            const VARIANT* arg1 = DispArg(params, 1);
            if (!arg0 || !arg1 || !VariantText(*arg0, text)) return DISP_E_BADPARAMCOUNT;
            for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
            // This writes the attribute itself, even for "value", where a put of the value member
            // would go through the browser.
            node.SetAttribute(text, VariantTextOr(*arg1));
            if (b) b->OnDomChanged();
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Must not be null: CallMember dereferences it unchecked, and CScriptEngine::ElementObject
    // creates a wrapper only for a non-null node.
    std::shared_ptr<HtmlNode> m_node;
};

enum : DISPID { kGetElementById = 1, kDocTitle, kDocUrl, kDocLocation, kBody, kDocCookie, kGetByName };

// The document of one page. It needs the engine to create element objects, so after Detach element
// lookups give null, while title and URL remain readable as long as the page state lives.
class DocumentObject : public PageObject {
public:
    DocumentObject(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page, CScriptEngine* engine)
        : PageObject(std::move(link), std::move(page)), m_engine(engine) {}
    // Called by CScriptEngine::Close. A script or another holder may still have a reference to
    // this object after the engine is destroyed, and m_engine would then dangle.
    void Detach() { m_engine = nullptr; }
    // Created on first use and then reused, so window.location and document.location return the
    // same object. The returned pointer is borrowed; m_location keeps the reference.
    IDispatch* Location() {
        if (!m_location) m_location.Attach(new LocationObject(m_link, m_page));
        return m_location.Get();
    }

protected:
    const DispMember* Members(size_t& count) const override {
        static const DispMember kMembers[] = {
            {L"getElementById", kGetElementById}, {L"title", kDocTitle}, {L"URL", kDocUrl},
            {L"location", kDocLocation},           {L"body", kBody},     {L"cookie", kDocCookie},
        };
        count = std::size(kMembers);
        return kMembers;
    }

    HRESULT CallMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {
        std::shared_ptr<PageState> page = m_page.lock();
        CWebBrowserStandin* b = Live();
        const VARIANT* arg0 = DispArg(params, 0);
        switch (id) {
        case kGetElementById: {
            std::wstring wanted;
            if (!arg0 || !VariantText(*arg0, wanted)) return DISP_E_BADPARAMCOUNT;
            // The search needs only a living page, not a shown one.
            HtmlNode* found = page ? FindElementById(*page->doc.root, wanted) : nullptr;
            // No match and a closed engine look the same to the script: both give null and a
            // successful call.
            if (!found || !m_engine) {
                if (result) result->vt = VT_NULL;
                return S_OK;
            }
            SetVariantDispatch(result, m_engine->ElementObject(SharedOf(*found)).Get());
            return S_OK;
        }
        case kDocTitle:
            // The title is changed on any page still alive, but the browser is told only when that
            // page is the current one. A put without a value leaves the title as it was.
            if (IsPut(flags)) {
                if (page && arg0) page->doc.title = VariantTextOr(*arg0);
                if (b) b->OnDomChanged();
            } else {
                SetVariantText(result, page ? page->doc.title : std::wstring());
            }
            return S_OK;
        case kDocUrl: SetVariantText(result, page ? page->url : std::wstring()); return S_OK;
        case kDocLocation:
            if (IsPut(flags)) {
                if (!arg0) return DISP_E_BADPARAMCOUNT;
                if (b && page) b->NavigateLater(ResolveUrl(page->url, VariantTextOr(*arg0)));
                return S_OK;
            }
            SetVariantDispatch(result, Location());
            return S_OK;
        case kBody: {
            HtmlNode* body = nullptr;
            if (page) {
                ForEachNode(*page->doc.root, [&](HtmlNode& n) {
                    // The walk does not stop at a match, so the test on body keeps the first one
                    // found and ignores later ones.
                    if (!body && n.IsElement(L"body")) body = &n;
                });
            }
            if (!body || !m_engine) {
                if (result) result->vt = VT_NULL;
                return S_OK;
            }
            SetVariantDispatch(result, m_engine->ElementObject(SharedOf(*body)).Get());
            return S_OK;
        }
        case kDocCookie:
            // No cookies are kept: a read gives empty text, and a write is accepted and dropped.
            if (!IsPut(flags)) SetVariantText(result, L"");
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // The tree searches return plain references, but element objects need shared ownership. The
    // owning pointer is found among the parent's children, so a node without a parent, such as the
    // root, gives an empty pointer.
    static std::shared_ptr<HtmlNode> SharedOf(HtmlNode& node) {
        if (node.parent) {
            for (auto& c : node.parent->children) {
                if (c.get() == &node) return c;
            }
        }
        return std::shared_ptr<HtmlNode>();
    }

    // Not owned. The engine owns this document, so a counted reference back would be a cycle.
    CScriptEngine* m_engine;
    ComPtr<IDispatch> m_location;
};

enum : DISPID {
    kWindow = 1, kSelf, kTop, kParent, kDocument, kLocation, kOpen, kExternal, kSetTimeout, kClearTimeout,
    kSetInterval, kClearInterval, kAlert, kNavigate, kStatus, kFocusWindow,
};

// The global object of the page's scripts. Because its members are global, a script can write
// alert(...) or document without naming the window.
class WindowObject : public PageObject {
public:
    WindowObject(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page, DocumentObject* document)
        : PageObject(std::move(link), std::move(page)), m_document(document) {
        // m_document is a raw pointer of the concrete type, since Location() is not part of
        // IDispatch. The reference is therefore counted by hand, and the destructor gives it back.
        m_document->AddRef();
    }
    ~WindowObject() override { m_document->Release(); }

protected:
    const DispMember* Members(size_t& count) const override {
        static const DispMember kMembers[] = {
            {L"window", kWindow},           {L"self", kSelf},
            {L"top", kTop},                 {L"parent", kParent},
            {L"document", kDocument},       {L"location", kLocation},
            {L"open", kOpen},               {L"external", kExternal},
            {L"setTimeout", kSetTimeout},   {L"clearTimeout", kClearTimeout},
            {L"setInterval", kSetInterval}, {L"clearInterval", kClearInterval},
            {L"alert", kAlert},             {L"navigate", kNavigate},
            {L"status", kStatus},           {L"focus", kFocusWindow},
        };
        count = std::size(kMembers);
        return kMembers;
    }

    HRESULT CallMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {
        std::shared_ptr<PageState> page = m_page.lock();
        CWebBrowserStandin* b = Live();
        const VARIANT* arg0 = DispArg(params, 0);
        std::wstring base = page ? page->url : std::wstring();
        switch (id) {
        case kWindow:
        case kSelf:
        case kTop:
        // There are no frames: parent and top are the window itself, so a script climbing to the
        // top is there at once.
        case kParent: SetVariantDispatch(result, this); return S_OK;
        case kDocument: SetVariantDispatch(result, m_document); return S_OK;
        case kLocation:
            if (IsPut(flags)) {
                if (!arg0) return DISP_E_BADPARAMCOUNT;
                if (b) b->NavigateLater(ResolveUrl(base, VariantTextOr(*arg0)));
                return S_OK;
            }
            SetVariantDispatch(result, m_document->Location());
            return S_OK;
        case kNavigate:
            if (!arg0) return DISP_E_BADPARAMCOUNT;
            if (b) b->NavigateLater(ResolveUrl(base, VariantTextOr(*arg0)));
            return S_OK;
        case kOpen: {
            std::wstring url = arg0 ? VariantTextOr(*arg0) : std::wstring();
            // A missing or empty address opens about:blank instead of being resolved against the
            // page. The script gets null back and so has no handle on the new window.
            if (b) b->OpenWindowLater(url.empty() ? std::wstring(L"about:blank") : ResolveUrl(base, url));
            if (result) result->vt = VT_NULL;
            return S_OK;
        }
        case kExternal: {
            ComPtr<IDispatch> external = b ? b->External() : nullptr;
            SetVariantDispatch(result, external.Get());
            return S_OK;
        }
        case kSetTimeout:
        case kSetInterval: {
            if (!arg0) return DISP_E_BADPARAMCOUNT;
            const VARIANT* arg1 = DispArg(params, 1);
            long ms = arg1 ? VariantLongOr(*arg1, 0) : 0;
            // Clamped before the cast to UINT, where -1 would turn into 4294967295 milliseconds. A
            // missing delay counts as 0.
            if (ms < 0) ms = 0;
            long timer = 0;
            if (b) {
                // A function object is passed on as it is; anything else is turned into text and
                // passed as code. So setTimeout("f()", 50) starts a timer with no function, the
                // code "f()", 50 ms and no repeat. If the page is not shown nothing starts and the
                // script receives 0.
                if (arg0->vt == VT_DISPATCH && arg0->pdispVal)
                    timer = b->StartTimer(arg0->pdispVal, std::wstring(), static_cast<UINT>(ms), id == kSetInterval);
                else
                    timer = b->StartTimer(nullptr, VariantTextOr(*arg0), static_cast<UINT>(ms), id == kSetInterval);
            }
            SetVariantLong(result, timer);
            return S_OK;
        }
        case kClearTimeout:
        case kClearInterval:
            // Timeouts and intervals are stopped the same way, so either name works for either
            // kind. An argument that is not a number falls back to 0, the id given out when no
            // timer was started.
            if (b && arg0) b->StopTimer(VariantLongOr(*arg0, 0));
            return S_OK;
        case kAlert:
            if (b) b->Alert(arg0 ? VariantTextOr(*arg0) : std::wstring());
            return S_OK;
        case kStatus:
            // Writes are accepted without effect and reads give empty text.
            if (!IsPut(flags)) SetVariantText(result, L"");
            return S_OK;
        case kFocusWindow: return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    DocumentObject* m_document;
};

}  // namespace

// The engine's way back into the host: it supplies the global window object, receives script
// errors and names the window to use for dialogs. It may outlive the CScriptEngine that made it,
// if the engine still holds a reference.
class CScriptSite : public IActiveScriptSite, public IActiveScriptSiteWindow {
public:
    CScriptSite(IDispatch* window, std::shared_ptr<BrowserLink> link) : m_window(window), m_link(std::move(link)) {
        ++g_liveObjects;
    }
    virtual ~CScriptSite() { --g_liveObjects; }
    // Releases the window even if the site itself lives on. From then on GetItemInfo reports the
    // name as not found.
    void Detach() { m_window.Reset(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Both bases derive from IUnknown, so a plain cast to it would be ambiguous. Answering
        // through IActiveScriptSite each time gives the object a single identity, as COM requires.
        if (riid == IID_IUnknown || riid == IID_IActiveScriptSite) {
            *ppv = static_cast<IActiveScriptSite*>(this);
        } else if (riid == IID_IActiveScriptSiteWindow) {
            *ppv = static_cast<IActiveScriptSiteWindow*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because m_refs no longer exists after the delete.
        ULONG n = --m_refs;
        if (n == 0) delete this;  // COM ownership
        return n;
    }

    STDMETHODIMP GetLCID(LCID* lcid) override {
        if (lcid) *lcid = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** info) override {
        // Outputs are cleared before any check, so the failure returns leave no stray pointers
        // behind.
        if (info) *info = nullptr;
        if (unk) *unk = nullptr;
        // "window" is the one name Start registers with AddNamedItem; the two spellings must stay
        // equal.
        if (!name || wcscmp(name, L"window") != 0 || !m_window) return TYPE_E_ELEMENTNOTFOUND;
        if (mask & SCRIPTINFO_IUNKNOWN) {
            if (!unk) return E_POINTER;
            m_window->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unk));
        }
        // There is no type information to give. Asked for alone, that is a failure; asked for
        // together with the object, the call succeeds with the object and a null type info.
        if ((mask & SCRIPTINFO_ITYPEINFO) && !(mask & SCRIPTINFO_IUNKNOWN)) return TYPE_E_ELEMENTNOTFOUND;
        return S_OK;
    }
    STDMETHODIMP GetDocVersionString(BSTR* version) override {
        if (version) *version = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError* error) override {
        if (!error) return S_OK;
        EXCEPINFO info = {};
        error->GetExceptionInfo(&info);
        DWORD context = 0;
        ULONG line = 0;
        LONG column = 0;
        error->GetSourcePosition(&context, &line, &column);
        wchar_t text[1024];
        swprintf(text, 1024, L"[browser stand-in] script error, line %lu: %ls\n", line + 1,
                 info.bstrDescription ? info.bstrDescription : L"(no description)");
        OutputDebugStringW(text);
        // The strings filled in by GetExceptionInfo belong to the caller. SysFreeString accepts
        // null, so unset ones need no test.
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        return S_OK;
    }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }

    STDMETHODIMP GetWindow(HWND* hwnd) override {
        // Goes straight to the link and not through Live(), so it does not depend on which page is
        // shown. Without a browser or a view window the result is E_FAIL.
        CWebBrowserStandin* b = m_link->browser;
        HWND view = nullptr;
        if (b) b->GetWindow(&view);
        if (hwnd) *hwnd = view;
        return view ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

private:
    // Starts at 1 for the creator; Start passes that reference to m_site with Attach.
    std::atomic<ULONG> m_refs{1};
    ComPtr<IDispatch> m_window;
    std::shared_ptr<BrowserLink> m_link;
};

CScriptEngine::CScriptEngine(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page)
    : m_link(std::move(link)), m_page(std::move(page)) {}

CScriptEngine::~CScriptEngine() { Close(); }

// Creates the script objects first, because the site needs the window and the engine needs the
// site. Returns false if the engine cannot be created or set up.
bool CScriptEngine::Start() {
    // The typed pointer stays valid during this method because m_document owns the object;
    // WindowObject adds a reference of its own.
    auto* document = new DocumentObject(m_link, m_page, this);
    m_document.Attach(document);
    m_window.Attach(new WindowObject(m_link, m_page, document));
    m_site.Attach(new CScriptSite(m_window.Get(), m_link));
    if (FAILED(CoCreateInstance(kClsidJScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(m_engine.GetAddressOf())))) {
        // The document and window are left in place here, so Window() and Document() still answer,
        // while Run does nothing because m_parse is null.
        OutputDebugStringW(L"[browser stand-in] the JScript engine is not available\n");
        return false;
    }
    // The order matters, and the chain stops at the first failure. The site must be set before the
    // named item, since the engine asks it for "window"; InitNew must come before any script text
    // is parsed; connecting comes last. SCRIPTITEM_GLOBALMEMBERS makes the window's members global
    // names.
    if (FAILED(m_engine->QueryInterface(kIidActiveScriptParse32, reinterpret_cast<void**>(m_parse.GetAddressOf()))) ||
        FAILED(m_engine->SetScriptSite(m_site.Get())) || FAILED(m_parse->InitNew()) ||
        FAILED(m_engine->AddNamedItem(L"window", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) ||
        FAILED(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED))) {
        Close();
        return false;
    }
    return true;
}

// Runs statements for their effects. The result code is dropped; script errors are reported
// through CScriptSite::OnScriptError.
void CScriptEngine::Run(const std::wstring& code) {
    if (!m_parse) return;
    EXCEPINFO info = {};
    m_parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
}

// Runs the text of an inline handler and returns whether the default action should go on. Without
// an engine, or when the script fails, the answer is true.
bool CScriptEngine::RunHandler(const std::wstring& body) {
    if (!m_parse) return true;
    // The function wrapper makes a top-level return legal: "return false;" becomes
    // (function(){return false; newline })(). The line break keeps a trailing // comment in the
    // body from swallowing the closing brace.
    std::wstring code = L"(function(){" + body + L"\n})()";
    ScopedVariant result;
    EXCEPINFO info = {};
    HRESULT hr = m_parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0,
                                          SCRIPTTEXT_ISEXPRESSION | SCRIPTTEXT_ISVISIBLE, &result.v, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // Only a real boolean false cancels. A handler returning 0, empty text or nothing lets the
    // action proceed.
    return !(SUCCEEDED(hr) && result.v.vt == VT_BOOL && result.v.boolVal == VARIANT_FALSE);
}

bool CScriptEngine::Call(IDispatch* function) {
    if (!function) return true;
    // The handler may remove itself while it runs, for instance by setting onclick to null, which
    // drops the map's reference. This one keeps the function alive until the call returns.
    ComPtr<IDispatch> keep(function);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ScopedVariant result;
    HRESULT hr = keep->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result.v,
                              nullptr, nullptr);
    return !(SUCCEEDED(hr) && result.v.vt == VT_BOOL && result.v.boolVal == VARIANT_FALSE);
}

// Takes everything down and may run more than once: Start calls it on failure and the destructor
// calls it again, when all pointers are already null.
void CScriptEngine::Close() {
    // Done first, so that script code running during the shutdown can no longer reach this engine
    // through the document.
    if (m_document) static_cast<DocumentObject*>(m_document.Get())->Detach();
    if (m_engine) {
        m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED);
        m_engine->Close();
    }
    // Must come before m_site is reset, since the engine may hold the last reference to the site
    // and with it the window.
    if (m_site) m_site->Detach();
    m_parse.Reset();
    m_engine.Reset();
    m_site.Reset();
    m_window.Reset();
    m_document.Reset();
}

// Borrowed pointers, null before Start and after Close; a caller that keeps one must add a
// reference.
IDispatch* CScriptEngine::Window() const { return m_window.Get(); }
IDispatch* CScriptEngine::Document() const { return m_document.Get(); }

ComPtr<IDispatch> CScriptEngine::ElementObject(const std::shared_ptr<HtmlNode>& node) {
    ComPtr<IDispatch> element;
    // The leading :: is needed because inside this method the name ElementObject means the method,
    // not the class. Attach takes over the reference from creation. A null node gives an empty
    // pointer.
    if (node) element.Attach(new ::ElementObject(m_link, m_page, node));
    return element;
}
