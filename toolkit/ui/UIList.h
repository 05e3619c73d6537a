// Lists and combos. CListUI holds an optional header (CListHeaderUI with CListHeaderItemUI
// columns) and a scrolling body of rows (CListLabelElementUI text rows or CListContainerElementUI
// rows holding any controls). CComboUI holds list rows and shows the selected one; its drop-down
// is a pop-up window. Selecting a row, by mouse or from code, sends "itemselect".
#pragma once

#include "ui/UIContainer.h"
#include "ui/UIControls.h"

// Gives a list or combo and its rows a common style record and two interfaces for working together
// without knowing each other's concrete class. CListUI and CComboUI each own a TListInfoUI and
// implement IListOwnerUI; both row families implement IListItemUI and keep a pointer to their
// owner. A row can therefore reach the shared style through GetOwner and GetListInfo, once
// SetOwner has been called. Selection is recorded twice, as an index in the owner and a flag in
// the row, and the two have to agree.
struct TListInfoUI {
    int nColumns = 0;
    // Fixed room for 32 columns. Usable entries are 0 to nColumns - 1, so nColumns must never
    // exceed 32; with nColumns at 3, only rcColumn[0] to rcColumn[2] count.
    RECT rcColumn[32] = {};
    int nFont = -1;
    // GDI honours DT_VCENTER only together with DT_SINGLELINE, so a style that allows several
    // lines loses the vertical centring.
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding = {2, 0, 2, 0};
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0xFFE9F5FF;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwDisabledBkColor = 0xFFFFFFFF;
    DWORD dwLineColor = 0;
    int nItemHeight = 0;
    bool bShowHtml = false;
};

// Has no virtual destructor, so an owner must not be deleted through this type. It is a second
// base beside the control class, which means its pointer can differ in address from the CControlUI
// pointer to the same object; convert with a proper cast, never by way of a bare void pointer.
class IListOwnerUI {
public:
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

// Implemented separately by CListElementUI and CListContainerElementUI, which share no row base
// class besides this one. Code that handles rows in general should go through this interface
// instead of casting to either class.
class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true) = 0;
};

class CListHeaderItemUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    CDuiString m_sNormalImage;
    CDuiString m_sSepImage;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
};

// What both kinds of row share: the index and owner the list gives them, the selection, the hot
// state and the mouse (a click selects the row and sends "itemclick", hovering marks it hot).
// TControl is what the row is made of; the two rows below are its only instances.
template <class TControl>
class CListItemBaseUI : public TControl, public IListItemUI {
public:
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true) override;
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    long GetAccessibleRole() const override;

protected:
    // Press, hover and the moves a row ignores; false for any other event.
    bool DoRowMouseEvent(TEventUI& event);
    // The list's colour for this row's state: hot, then selected, then disabled when that counts,
    // else the plain row colour (0: none).
    DWORD RowBkColor(const TListInfoUI& info, bool disabled) const;
    // The list's line under the row, when it has a line colour.
    static void DrawRowLine(HDC hDC, const TListInfoUI& info, const RECT& rcItem);

    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

extern template class CListItemBaseUI<CControlUI>;
extern template class CListItemBaseUI<CHorizontalLayoutUI>;

class CListElementUI : public CListItemBaseUI<CControlUI> {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetEnabled(bool bEnable = true) override;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem);
};

class CListLabelElementUI : public CListElementUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DrawItemText(HDC hDC, const RECT& rcItem);
};

class CListContainerElementUI : public CListItemBaseUI<CHorizontalLayoutUI> {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
};

class CListBodyUI : public CVerticalLayoutUI {
public:
    CListBodyUI();
    LPCTSTR GetClass() const override;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    // Calls made on the returned container do not pass through the CListUI overrides of Add,
    // Remove and the rest, so change rows through CListUI itself.
    CContainerUI* GetList() const { return m_pList; }
    // Hands out the live record, not a copy. Writing a field through the pointer changes the style
    // for all rows that read it, but the write by itself triggers no layout or repaint.
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }

    // Rows (the header is not counted).
    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const override { return m_iCurSel; }
    // The default for bTakeFocus is picked from the static type of the call, so it must stay the
    // same here, in IListOwnerUI and in CComboUI.
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    void EnsureVisible(int iIndex);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    // This single override answers for both bases, so an event sent through an IListOwnerUI
    // pointer arrives here too.
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    long GetAccessibleRole() const override;

protected:
    int m_iCurSel = -1;
    CListHeaderUI* m_pHeader = nullptr;
    CListBodyUI* m_pList = nullptr;
    TListInfoUI m_ListInfo;
};

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
    friend class CComboWnd;

public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CDuiString GetText() const override;  // the selected row's text
    void SetEnabled(bool bEnable = true) override;

    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    bool Activate() override;  // opens the drop-down

    SIZE GetDropBoxSize() const { return m_szDropBox; }
    // Only stores the size; a drop-down that is already open is not resized by this call.
    void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsDropDownOpen() const { return m_pWindow != nullptr; }
    void CloseDropDownForTesting();

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    long GetAccessibleRole() const override;
    // The value is the selected row's text; writing one selects the first row showing exactly
    // that text ("itemselect" as for a choice from the drop-down). E_INVALIDARG when no usable
    // row shows it (the selection stays), E_FAIL while the combo is hidden or disabled.
    HRESULT SetAccessibleValue(LPCTSTR pstrValue) override;

protected:
    // Takes the rows back from an open drop-down and destroys it.
    void CloseDropDown();
    CComboWnd* m_pWindow = nullptr;
    int m_iCurSel = -1;
    RECT m_rcTextPadding = {2, 0, 2, 0};
    SIZE m_szDropBox = {0, 150};
    UINT m_uButtonState = 0;
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    TListInfoUI m_ListInfo;
};
