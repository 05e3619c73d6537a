#include "ui/UIManager.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>

#include "ui/UIControl.h"
#include "ui/UIRender.h"
#include "ui/UIZip.h"

void UIShutdownGdiplus();

namespace {

// Process-wide skin source. Set once at start-up, read by every window thread afterwards.
HINSTANCE g_hInstance = nullptr;
// While this is null, GetResourceDll falls back to g_hInstance.
HINSTANCE g_hResourceInstance = nullptr;
// Either empty or ending in a separator, because SetResourcePath adds one; the loaders rely on
// this and append file names directly.
CDuiString g_resourcePath;
CDuiString g_resourceZipName;
bool g_cachedResourceZip = true;
// Chooses the branch in LoadSkinFile: the two zip types read relative names from g_zip, other
// values read them from disk.
int g_resourceType = UILIB_FILE;
CZipArchive g_zip;
CDuiString g_defaultFontName = L"宋体";
int g_defaultFontSize = 12;

// The paint managers of this thread's windows (for the message loop's pre-translation).
thread_local std::vector<CPaintManagerUI*> t_managers;

// Posted by SendNotify and AddDelayedCleanup, handled in MessageHandler. The value is 0x8000 +
// 0x3F00 = 0xBF00, still inside the range Windows leaves to applications (WM_APP to 0xBFFF). A
// window using this manager must not use the same number for something else.
const UINT kMsgAsync = WM_APP + 0x3F00;          // deliver queued notifications / cleanups
const UINT kMsgAccessibleClick = UIMSG_ACCESSIBLE_CLICK;
const UINT_PTR kTimerBase = 0xD0000000;

// Accepts a drive form such as "C:\skin" and a UNC form such as "\\server\share"; "skin\a.png" and
// "\skin" count as relative. Testing p[0] first keeps p[1] from being read past the end of an
// empty string.
bool IsAbsolutePath(const wchar_t* p) {
    return p && ((p[0] && p[1] == L':') || (p[0] == L'\\' && p[1] == L'\\'));
}

bool ReadWholeFile(const CDuiString& path, std::vector<unsigned char>& out) {
    CScopedFileHandle file(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    HANDLE h = file.Get();
    LARGE_INTEGER size;
    bool ok = ::GetFileSizeEx(h, &size) && size.QuadPart < 512LL * 1024 * 1024;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = out.empty() || (::ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &read, nullptr) &&
                             read == out.size());
    }
    return ok;
}

// Starts from the stock GUI font, so the fields not set below keep usable values, and a null or
// empty name keeps that font's face. The caller owns the returned handle and has to delete it.
HFONT MakeFont(LPCTSTR name, int size, bool bold, bool underline, bool italic) {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // LF_FACESIZE is 32, so a longer name is cut to 31 characters plus the terminator.
    if (name && *name) lstrcpynW(lf.lfFaceName, name, LF_FACESIZE);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for the character height rather than the cell height: size 12
    // becomes -12, which is 12 pixels in the default mapping mode.
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline;
    lf.lfItalic = italic;
    lf.lfQuality = CLEARTYPE_QUALITY;
    return ::CreateFontIndirectW(&lf);
}

// Text metrics can only be read from a device context with the font selected into it. A null
// window gives the screen's context, which the constructor uses before any window exists. The
// previous font is put back before the context is released.
void FillFontInfo(HWND hWnd, TFontInfo& info) {
    HDC hdc = ::GetDC(hWnd);
    HGDIOBJ old = ::SelectObject(hdc, info.hFont);
    ::GetTextMetricsW(hdc, &info.tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(hWnd, hdc);
}

// Puts a new font with its description and metrics into info, in place of the one it held.
void ReplaceFont(HWND hWnd, TFontInfo& info, HFONT hFont, LPCTSTR name, int size, bool bold, bool underline,
                 bool italic) {
    if (info.hFont) ::DeleteObject(info.hFont);
    info = TFontInfo{hFont, CDuiString(name), size, bold, underline, italic, info.tm};
    FillFontInfo(hWnd, info);
}

}  // namespace

// Takes the process-wide default font as it is at this moment; a later SetDefaultFontName affects
// only managers built afterwards. Init measures the font again once there is a window.
CPaintManagerUI::CPaintManagerUI() {
    m_DefaultFontInfo.sFontName = g_defaultFontName;
    m_DefaultFontInfo.iSize = g_defaultFontSize;
    m_DefaultFontInfo.hFont = MakeFont(g_defaultFontName, g_defaultFontSize, false, false, false);
    FillFontInfo(nullptr, m_DefaultFontInfo);
}

void AccessibleDisconnect(void* holder);

CPaintManagerUI::~CPaintManagerUI() {
    AccessibleDisconnect(m_pAccessible);
    m_pAccessible = nullptr;
    // Controls still waiting for their posted cleanup message are deleted here, since no further
    // message will reach this manager.
    for (CControlUI* p : m_aDelayedCleanup) delete p;
    m_aDelayedCleanup.clear();
    RemoveAllTimers();
    // The tree goes before the fonts and images it paints with.
    CControlUI* root = m_pRoot;
    // The members are cleared before the delete, so a control destructor that calls back into the
    // manager finds no tree to search and no focus or hover control to send events to.
    m_pRoot = nullptr;
    m_pFocus = m_pEventHover = m_pEventClick = m_pEventKey = nullptr;
    delete root;
    for (auto& f : m_fonts) if (f.second.hFont) ::DeleteObject(f.second.hFont);
    if (m_DefaultFontInfo.hFont) ::DeleteObject(m_DefaultFontInfo.hFont);
    if (m_hwndTooltip) ::DestroyWindow(m_hwndTooltip);
    // GDI does not delete a bitmap that is still selected into a context. So the original bitmap
    // goes back in, the context is deleted, and only then is the off-screen bitmap freed.
    if (m_hDcOffscreen) {
        ::SelectObject(m_hDcOffscreen, m_hbmpOffscreenOld);
        ::DeleteDC(m_hDcOffscreen);
    }
    m_hbmpOffscreen.Reset();
    if (m_hDcPaint) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    // Does nothing if WM_DESTROY has already taken this manager off the list.
    t_managers.erase(std::remove(t_managers.begin(), t_managers.end(), this), t_managers.end());
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    // On a second Init the old context must be released against the old window, so this comes
    // before m_hWndPaint is overwritten.
    if (m_hDcPaint) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_sName = pstrName;
    m_hWndPaint = hWnd;
    m_hDcPaint = ::GetDC(hWnd);
    // The list belongs to the calling thread, so Init has to run on the thread whose message loop
    // serves this window; otherwise TranslateMessage there does not find the manager.
    if (std::find(t_managers.begin(), t_managers.end(), this) == t_managers.end()) t_managers.push_back(this);
    FillFontInfo(hWnd, m_DefaultFontInfo);
}

// Only sets the flag and invalidates; the layout itself runs in the next PaintWindow. Many calls
// between two paints therefore cost a single layout pass.
void CPaintManagerUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate() {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem) {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc = {0, 0, 0, 0};
    if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

// Resizes the window only while no tree is attached. After AttachDialog the size is just recorded
// and the window keeps its current one.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = {cx, cy};
    if (!m_pRoot && m_hWndPaint)
        ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CPaintManagerUI::SetTransparent(int nOpacity) {
    // Clamped to the range of a byte: 300 becomes 255 and -5 becomes 0. The value is stored even
    // when there is no window yet.
    m_nOpacity = std::max(0, std::min(255, nOpacity));
    if (!m_hWndPaint) return;
    LONG ex = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    if (m_nOpacity < 255) {
        ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWndPaint, 0, static_cast<BYTE>(m_nOpacity), LWA_ALPHA);
    }
}

// Skin source ---------------------------------------------------------------------------------

HINSTANCE CPaintManagerUI::GetInstance() { return g_hInstance; }

CDuiString CPaintManagerUI::GetInstancePath() {
    wchar_t path[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(g_hInstance, path, MAX_PATH);
    CDuiString s(path);
    int pos = s.ReverseFind(L'\\');
    return pos >= 0 ? s.Left(pos + 1) : CDuiString();
}

CDuiString CPaintManagerUI::GetCurrentPath() {
    wchar_t path[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, path);
    return CDuiString(path);
}

HINSTANCE CPaintManagerUI::GetResourceDll() { return g_hResourceInstance ? g_hResourceInstance : g_hInstance; }
const CDuiString& CPaintManagerUI::GetResourcePath() { return g_resourcePath; }
const CDuiString& CPaintManagerUI::GetResourceZip() { return g_resourceZipName; }
bool CPaintManagerUI::IsCachedResourceZip() { return g_cachedResourceZip; }
int CPaintManagerUI::GetResourceType() { return g_resourceType; }
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_hInstance = hInst; }
void CPaintManagerUI::SetCurrentPath(LPCTSTR pStrPath) { ::SetCurrentDirectoryW(pStrPath); }
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { g_hResourceInstance = hInst; }

// Normalises the folder: "skins" becomes "skins\", while "skins/" stays as it is. An empty path
// stays empty, which makes LoadSkinFile use the module's folder.
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    g_resourcePath = pStrPath;
    if (g_resourcePath.IsEmpty()) return;
    wchar_t last = g_resourcePath.GetAt(g_resourcePath.GetLength() - 1);
    if (last != L'\\' && last != L'/') g_resourcePath += L'\\';
}

void CPaintManagerUI::SetResourceZip(LPVOID pVoid, unsigned int len) {
    g_resourceZipName = L"membuffer";
    g_zip.Open(pVoid, len);
}

// A relative archive name is resolved against g_resourcePath, so SetResourcePath has to come
// first. If the file cannot be read the archive is closed, so entries of an earlier archive are no
// longer served under the new name.
void CPaintManagerUI::SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip) {
    g_resourceZipName = pstrZip;
    g_cachedResourceZip = bCachedResourceZip;
    std::vector<unsigned char> data;
    CDuiString path = IsAbsolutePath(pstrZip) ? CDuiString(pstrZip) : g_resourcePath + pstrZip;
    if (ReadWholeFile(path, data)) g_zip.Open(data.data(), data.size());
    else g_zip.Close();
}

// Opening an archive with SetResourceZip does not change the type. Both calls are needed before
// LoadSkinFile reads relative names from the archive.
void CPaintManagerUI::SetResourceType(int nType) { g_resourceType = nType; }

void CPaintManagerUI::SetDefaultFontName(LPCTSTR name) { g_defaultFontName = name; }

// Looks the name up in a fixed order: an absolute path goes straight to disk even in zip mode, a
// relative one goes to the archive in the zip modes, and otherwise to the resource path or, if
// that is empty, the module's folder. The output is cleared first, so an empty name returns false
// with no data.
bool CPaintManagerUI::LoadSkinFile(LPCTSTR pstrName, std::vector<unsigned char>& data) {
    data.clear();
    if (!pstrName || !*pstrName) return false;
    if (IsAbsolutePath(pstrName)) return ReadWholeFile(pstrName, data);
    if (g_resourceType == UILIB_ZIP || g_resourceType == UILIB_ZIPRESOURCE) return g_zip.Read(pstrName, data);
    CDuiString base = g_resourcePath.IsEmpty() ? GetInstancePath() : g_resourcePath;
    return ReadWholeFile(base + pstrName, data);
}

// Closes state shared by every manager in the process, so it belongs at program end, after the
// windows that still load skins or draw images.
void CPaintManagerUI::Term() {
    g_zip.Close();
    g_resourceZipName.Empty();
    UIShutdownGdiplus();
}

// Fonts ---------------------------------------------------------------------------------------

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() { return &m_DefaultFontInfo; }

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    HFONT h = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
    if (!h) return;
    ReplaceFont(m_hWndPaint, m_DefaultFontInfo, h, pStrFontName, nSize, bBold, bUnderline, bItalic);
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    HFONT h = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
    if (!h) return nullptr;
    ReplaceFont(m_hWndPaint, m_fonts[id], h, pStrFontName, nSize, bBold, bUnderline, bItalic);
    return h;
}

// An unknown id gives the default font, not null: with only ids 0 and 1 added, GetFont(7) returns
// the default handle.
HFONT CPaintManagerUI::GetFont(int id) {
    auto it = m_fonts.find(id);
    return it != m_fonts.end() ? it->second.hFont : m_DefaultFontInfo.hFont;
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
    auto it = m_fonts.find(id);
    return it != m_fonts.end() ? &it->second : &m_DefaultFontInfo;
}

// Searches the stored fonts by handle. The default font's own handle is not in the map and reaches
// the fallback like an unknown one, which gives the right record for it.
TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
    for (auto& f : m_fonts) if (f.second.hFont == hFont) return &f.second;
    return &m_DefaultFontInfo;
}

// Images, default lists, styles, option groups --------------------------------------------------

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) { return GetImageEx(bitmap); }

// The cache key is the bitmap string alone, so type and mask matter only on the first request for
// a name. The manager owns the result; callers must neither delete it nor keep it beyond the
// manager's life. Null means an empty name or a failed load.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask) {
    if (!bitmap || !*bitmap) return nullptr;
    CDuiString key(bitmap);
    auto it = m_mImageHash.find(key);
    if (it != m_mImageHash.end()) return it->second.get();
    // A missing image is remembered too, so painting does not retry the archive every frame.
    std::unique_ptr<TImageInfo>& slot = m_mImageHash[key];
    slot.reset(CRenderEngine::LoadImage(bitmap, type, mask));
    return slot.get();
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
    m_DefaultAttrHash[CDuiString(pStrControlName)] = pStrControlAttrList;
}

// Returns a pointer into the stored string, good only until the entry for that control name is
// replaced or the manager goes away. Null means no list was registered.
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    auto it = m_DefaultAttrHash.find(CDuiString(pStrControlName));
    return it != m_DefaultAttrHash.end() ? it->second.GetData() : nullptr;
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle) { m_StyleHash[CDuiString(pName)] = pStyle; }

LPCTSTR CPaintManagerUI::GetStyle(LPCTSTR pName) const {
    auto it = m_StyleHash.find(CDuiString(pName));
    return it != m_StyleHash.end() ? it->second.GetData() : nullptr;
}

// Creates the group on first use and refuses a control that is already in it. The group holds
// plain pointers and does not own the controls.
bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    std::vector<CControlUI*>& group = m_mOptionGroup[CDuiString(pStrGroupName)];
    if (std::find(group.begin(), group.end(), pControl) != group.end()) return false;
    group.push_back(pControl);
    return true;
}

// The pointer refers to the live group, so it must not be kept: RemoveOptionGroup erases the whole
// entry when its last member leaves.
std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
    auto it = m_mOptionGroup.find(CDuiString(pStrGroupName));
    return it != m_mOptionGroup.end() ? &it->second : nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    auto it = m_mOptionGroup.find(CDuiString(pStrGroupName));
    if (it == m_mOptionGroup.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
    if (v.empty()) m_mOptionGroup.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_mOptionGroup.clear(); }

// The tree ------------------------------------------------------------------------------------

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (!pControl) return false;
    // Runs while the old tree is still attached, so the control losing focus gets its event and
    // its notification before the tree is replaced.
    SetFocus(nullptr);
    m_pEventKey = m_pEventHover = m_pEventClick = nullptr;
    if (m_pRoot) {
        for (CControlUI* p : m_aDelayedCleanup) delete p;
        m_aDelayedCleanup.clear();
        // The old root is queued instead of deleted here, so an event handler inside that tree may
        // call AttachDialog and still return into a live object.
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    // Makes UpdateLayout send "windowinit" again, once, for the new tree.
    m_bFirstLayout = true;
    m_bFocusNeeded = true;
    return InitControls(pControl);
}

// Hands the control to this manager. Without an explicit parent the control's current parent is
// kept, so a subtree can be initialised in place.
bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl) return false;
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    // Options register their groups in SetManager; the control's own Init ran there too.
    if (!pParent && pControl == m_pRoot) pControl->Init();
    return true;
}

// Removes what the manager remembers about one control: event targets, tooltip, timers, post-paint
// entry, option groups and queued notifications. It compares against this control alone, so
// children need a call of their own. Any new member that stores a control pointer has to be
// cleared here too.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (pControl == m_pEventKey) m_pEventKey = nullptr;
    if (pControl == m_pEventHover) m_pEventHover = nullptr;
    if (pControl == m_pEventClick) m_pEventClick = nullptr;
    if (pControl == m_pFocus) m_pFocus = nullptr;
    if (pControl == m_pToolTipControl) {
        // Must come before the pointer is cleared, because HideToolTip takes the tip down only
        // while a tooltip control is set.
        HideToolTip();
        m_pToolTipControl = nullptr;
    }
    KillTimer(pControl);
    m_aPostPaintControls.erase(std::remove(m_aPostPaintControls.begin(), m_aPostPaintControls.end(), pControl),
                               m_aPostPaintControls.end());
    for (auto& group : m_mOptionGroup) {
        auto& v = group.second;
        v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
    }
    // Only the sender is cleared; the record stays in the queue and ProcessAsyncNotify skips it.
    for (TNotifyUI& n : m_aAsyncNotify) if (n.pSender == pControl) n.pSender = nullptr;
}

// The callbacks here share one contract with the tree's FindControl: returning a control ends the
// search with it, returning null lets the walk go on.
CControlUI* CALLBACK CPaintManagerUI::FindControlFromName(CControlUI* pThis, LPVOID pData) {
    LPCTSTR name = static_cast<LPCTSTR>(pData);
    return pThis->GetName() == name ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::FindControlFromPoint(CControlUI* pThis, LPVOID pData) {
    LPPOINT pt = static_cast<LPPOINT>(pData);
    return ::PtInRect(&pThis->GetPos(), *pt) ? pThis : nullptr;
}

// Shared by both class searches: the single search counts down index and leaves all null, while
// the collecting one fills all and ignores index.
struct FindClassData {
    LPCTSTR cls;
    int index;
    std::vector<CControlUI*>* all;
};

CControlUI* CALLBACK CPaintManagerUI::FindControlFromClass(CControlUI* pThis, LPVOID pData) {
    FindClassData* d = static_cast<FindClassData*>(pData);
    if (std::wcscmp(pThis->GetClass(), d->cls) != 0) return nullptr;
    // Counts matches down to zero. With index 2 the first match sees 2, the second sees 1, and the
    // third sees 0 and is returned, so the index is zero-based.
    return d->index-- == 0 ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::FindControlsFromClass(CControlUI* pThis, LPVOID pData) {
    FindClassData* d = static_cast<FindClassData*>(pData);
    if (std::wcscmp(pThis->GetClass(), d->cls) == 0) d->all->push_back(pThis);
    return nullptr;
}

// Compares without regard to case. A control whose shortcut is zero does not match, even when the
// searched character is zero.
CControlUI* CALLBACK CPaintManagerUI::FindControlFromShortcut(CControlUI* pThis, LPVOID pData) {
    wchar_t ch = *static_cast<wchar_t*>(pData);
    return pThis->GetShortcut() && towupper(pThis->GetShortcut()) == towupper(ch) ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::CollectAll(CControlUI* pThis, LPVOID pData) {
    static_cast<std::vector<CControlUI*>*>(pData)->push_back(pThis);
    return nullptr;
}

// The point is in client coordinates, the same space as the control rectangles. Passing the
// address of the by-value parameter works because the search finishes before this method returns.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(FindControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    if (!m_pRoot || !pstrName) return nullptr;
    return m_pRoot->FindControl(FindControlFromName, const_cast<LPTSTR>(pstrName), UIFIND_ALL | UIFIND_ME_FIRST);
}

// A null parent means the whole tree; null comes back if there is no tree either.
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (!pParent) pParent = m_pRoot;
    if (!pParent) return nullptr;
    return pParent->FindControl(FindControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrName) return nullptr;
    return pParent->FindControl(FindControlFromName, const_cast<LPTSTR>(pstrName), UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrClass) return nullptr;
    FindClassData d = {pstrClass, iIndex, nullptr};
    return pParent->FindControl(FindControlFromClass, &d, UIFIND_ALL | UIFIND_ME_FIRST);
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) {
    std::vector<CControlUI*> all;
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrClass) return all;
    FindClassData d = {pstrClass, 0, &all};
    pParent->FindControl(FindControlsFromClass, &d, UIFIND_ALL | UIFIND_ME_FIRST);
    return all;
}

// Gives a snapshot of plain pointers in walk order. It is current only until a control is added or
// deleted, so it should be used at once and not stored.
void CPaintManagerUI::CollectControls(std::vector<CControlUI*>& out) const {
    out.clear();
    if (m_pRoot) m_pRoot->FindControl(CollectAll, &out, UIFIND_ALL | UIFIND_ME_FIRST);
}

// Focus, timers, capture ------------------------------------------------------------------------

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    HWND hFocusWnd = ::GetFocus();
    // The native focus is pulled to this window only when a different, non-null control is to be
    // focused; clearing the focus does not take the keyboard from another window.
    if (m_hWndPaint && hFocusWnd != m_hWndPaint && pControl != m_pFocus && pControl) ::SetFocus(m_hWndPaint);
    if (pControl == m_pFocus) return;
    if (m_pFocus) {
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // The sender of the kill-focus event is the control about to gain the focus, or null, and
        // not the one losing it.
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        CControlUI* old = m_pFocus;
        // Cleared before the event goes out, so a handler that calls SetFocus itself does not
        // trigger a second kill-focus for the same control.
        m_pFocus = nullptr;
        old->Event(event);
        SendNotify(old, L"killfocus");
    }
    if (!pControl) return;
    // The old control has already lost the focus by now. If the new one is hidden, disabled or
    // owned by another manager, it is refused and this call gives the focus to nobody.
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
        SendNotify(m_pFocus, L"setfocus");
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    ::SetFocus(m_hWndPaint);
    m_bFocusNeeded = false;
    SetFocus(pControl);
}

// Moves the focus through the visible, enabled tab stops in tree order and wraps at both ends.
// With three stops, forward from index 2 gives (2 + 1) % 3 = 0 and backward from index 0 gives (0
// + 3 - 1) % 3 = 2; adding the size first keeps the unsigned value from going below zero. If the
// focus is not on a stop, it starts at the first or the last one.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    std::vector<CControlUI*> all;
    CollectControls(all);
    std::vector<CControlUI*> stops;
    for (CControlUI* c : all)
        if ((c->GetControlFlags() & UIFLAG_TABSTOP) && c->IsVisible() && c->IsEnabled() && c->IsKeyboardEnabled())
            stops.push_back(c);
    if (stops.empty()) return false;
    auto it = std::find(stops.begin(), stops.end(), m_pFocus);
    size_t idx;
    if (it == stops.end()) idx = bForward ? 0 : stops.size() - 1;
    else if (bForward) idx = (static_cast<size_t>(it - stops.begin()) + 1) % stops.size();
    else idx = (static_cast<size_t>(it - stops.begin()) + stops.size() - 1) % stops.size();
    SetFocus(stops[idx]);
    return true;
}

// Timer ids are local to a control, so two controls may both use id 1. Setting the same pair again
// restarts the existing window timer with the new interval and adds no second record. Without a
// window the call fails.
bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (!pControl || !m_hWndPaint) return false;
    for (TimerInfo& t : m_aTimers) {
        if (t.pSender == pControl && t.nLocalID == nTimerID) {
            if (t.bKilled) t.bKilled = false;
            return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
        }
    }
    // Window timer ids of the toolkit live far above the small ids windows choose themselves.
    UINT_PTR id = kTimerBase + (++m_uTimerID);
    // The record is added only after Windows accepts the timer, so the list holds no entry that
    // could not fire.
    if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr)) return false;
    m_aTimers.push_back(TimerInfo{pControl, nTimerID, id, false});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
        if (it->pSender == pControl && it->nLocalID == nTimerID) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            m_aTimers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
        if (it->pSender == pControl) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = m_aTimers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (const TimerInfo& t : m_aTimers) {
        // The window handle is checked because the manager may be destroyed after its window, when
        // the system has already dropped the timers.
        if (m_hWndPaint && ::IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, t.uWinTimer);
    }
    m_aTimers.clear();
}

void CPaintManagerUI::SetCapture() {
    ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // The flag has to drop before the system call: releasing the capture sends WM_CAPTURECHANGED
    // at once, and with the flag still set that handler would treat the press as abandoned.
    m_bMouseCapture = false;
    if (::GetCapture() == m_hWndPaint) ::ReleaseCapture();
}

bool CPaintManagerUI::IsCaptured() const { return m_bMouseCapture; }

// Notifiers and filters --------------------------------------------------------------------------

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
    if (!pNotifier || std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier) != m_aNotifiers.end()) return false;
    m_aNotifiers.push_back(pNotifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
    auto it = std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier);
    if (it == m_aNotifiers.end()) return false;
    m_aNotifiers.erase(it);
    return true;
}

// Fills in mouse position and time, then either delivers at once to the notifiers in the order
// they were added, or stores a copy and posts kMsgAsync. Without a window nothing is posted, and
// the copy waits for a later kMsgAsync.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    if (bAsync) {
        m_aAsyncNotify.push_back(Msg);
        if (m_hWndPaint) ::PostMessageW(m_hWndPaint, kMsgAsync, 0, 0);
        return;
    }
    // A notifier may remove itself or others while it runs: walk a copy, skip removed ones.
    std::vector<INotifyUI*> notifiers = m_aNotifiers;
    for (INotifyUI* n : notifiers) {
        if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
        n->Notify(Msg);
    }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI Msg;
    Msg.pSender = pControl;
    Msg.sType = pstrMessage;
    Msg.wParam = wParam;
    Msg.lParam = lParam;
    SendNotify(Msg, bAsync);
}

void CPaintManagerUI::ProcessAsyncNotify() {
    std::vector<TNotifyUI> pending;
    // Swapping the queue out first means that notifications queued by a notifier during this loop
    // wait for the next posted message, and the vector being walked does not change.
    pending.swap(m_aAsyncNotify);
    for (TNotifyUI& n : pending) {
        // This also drops a notification that was queued with a null sender, so asynchronous ones
        // need a control. The rest pass through SendNotify again and carry the mouse position and
        // time of delivery, not of queuing.
        if (!n.pSender) continue;  // its control went away meanwhile
        SendNotify(n, false);
    }
}

namespace {
// Refuses null and duplicates, so an object registered twice is still called once and a single
// removal is enough. The lists hold plain pointers; whoever registers an object must remove it
// before deleting it.
template <class T>
bool AddUnique(std::vector<T*>& v, T* p) {
    if (!p || std::find(v.begin(), v.end(), p) != v.end()) return false;
    v.push_back(p);
    return true;
}
template <class T>
bool RemoveOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}
}  // namespace

// Pre-message filters run from TranslateMessage, before a queued message is dispatched. Message
// filters run at the start of MessageHandler and so also see messages that were sent and not
// queued.
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_aPreMessageFilters, pFilter); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_aPreMessageFilters, pFilter); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_aMessageFilters, pFilter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_aMessageFilters, pFilter); }
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) { return AddUnique(m_aTranslateAccelerator, p); }
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) { return RemoveOne(m_aTranslateAccelerator, p); }
bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) { return AddUnique(m_aPostPaintControls, pControl); }
bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) { return RemoveOne(m_aPostPaintControls, pControl); }

// Takes over a control that may still be running code. It is cut off from its parent and from the
// manager's pointers at once, but deleted only on the posted message, by a later AttachDialog or
// in the destructor. Duplicates are not checked, so a control must be queued only once.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    pControl->SetManager(this, nullptr, false);
    ReapObjects(pControl);
    m_aDelayedCleanup.push_back(pControl);
    if (m_hWndPaint) ::PostMessageW(m_hWndPaint, kMsgAsync, 0, 0);
}

void CPaintManagerUI::FlushDelayedCleanup() {
    std::vector<CControlUI*> doomed;
    // The list is emptied before the deletes, so a destructor that queues another control does not
    // change the vector being walked; that control waits for the next message.
    doomed.swap(m_aDelayedCleanup);
    for (CControlUI* p : doomed) delete p;
}

// S_OK means the accelerator consumed the message and ends the walk. The walk uses a copy and
// checks each entry against the live list, because an accelerator may unregister others while it
// runs.
bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg) {
    std::vector<ITranslateAccelerator*> list = m_aTranslateAccelerator;
    for (ITranslateAccelerator* t : list) {
        if (std::find(m_aTranslateAccelerator.begin(), m_aTranslateAccelerator.end(), t) == m_aTranslateAccelerator.end())
            continue;
        if (t->TranslateAccelerator(pMsg) == S_OK) return true;
    }
    return false;
}

// Builds a MSG from the bare parameters. Its time and cursor position stay zero, so filters
// reached this way should not rely on them.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    MSG msg = {};
    msg.hwnd = m_hWndPaint;
    msg.message = uMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return PreMessageHandler(msg, lRes);
}

bool CPaintManagerUI::PreMessageHandler(const MSG& msg, LRESULT& lRes) {
    std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
    for (IMessageFilterUI* f : filters) {
        if (std::find(m_aPreMessageFilters.begin(), m_aPreMessageFilters.end(), f) == m_aPreMessageFilters.end())
            continue;
        bool bHandled = false;
        LRESULT r = f->PreMessageHandler(msg, bHandled);
        // The first filter to report the message as handled wins and the later ones are not asked.
        // If none does, lRes keeps the caller's value.
        if (bHandled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    // Controls send WM_NOTIFY; one taken from the queue was posted, and its header pointer is
    // nobody's record: it is dropped before it can be dispatched.
    if (pMsg->message == WM_NOTIFY) return true;
    if (!pMsg->hwnd) return false;
    // Copy: a filter may open or close windows (and so change the list).
    std::vector<CPaintManagerUI*> managers = t_managers;
    LONG style = ::GetWindowLongW(pMsg->hwnd, GWL_STYLE);
    bool isChild = (style & WS_CHILD) != 0;
    for (CPaintManagerUI* pm : managers) {
        if (std::find(t_managers.begin(), t_managers.end(), pm) == t_managers.end()) continue;
        HWND paint = pm->GetPaintWindow();
        if (!paint) continue;
        bool mine = pMsg->hwnd == paint || (isChild && ::IsChild(paint, pMsg->hwnd));
        if (!mine) continue;
        if (pm->TranslateAccelerator(pMsg)) return true;
        LRESULT lRes = 0;
        if (pm->PreMessageHandler(*pMsg, lRes)) return true;
        // The innermost toolkit window owning a native child gets the message; outer ones too,
        // so a main window sees the keys of its embedded browser.
        if (!isChild) return false;
    }
    return false;
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessage returns 0 for WM_QUIT and -1 on error; testing for more than zero ends the loop
    // in both cases.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// Painting and layout ---------------------------------------------------------------------------

struct UpdateWalk {
    // Controls are gathered first and laid out afterwards, so SetPos does not run in the middle of
    // the tree walk.
    std::vector<CControlUI*> list;
};

static CControlUI* CALLBACK CollectNeedUpdate(CControlUI* pThis, LPVOID pData) {
    if (pThis->IsUpdateNeeded()) static_cast<UpdateWalk*>(pData)->list.push_back(pThis);
    return nullptr;
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_pRoot) return;
    RECT rcClient = {0, 0, 0, 0};
    ::GetClientRect(m_hWndPaint, &rcClient);
    // An empty client area, as in a minimised window, returns with the update flag still set, so
    // the layout happens once the window has a size again.
    if (::IsRectEmpty(&rcClient)) return;
    // Cleared before the layout runs, so a NeedUpdate raised by a control during SetPos is kept
    // for the next pass.
    m_bUpdateNeeded = false;
    // If the root itself is marked, the whole tree is laid out to the client area. Otherwise each
    // marked visible control is laid out again inside the rectangle it already has, which spares
    // the rest of the tree.
    if (m_pRoot->IsUpdateNeeded()) {
        m_pRoot->SetPos(rcClient, false);
    } else {
        UpdateWalk walk;
        m_pRoot->FindControl(CollectNeedUpdate, &walk, UIFIND_VISIBLE | UIFIND_ME_FIRST);
        for (CControlUI* c : walk.list) c->SetPos(c->GetPos(), false);
    }
    if (m_bFirstLayout) {
        // Reset before the notification, so a "windowinit" handler that causes another layout does
        // not receive it twice.
        m_bFirstLayout = false;
        SendNotify(m_pRoot, L"windowinit", 0, 0, false);
    }
}

void CPaintManagerUI::PaintWindow() {
    PAINTSTRUCT ps;
    RECT rcPaint = {0, 0, 0, 0};
    if (!::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE)) {
        // Nothing to paint; still validate.
        ::BeginPaint(m_hWndPaint, &ps);
        ::EndPaint(m_hWndPaint, &ps);
        return;
    }
    // Layout must finish before BeginPaint, which fixes the rectangle to paint and marks the
    // window as valid. Invalidating the whole window afterwards makes moved controls repaint in
    // this same pass.
    if (m_bUpdateNeeded) {
        UpdateLayout();
        // Layout may have invalidated more.
        ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
        ::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE);
    }
    if (m_bFocusNeeded) {
        m_bFocusNeeded = false;
    }
    ::BeginPaint(m_hWndPaint, &ps);
    RECT rcClient;
    ::GetClientRect(m_hWndPaint, &rcClient);
    int cx = rcClient.right - rcClient.left, cy = rcClient.bottom - rcClient.top;
    if (cx > 0 && cy > 0 && m_pRoot) {
        // The off-screen bitmap is kept between paints and rebuilt only when the client size
        // changes.
        if (!m_hDcOffscreen || m_szOffscreen.cx != cx || m_szOffscreen.cy != cy) {
            if (m_hDcOffscreen) {
                ::SelectObject(m_hDcOffscreen, m_hbmpOffscreenOld);
                ::DeleteDC(m_hDcOffscreen);
            }
            m_hbmpOffscreen.Reset();
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = cx;
            // A negative height makes the bitmap top-down, with the first row in memory at the
            // top.
            bmi.bmiHeader.biHeight = -cy;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            m_hDcOffscreen = ::CreateCompatibleDC(m_hDcPaint);
            m_hbmpOffscreen.Reset(::CreateDIBSection(m_hDcPaint, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
            // The context's original bitmap is remembered, because it has to be selected back
            // before this one can be freed.
            m_hbmpOffscreenOld = static_cast<HBITMAP>(::SelectObject(m_hDcOffscreen, m_hbmpOffscreen.Get()));
            m_szOffscreen = {cx, cy};
        }
        m_bInPaint = true;
        // Saving the state lets RestoreDC undo the clip below and whatever the controls leave
        // selected, so each paint starts from the same context.
        int saved = ::SaveDC(m_hDcOffscreen);
        ::IntersectClipRect(m_hDcOffscreen, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        // A plain background below everything, so translucent skins never show stale pixels.
        ::SetBkColor(m_hDcOffscreen, RGB(255, 255, 255));
        ::ExtTextOutW(m_hDcOffscreen, 0, 0, ETO_OPAQUE, &ps.rcPaint, nullptr, 0, nullptr);
        m_pRoot->DoPaint(m_hDcOffscreen, ps.rcPaint);
        // These controls draw after the whole tree and so appear above it. A copy is walked
        // because a control may unregister itself while drawing.
        std::vector<CControlUI*> post = m_aPostPaintControls;
        for (CControlUI* c : post) c->DoPostPaint(m_hDcOffscreen, ps.rcPaint);
        ::RestoreDC(m_hDcOffscreen, saved);
        ::BitBlt(ps.hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, m_hDcOffscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        m_bInPaint = false;
    }
    ::EndPaint(m_hWndPaint, &ps);
}

// Tooltips ------------------------------------------------------------------------------------

void CPaintManagerUI::ShowToolTip(CControlUI* pControl, POINT pt) {
    if (!pControl) return;
    CDuiString tip = pControl->GetToolTip();
    if (tip.IsEmpty()) return;
    // The tooltip window is created on first use and then reused. It holds a single tool,
    // identified by the paint window and id 1, whose text is replaced for each control.
    if (!m_hwndTooltip) {
        // The tooltip class is the common controls' own: registered only once their DLL is
        // loaded, which a program may leave to its first call into them.
        INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&classes);
        m_hwndTooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                          nullptr, g_hInstance, nullptr);
        if (!m_hwndTooltip) return;
        TOOLINFOW ti = {};
        // The V1 size leaves out the last field of the structure, which common controls before
        // version 6 do not accept.
        ti.cbSize = TTTOOLINFOW_V1_SIZE;
        // With tracking and absolute placement the control does not follow the mouse itself; the
        // manager gives it a screen position and switches it on and off.
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = m_hWndPaint;
        ti.uId = 1;
        ti.lpszText = const_cast<LPWSTR>(L"");
        ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = m_hWndPaint;
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>(tip.GetData());
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, pControl->GetToolTipWidth());
    ::SendMessageW(m_hwndTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    // The tip sits a little right of and below the pointer. For client point (100, 50) in a window
    // whose client area starts at (200, 300), the screen point is (300, 350) and the tip goes to
    // (312, 368).
    POINT screen = pt;
    ::ClientToScreen(m_hWndPaint, &screen);
    ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 18));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    m_pToolTipControl = pControl;
}

// Switches the tip off but keeps the window for the next one. It does nothing when no tip is
// showing, so callers need not check first.
void CPaintManagerUI::HideToolTip() {
    if (m_hwndTooltip && m_pToolTipControl) {
        TOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V1_SIZE;
        ti.hwnd = m_hWndPaint;
        ti.uId = 1;
        ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    }
    m_pToolTipControl = nullptr;
}

// Message handling ------------------------------------------------------------------------------

namespace {
// Hands a mouse message to the control it is for, as an event of the given type at pt.
void SendMouseEvent(TEventUI& event, CControlUI* target, int type, POINT pt, WPARAM wParam, LPARAM lParam) {
    event.Type = type;
    event.pSender = target;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    target->Event(event);
}
}  // namespace

void CPaintManagerUI::SetHot(CControlUI* pNew, const TEventUI& base) {
    if (pNew == m_pEventHover) return;
    // Works on a copy of the caller's event, so the leave and enter events carry the same mouse
    // position and time.
    TEventUI event = base;
    if (m_pEventHover) {
        event.Type = UIEVENT_MOUSELEAVE;
        event.pSender = m_pEventHover;
        CControlUI* old = m_pEventHover;
        // Cleared before the leave event, so a handler that comes back into this method does not
        // send the old control a second leave.
        m_pEventHover = nullptr;
        old->Event(event);
        HideToolTip();
    }
    m_pEventHover = pNew;
    if (pNew) {
        event.Type = UIEVENT_MOUSEENTER;
        event.pSender = pNew;
        pNew->Event(event);
    }
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    {
        std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
        for (IMessageFilterUI* f : filters) {
            if (std::find(m_aMessageFilters.begin(), m_aMessageFilters.end(), f) == m_aMessageFilters.end()) continue;
            bool bHandled = false;
            LRESULT r = f->MessageHandler(uMsg, wParam, lParam, bHandled);
            if (bHandled) {
                lRes = r;
                return true;
            }
        }
    }
    TEventUI event;
    event.dwTimestamp = ::GetTickCount();
    switch (uMsg) {
    case kMsgAsync:
        FlushDelayedCleanup();
        ProcessAsyncNotify();
        lRes = 0;
        return true;
    case kMsgAccessibleClick: {
        // Only a control still in the tree is clicked.
        std::vector<CControlUI*> all;
        CollectControls(all);
        CControlUI* target = reinterpret_cast<CControlUI*>(lParam);
        if (std::find(all.begin(), all.end(), target) != all.end()) target->Activate();
        lRes = 0;
        return true;
    }
    case WM_DESTROY:
        // The window goes: its timers, tooltip and accessibility object go with it, and the
        // message loop stops looking at this manager.
        HideToolTip();
        RemoveAllTimers();
        AccessibleDisconnect(m_pAccessible);
        m_pAccessible = nullptr;
        t_managers.erase(std::remove(t_managers.begin(), t_managers.end(), this), t_managers.end());
        return false;
    case WM_GETOBJECT:
        lRes = HandleGetObject(wParam, lParam);
        return lRes != 0;
    case WM_ERASEBKGND:
        lRes = 1;
        return true;
    case WM_PAINT:
        PaintWindow();
        lRes = 0;
        return true;
    case WM_PRINTCLIENT: {
        if (!m_pRoot) break;
        RECT rcClient;
        ::GetClientRect(m_hWndPaint, &rcClient);
        if (m_bUpdateNeeded) UpdateLayout();
        m_pRoot->DoPaint(reinterpret_cast<HDC>(wParam), rcClient);
        lRes = 0;
        return true;
    }
    case WM_SIZE:
        if (m_pFocus) {
            event.Type = UIEVENT_WINDOWSIZE;
            event.pSender = m_pFocus;
            m_pFocus->Event(event);
        }
        if (m_pRoot) m_pRoot->NeedUpdate();
        m_bUpdateNeeded = true;
        return false;
    case WM_TIMER:
        for (const TimerInfo& t : m_aTimers) {
            if (t.uWinTimer == wParam && !t.bKilled) {
                event.Type = UIEVENT_TIMER;
                event.pSender = t.pSender;
                event.wParam = t.nLocalID;
                event.lParam = lParam;
                // The handler may kill or add timers, so the record is not read after it.
                event.pSender->Event(event);
                lRes = 0;
                return true;
            }
        }
        return false;
    case WM_MOUSEHOVER: {
        m_bMouseTracking = false;
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* pHover = FindControl(pt);
        if (!pHover) break;
        if (m_pEventHover) {
            event.Type = UIEVENT_MOUSEHOVER;
            event.pSender = m_pEventHover;
            event.ptMouse = pt;
            m_pEventHover->Event(event);
        }
        if (pHover == m_pEventHover) ShowToolTip(pHover, pt);
        return false;
    }
    case WM_MOUSELEAVE: {
        HideToolTip();
        m_bMouseTracking = false;
        if (m_pEventHover && !m_pEventClick) {
            event.ptMouse = m_ptLastMousePos;
            SetHot(nullptr, event);
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        if (!m_bMouseTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWndPaint, HOVER_DEFAULT};
            ::TrackMouseEvent(&tme);
            m_bMouseTracking = true;
        }
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool moved = pt.x != m_ptLastMousePos.x || pt.y != m_ptLastMousePos.y;
        m_ptLastMousePos = pt;
        CControlUI* pNewHover = FindControl(pt);
        event.ptMouse = pt;
        event.wParam = wParam;
        event.lParam = lParam;
        event.wKeyState = static_cast<WORD>(wParam);
        if (pNewHover != m_pEventHover && m_pToolTipControl) HideToolTip();
        if (!m_pEventClick) {
            SetHot(pNewHover, event);
        } else if (pNewHover != m_pEventHover) {
            // While a button is held, only the held control hears leave/enter of itself.
            if (m_pEventHover == m_pEventClick) {
                event.Type = UIEVENT_MOUSELEAVE;
                event.pSender = m_pEventClick;
                m_pEventClick->Event(event);
            } else if (pNewHover == m_pEventClick) {
                event.Type = UIEVENT_MOUSEENTER;
                event.pSender = m_pEventClick;
                m_pEventClick->Event(event);
            }
            m_pEventHover = pNewHover;
        }
        if (moved || true) {
            CControlUI* target = m_pEventClick ? m_pEventClick : pNewHover;
            if (target) {
                event.Type = UIEVENT_MOUSEMOVE;
                event.pSender = target;
                target->Event(event);
            }
        }
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(m_hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl || pControl->GetManager() != this) break;
        m_pEventClick = pControl;
        pControl->SetFocus();
        if (m_pEventClick != pControl) break;  // a focus handler removed it
        SetCapture();
        event.wKeyState = static_cast<WORD>(wParam);
        SendMouseEvent(event, pControl, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pt, wParam,
                       lParam);
        return false;
    }
    case WM_LBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        if (!m_pEventClick) break;
        CControlUI* pControl = m_pEventClick;
        ReleaseCapture();
        event.wKeyState = static_cast<WORD>(wParam);
        SendMouseEvent(event, pControl, UIEVENT_BUTTONUP, pt, wParam, lParam);
        m_pEventClick = nullptr;
        // The control under the mouse becomes hot again.
        TEventUI hot;
        hot.ptMouse = pt;
        hot.dwTimestamp = event.dwTimestamp;
        CControlUI* under = FindControl(pt);
        if (under != m_pEventHover || under == pControl) {
            m_pEventHover = (under == pControl) ? nullptr : m_pEventHover;
            SetHot(under, hot);
        }
        return false;
    }
    case WM_CAPTURECHANGED:
        if (m_bMouseCapture && reinterpret_cast<HWND>(lParam) != m_hWndPaint && m_pEventClick) {
            // Capture taken away (a menu, a modal window): the press is abandoned without a click.
            event.Type = UIEVENT_MOUSELEAVE;
            event.pSender = m_pEventClick;
            event.ptMouse = m_ptLastMousePos;
            CControlUI* held = m_pEventClick;
            m_pEventClick = nullptr;
            m_bMouseCapture = false;
            held->Event(event);
            m_pEventHover = nullptr;
        }
        return false;
    case WM_RBUTTONDOWN: {
        ::SetFocus(m_hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl || pControl->GetManager() != this) break;
        pControl->SetFocus();
        SendMouseEvent(event, pControl, UIEVENT_RBUTTONDOWN, pt, wParam, lParam);
        return false;
    }
    case WM_CONTEXTMENU: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl) break;
        SendMouseEvent(event, pControl, UIEVENT_CONTEXTMENU, pt, wParam, reinterpret_cast<LPARAM>(pControl));
        return false;
    }
    case WM_MOUSEWHEEL: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl) break;
        int zDelta = static_cast<short>(HIWORD(wParam));
        event.wKeyState = LOWORD(wParam);
        SendMouseEvent(event, pControl, UIEVENT_SCROLLWHEEL, pt, MAKELPARAM(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0),
                       lParam);
        return false;
    }
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN: {
        if (uMsg == WM_KEYDOWN && wParam == VK_TAB && m_pFocus && !(m_pFocus->GetControlFlags() & UIFLAG_TABSTOP)) {
            // fall through to the focus control
        }
        if (!m_pFocus) break;
        event.Type = uMsg == WM_CHAR ? UIEVENT_CHAR
                   : uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                   : uMsg == WM_KEYUP ? UIEVENT_KEYUP
                                      : UIEVENT_SYSKEY;
        event.pSender = m_pFocus;
        event.chKey = static_cast<wchar_t>(wParam);
        event.ptMouse = m_ptLastMousePos;
        event.wParam = wParam;
        event.lParam = lParam;
        event.wKeyState = 0;
        if (::GetKeyState(VK_CONTROL) < 0) event.wKeyState |= MK_CONTROL;
        if (::GetKeyState(VK_SHIFT) < 0) event.wKeyState |= MK_SHIFT;
        m_pEventKey = m_pFocus;
        m_pFocus->Event(event);
        m_pEventKey = nullptr;
        return false;
    }
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT) break;
        if (m_bMouseCapture) return true;
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWndPaint, &pt);
        CControlUI* pControl = FindControl(pt);
        if (!pControl) break;
        if ((pControl->GetControlFlags() & UIFLAG_SETCURSOR) == 0) break;
        SendMouseEvent(event, pControl, UIEVENT_SETCURSOR, pt, wParam, lParam);
        lRes = TRUE;
        return true;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Reflect to the native child that sent it (edits serve their own change notices). A
        // WM_NOTIFY gets here only when sent on this thread (the window procedure and the loop
        // drop the others), so its header is a control's.
        HWND child = nullptr;
        if (uMsg == WM_NOTIFY) child = lParam ? reinterpret_cast<LPNMHDR>(lParam)->hwndFrom : nullptr;
        else child = reinterpret_cast<HWND>(lParam);
        if (!child || !::IsWindow(child) || ::GetParent(child) != m_hWndPaint) break;
        if (!::GetPropW(child, L"DuiReflect")) break;
        lRes = ::SendMessageW(child, UIMSG_REFLECT_BASE + uMsg, wParam, lParam);
        return true;
    }
    default:
        break;
    }
    return false;
}
