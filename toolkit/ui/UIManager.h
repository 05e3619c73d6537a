// CPaintManagerUI: the toolkit's half of one window. It owns the window's control tree, fonts,
// images, styles and option groups, paints the tree double-buffered, turns the window's messages
// into control events (hot, pushed, capture, focus, keys, timers, tooltips) and delivers
// notifications to the window's notifiers. The static part holds the process-wide skin source
// (instance, resource type, zip archive) and the thread's message loop. One manager belongs to
// one window and is used on that window's thread only; two threads may each run windows.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "tools/system/ScopedHandle.h"
#include "ui/UIDefine.h"

class CControlUI;
struct TImageInfo;

struct TFontInfo {
    HFONT hFont = nullptr;
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRICW tm = {};
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void Invalidate();
    void Invalidate(RECT& rcItem);

    LPCTSTR GetName() const { return m_sName; }
    HDC GetPaintDC() const { return m_hDcPaint; }
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HWND GetTooltipWindow() const { return m_hwndTooltip; }
    POINT GetMousePos() const { return m_ptLastMousePos; }

    // Window attributes of the skin's Window element.
    SIZE GetClientSize() const;
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy);
    RECT& GetSizeBox() { return m_rcSizeBox; }
    void SetSizeBox(RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    RECT& GetCaptionRect() { return m_rcCaption; }
    void SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
    bool IsShowShadow() const { return m_bShadow; }
    void SetShowShadow(bool bShow) { m_bShadow = bShow; }
    const CDuiString& GetShadowImage() const { return m_sShadowImage; }
    void SetShadowImage(LPCTSTR image) { m_sShadowImage = image; }
    void SetTransparent(int nOpacity);
    void SetBackgroundTransparent(bool bTrans) { m_bAlphaBackground = bTrans; }
    bool IsBackgroundTransparent() const { return m_bAlphaBackground; }

    // Process-wide skin source.
    static HINSTANCE GetInstance();
    static CDuiString GetInstancePath();
    static CDuiString GetCurrentPath();
    static HINSTANCE GetResourceDll();
    static const CDuiString& GetResourcePath();
    static const CDuiString& GetResourceZip();
    static bool IsCachedResourceZip();
    static int GetResourceType();
    static void SetInstance(HINSTANCE hInst);
    static void SetCurrentPath(LPCTSTR pStrPath);
    static void SetResourceDll(HINSTANCE hInst);
    static void SetResourcePath(LPCTSTR pStrPath);
    // An archive in memory (copied); the name form reads a zip file under the resource path.
    static void SetResourceZip(LPVOID pVoid, unsigned int len);
    static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false);
    static void SetResourceType(int nType);
    // Reads a skin file (zip entry or file under the resource path). False when it is missing.
    static bool LoadSkinFile(LPCTSTR pstrName, std::vector<unsigned char>& data);
    // The default font of new windows ("宋体" 12 unless a skin sets one).
    static void SetDefaultFontName(LPCTSTR name);

    // Default colours.
    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    void SetDefaultLinkFontColor(DWORD dwColor) { m_dwDefaultLinkFontColor = dwColor; }
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
    void SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }

    // Fonts: index -1 (or an unknown index) is the default font.
    TFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT GetFont(int id);
    TFontInfo* GetFontInfo(int id);
    TFontInfo* GetFontInfo(HFONT hFont);

    // Images by image file name (loaded once from the skin source, kept until the manager goes).
    const TImageInfo* GetImage(LPCTSTR bitmap);
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);

    // Default attribute lists per control class name ("Default" elements) and named styles
    // ("Style" elements; a control's style="name" attribute applies one).
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    void AddStyle(LPCTSTR pName, LPCTSTR pStyle);
    LPCTSTR GetStyle(LPCTSTR pName) const;

    // Option groups: the options of one group in this window; one of them selected at a time.
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName);
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // The control tree.
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    void ReapObjects(CControlUI* pControl);  // a control leaves the tree: forget references to it
    CControlUI* GetRoot() const { return m_pRoot; }
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR pstrName) const;  // first control of that name, depth first
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);
    // Every control of the tree, in paint order (accessibility walks this).
    void CollectControls(std::vector<CControlUI*>& out) const;

    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* pControl);
    void SetFocusNeeded(CControlUI* pControl);
    bool SetNextTabControl(bool bForward = true);

    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;

    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);

    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool TranslateAccelerator(LPMSG pMsg);

    // Controls that draw after the tree (e.g. native overlays); and deferred deletes.
    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    void AddDelayedCleanup(CControlUI* pControl);  // deleted once the current message is done

    // Message handling: the window procedure of a toolkit window calls these first. The
    // pre-message filters see msg with its target window; the short form targets this window.
    bool PreMessageHandler(const MSG& msg, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // Runs the messages of every window of the calling thread until WM_QUIT.
    static void MessageLoop();
    // Gives the thread's paint managers (pre-message filters, accelerators) a look at a message;
    // true when it was handled and must not be dispatched. A posted WM_NOTIFY is always taken
    // (dropped): only a notice a control sends is genuine.
    static bool TranslateMessage(const LPMSG pMsg);
    static void Term();  // frees the process-wide skin data

    // Accessibility object of this window (created on first WM_GETOBJECT).
    LRESULT HandleGetObject(WPARAM wParam, LPARAM lParam);

    struct AccessibleHolder;  // internal: the window's IAccessible

private:
    // A control's timer, held by value: a kill or the manager's end frees it with the list.
    struct TimerInfo {
        CControlUI* pSender;
        UINT nLocalID;
        UINT_PTR uWinTimer;
        bool bKilled;
    };
    void PaintWindow();
    void UpdateLayout();
    void SetHot(CControlUI* pNew, const TEventUI& base);
    void ShowToolTip(CControlUI* pControl, POINT pt);
    void HideToolTip();
    static CControlUI* CALLBACK FindControlFromName(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK FindControlFromPoint(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK FindControlFromClass(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK FindControlFromShortcut(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK FindControlsFromClass(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK CollectAll(CControlUI* pThis, LPVOID pData);
    void FlushDelayedCleanup();
    void ProcessAsyncNotify();

    CDuiString m_sName;
    HWND m_hWndPaint = nullptr;
    HDC m_hDcPaint = nullptr;
    HDC m_hDcOffscreen = nullptr;
    CScopedGdiObject<HBITMAP> m_hbmpOffscreen;
    HBITMAP m_hbmpOffscreenOld = nullptr;
    SIZE m_szOffscreen = {0, 0};
    HWND m_hwndTooltip = nullptr;
    CControlUI* m_pToolTipControl = nullptr;
    bool m_bShowUpdateRect = false;

    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;
    POINT m_ptLastMousePos = {-1, -1};
    bool m_bMouseTracking = false;
    bool m_bMouseCapture = false;
    bool m_bFirstLayout = true;
    bool m_bUpdateNeeded = false;
    bool m_bFocusNeeded = false;
    bool m_bOffscreenPaint = true;
    bool m_bAlphaBackground = false;
    bool m_bShadow = false;
    bool m_bInPaint = false;
    CDuiString m_sShadowImage;
    int m_nOpacity = 255;

    SIZE m_szMinWindow = {0, 0};
    SIZE m_szMaxWindow = {0, 0};
    SIZE m_szInitWindowSize = {0, 0};
    RECT m_rcSizeBox = {0, 0, 0, 0};
    SIZE m_szRoundCorner = {0, 0};
    RECT m_rcCaption = {0, 0, 0, 0};

    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
    DWORD m_dwDefaultFontColor = 0xFF000000;
    DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
    DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
    TFontInfo m_DefaultFontInfo;
    std::map<int, TFontInfo> m_fonts;

    std::vector<INotifyUI*> m_aNotifiers;
    std::vector<TimerInfo> m_aTimers;
    UINT m_uTimerID = 0x1000;
    std::vector<IMessageFilterUI*> m_aPreMessageFilters;
    std::vector<IMessageFilterUI*> m_aMessageFilters;
    std::vector<ITranslateAccelerator*> m_aTranslateAccelerator;
    std::vector<CControlUI*> m_aPostPaintControls;
    std::vector<CControlUI*> m_aDelayedCleanup;
    std::vector<TNotifyUI> m_aAsyncNotify;
    std::map<CDuiString, std::vector<CControlUI*>> m_mOptionGroup;
    std::map<CDuiString, CDuiString> m_DefaultAttrHash;
    std::map<CDuiString, CDuiString> m_StyleHash;
    std::map<CDuiString, std::unique_ptr<TImageInfo>> m_mImageHash;
    AccessibleHolder* m_pAccessible = nullptr;
};
