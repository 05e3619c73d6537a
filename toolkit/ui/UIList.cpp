#include "ui/UIList.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"
#include "tools/system/ScopedHandle.h"

namespace {

// GetInterface hands out an IListItemUI pointer as void*, so casting it back to that type is
// right; casting the CControlUI pointer itself could give a wrong address, as rows have several
// bases. Null goes in and comes out as null.
IListItemUI* AsListItem(CControlUI* c) { return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr; }

// Row bookkeeping of the list and the combo: each row knows its index, and the selection index
// follows the rows that come and go before it.
void ReindexRows(const CContainerUI& rows) {
    for (int i = 0; i < rows.GetCount(); ++i) {
        IListItemUI* item = AsListItem(rows.GetItemAt(i));
        if (item) item->SetIndex(i);
    }
}

// After item went in at iIndex. A row marked selected in the skin becomes the selection, quietly
// (the window is being built).
void NoteRowAdded(const CContainerUI& rows, IListItemUI* item, int iIndex, int& curSel) {
    ReindexRows(rows);
    if (curSel >= iIndex && curSel >= 0 && curSel + 1 < rows.GetCount()) ++curSel;
    if (item && item->IsSelected()) {
        IListItemUI* prev = AsListItem(rows.GetItemAt(curSel));
        if (prev && prev != item) prev->Select(false);
        curSel = iIndex;
    }
}

void NoteRowRemoved(const CContainerUI& rows, int iIndex, int& curSel) {
    ReindexRows(rows);
    if (iIndex == curSel) curSel = -1;
    else if (iIndex < curSel) --curSel;
}

// Unselects the selected row, if any, and leaves no selection.
void DropSelection(const CContainerUI& rows, int& curSel) {
    if (curSel < 0) return;
    IListItemUI* prev = AsListItem(rows.GetItemAt(curSel));
    if (prev) prev->Select(false);
    curSel = -1;
}

// The row at iIndex when it can take the selection (a visible, enabled list row), else null.
IListItemUI* SelectableRow(const CContainerUI& rows, int iIndex) {
    CControlUI* pControl = rows.GetItemAt(iIndex);
    IListItemUI* item = AsListItem(pControl);
    if (!pControl || !item || !pControl->IsVisible() || !pControl->IsEnabled()) return nullptr;
    return item;
}

// Fills the row style for both the list and the combo. used starts as true and only the last
// branch clears it, which tells the caller to try the name elsewhere.
void ApplyListInfoAttribute(TListInfoUI& info, const CDuiString& name, LPCTSTR value, bool& used) {
    used = true;
    if (name == L"itemfont") info.nFont = UIAttr::ParseInt(value);
    else if (name == L"itemtextpadding") info.rcTextPadding = UIAttr::ParseRect(value);
    else if (name == L"itemtextcolor") info.dwTextColor = UIAttr::ParseColor(value);
    else if (name == L"itembkcolor") info.dwBkColor = UIAttr::ParseColor(value);
    else if (name == L"itembkimage") info.sBkImage = value;
    else if (name == L"itemselectedtextcolor") info.dwSelectedTextColor = UIAttr::ParseColor(value);
    else if (name == L"itemselectedbkcolor") info.dwSelectedBkColor = UIAttr::ParseColor(value);
    else if (name == L"itemselectedimage") info.sSelectedImage = value;
    else if (name == L"itemhottextcolor") info.dwHotTextColor = UIAttr::ParseColor(value);
    else if (name == L"itemhotbkcolor") info.dwHotBkColor = UIAttr::ParseColor(value);
    else if (name == L"itemhotimage") info.sHotImage = value;
    else if (name == L"itemdisabledtextcolor") info.dwDisabledTextColor = UIAttr::ParseColor(value);
    else if (name == L"itemlinecolor") info.dwLineColor = UIAttr::ParseColor(value);
    else if (name == L"itemheight") info.nItemHeight = UIAttr::ParseInt(value);
    else if (name == L"itemshowhtml") info.bShowHtml = UIAttr::ParseBool(value);
    else if (name == L"itemalign") {
        CDuiString v(value);
        // The old alignment is cleared first so that the new one replaces it. Left has no bit of
        // its own, so a value with neither word means left; "center" is tested before "right".
        info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (v.Find(L"center") >= 0) info.uTextStyle |= DT_CENTER;
        else if (v.Find(L"right") >= 0) info.uTextStyle |= DT_RIGHT;
    } else used = false;
}

}  // namespace

// Header --------------------------------------------------------------------------------------

LPCTSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }
LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListHeaderItem") == 0) return this;
    return CLabelUI::GetInterface(pstrName);
}
void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"normalimage") == 0) m_sNormalImage = pstrValue;
    else if (std::wcscmp(pstrName, L"sepimage") == 0) m_sSepImage = pstrValue;
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}
// The separator is drawn second so that it lies on top of the background picture.
void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
    if (!m_sSepImage.IsEmpty()) DrawImage(hDC, m_sSepImage);
}

CListHeaderUI::CListHeaderUI() = default;
LPCTSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }
LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListHeader") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}
// An empty header takes no room, so a list without columns shows no strip. Otherwise a fixed
// height wins, then the tallest item, then 24 if all the items report 0.
SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    if (GetCount() == 0) return {0, 0};
    if (m_cxyFixed.cy > 0) return m_cxyFixed;
    int h = 0;
    for (int i = 0; i < GetCount(); ++i) h = std::max(h, static_cast<int>(GetItemAt(i)->EstimateSize(szAvailable).cy));
    return {0, h > 0 ? h : 24};
}

// Rows ----------------------------------------------------------------------------------------

template <class TControl>
LPVOID CListItemBaseUI<TControl>::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    return TControl::GetInterface(pstrName);
}
template <class TControl>
UINT CListItemBaseUI<TControl>::GetControlFlags() const {
    return UIFLAG_WANTRETURN;
}
template <class TControl>
void CListItemBaseUI<TControl>::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}
template <class TControl>
void CListItemBaseUI<TControl>::SetVisible(bool bVisible) {
    TControl::SetVisible(bVisible);
    if (!this->IsVisible() && m_bSelected) {
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
}
template <class TControl>
bool CListItemBaseUI<TControl>::Select(bool bSelect) {
    if (!this->IsEnabled()) return false;
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    if (bSelect && m_pOwner) m_pOwner->SelectItem(m_iIndex);
    this->Invalidate();
    return true;
}
template <class TControl>
bool CListItemBaseUI<TControl>::Activate() {
    if (!TControl::Activate()) return false;
    if (this->m_pManager) this->m_pManager->SendNotify(this, L"itemactivate");
    return true;
}
template <class TControl>
long CListItemBaseUI<TControl>::GetAccessibleRole() const {
    return ROLE_SYSTEM_LISTITEM;
}

template <class TControl>
bool CListItemBaseUI<TControl>::DoRowMouseEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        if (this->IsEnabled()) {
            if (this->m_pManager) this->m_pManager->SendNotify(this, L"itemclick");
            if (m_pOwner) m_pOwner->SelectItem(m_iIndex, true);
            this->Invalidate();
        }
        return true;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
        return true;
    case UIEVENT_MOUSEENTER:
        if (this->IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            this->Invalidate();
        }
        return true;
    case UIEVENT_MOUSELEAVE:
        if (m_uButtonState & UISTATE_HOT) {
            m_uButtonState &= ~UISTATE_HOT;
            this->Invalidate();
        }
        return true;
    default:
        return false;
    }
}

template <class TControl>
DWORD CListItemBaseUI<TControl>::RowBkColor(const TListInfoUI& info, bool disabled) const {
    DWORD bk = 0;
    if ((m_uButtonState & UISTATE_HOT) && info.dwHotBkColor) bk = info.dwHotBkColor;
    if (m_bSelected && info.dwSelectedBkColor) bk = info.dwSelectedBkColor;
    if (disabled) bk = info.dwDisabledBkColor;
    if (!bk) bk = info.dwBkColor;
    return bk;
}

template <class TControl>
void CListItemBaseUI<TControl>::DrawRowLine(HDC hDC, const TListInfoUI& info, const RECT& rcItem) {
    if (!info.dwLineColor) return;
    RECT rcLine = {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1};
    CRenderEngine::DrawLine(hDC, rcLine, 1, info.dwLineColor);
}

template class CListItemBaseUI<CControlUI>;
template class CListItemBaseUI<CHorizontalLayoutUI>;

// Plain list element --------------------------------------------------------------------------

LPCTSTR CListElementUI::GetClass() const { return L"ListElementUI"; }
LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListElement") == 0) return static_cast<CListElementUI*>(this);
    return CListItemBaseUI::GetInterface(pstrName);
}

void CListElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    if (DoRowMouseEvent(event)) return;
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        if (IsEnabled() && event.chKey == VK_RETURN) {
            Activate();
            Invalidate();
            return;
        }
        if (m_pOwner) m_pOwner->DoEvent(event);
        return;
    case UIEVENT_SCROLLWHEEL:
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    default:
        break;
    }
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListElementUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

// A row that has not been added yet has no owner, so Select only sets the flag; AddAt later makes
// it the owner's selection.
void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"selected") == 0) Select(UIAttr::ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD bk = RowBkColor(*info, !IsEnabled());
    if (bk) CRenderEngine::DrawColor(hDC, m_rcItem, bk);
    if (m_bSelected && !info->sSelectedImage.IsEmpty()) DrawImage(hDC, info->sSelectedImage);
    else if ((m_uButtonState & UISTATE_HOT) && !info->sHotImage.IsEmpty()) DrawImage(hDC, info->sHotImage);
    else if (!info->sBkImage.IsEmpty()) DrawImage(hDC, info->sBkImage);
    DrawRowLine(hDC, *info, rcItem);
}

// Text rows -----------------------------------------------------------------------------------

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }
LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListLabelElement") == 0) return this;
    return CListElementUI::GetInterface(pstrName);
}
void CListLabelElementUI::DoEvent(TEventUI& event) { CListElementUI::DoEvent(event); }

// The row's fixed height comes first, then the list's item height, then the font height plus 8: a
// 16 high font gives 24. Without an owner or a manager there is no style or font to ask, so the
// fixed size is returned as it is.
SIZE CListLabelElementUI::EstimateSize(SIZE) {
    if (!m_pOwner || !m_pManager) return m_cxyFixed;
    SIZE sz = m_cxyFixed;
    TListInfoUI* info = m_pOwner->GetListInfo();
    if (sz.cy == 0) sz.cy = info->nItemHeight > 0 ? info->nItemHeight : m_pManager->GetFontInfo(info->nFont)->tm.tmHeight + 8;
    return sz;
}

void CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // IntersectRect also stores the part to repaint in m_rcPaint; it returns zero when the row
    // lies outside the area, and nothing is drawn.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_sText.IsEmpty() || !m_pOwner || !m_pManager) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    // The tests run from weakest to strongest, so disabled overrides selected and selected
    // overrides hot.
    DWORD color = info->dwTextColor;
    if ((m_uButtonState & UISTATE_HOT) && info->dwHotTextColor) color = info->dwHotTextColor;
    if (m_bSelected) color = info->dwSelectedTextColor;
    if (!IsEnabled()) color = info->dwDisabledTextColor;
    RECT rc = rcItem;
    rc.left += info->rcTextPadding.left;
    rc.right -= info->rcTextPadding.right;
    rc.top += info->rcTextPadding.top;
    rc.bottom -= info->rcTextPadding.bottom;
    // Both ways keep the text on one line, but only plain text gets an ellipsis when it is too
    // wide.
    if (info->bShowHtml) CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, info->nFont, info->uTextStyle | DT_SINGLELINE);
    else CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, info->nFont, info->uTextStyle | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// Container rows ------------------------------------------------------------------------------

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }
LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ListContainerElement") == 0) return static_cast<CListContainerElementUI*>(this);
    return CListItemBaseUI::GetInterface(pstrName);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (DoRowMouseEvent(event)) return;
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) Activate();
        return;
    case UIEVENT_KEYDOWN:
        if (m_pOwner) m_pOwner->DoEvent(event);
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    if (m_pOwner) {
        TListInfoUI* info = m_pOwner->GetListInfo();
        DWORD bk = RowBkColor(*info, false);
        if (bk) CRenderEngine::DrawColor(hDC, m_rcItem, bk);
        DrawRowLine(hDC, *info, m_rcItem);
    }
    CContainerUI::DoPaint(hDC, rcPaint);
}

// List ----------------------------------------------------------------------------------------

CListBodyUI::CListBodyUI() { EnableScrollBar(true); }
LPCTSTR CListBodyUI::GetClass() const { return L"ListBodyUI"; }

// The base AddAt is named on purpose: CListUI::AddAt would refuse the header, since it is already
// m_pHeader, and would try to put the body inside itself.
CListUI::CListUI() {
    m_pHeader = new CListHeaderUI;
    m_pList = new CListBodyUI;
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    CVerticalLayoutUI::AddAt(m_pList, 1);
}

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"List") == 0) return static_cast<CListUI*>(this);
    if (std::wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

CControlUI* CListUI::GetItemAt(int iIndex) const { return m_pList->GetItemAt(iIndex); }
int CListUI::GetItemIndex(CControlUI* pControl) const {
    if (pControl && pControl->GetInterface(L"ListHeader")) return CVerticalLayoutUI::GetItemIndex(pControl);
    return m_pList->GetItemIndex(pControl);
}
bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    if (!m_pList->SetItemIndex(pControl, iIndex)) return false;
    ReindexRows(*m_pList);
    return true;
}
int CListUI::GetCount() const { return m_pList->GetCount(); }

bool CListUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl) return false;
    if (pControl->GetInterface(L"ListHeader")) {
        if (m_pHeader != pControl && m_pHeader->GetCount() == 0) {
            CVerticalLayoutUI::RemoveAt(CVerticalLayoutUI::GetItemIndex(m_pHeader));
            m_pHeader = static_cast<CListHeaderUI*>(pControl);
            return CVerticalLayoutUI::AddAt(pControl, 0);
        }
        return false;
    }
    if (pControl->GetInterface(L"ListHeaderItem")) {
        m_pHeader->Add(pControl);
        m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), 32);
        return true;
    }
    IListItemUI* item = AsListItem(pControl);
    if (item) item->SetOwner(this);
    if (!m_pList->AddAt(pControl, iIndex)) return false;
    NoteRowAdded(*m_pList, item, iIndex, m_iCurSel);
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int index = m_pList->GetItemIndex(pControl);
    if (index < 0) return false;
    return RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
    NoteRowRemoved(*m_pList, iIndex, m_iCurSel);
    return true;
}

// Only the rows go; the header and its columns stay. The selection is reset first, so that it does
// not name a row that is being removed.
void CListUI::RemoveAll() {
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    DropSelection(*m_pList, m_iCurSel);
    IListItemUI* item = SelectableRow(*m_pList, iIndex);
    if (!item) return false;
    m_iCurSel = iIndex;
    item->Select(true);
    EnsureVisible(iIndex);
    if (bTakeFocus) GetItemAt(iIndex)->SetFocus();
    if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    return true;
}

// Scrolls by just the part that sticks out. With the body at 100 to 300, a row at 290 to 314 adds
// 14 to the scroll position, and a row at 80 to 104 takes off 20. A row fully inside changes
// nothing.
void CListUI::EnsureVisible(int iIndex) {
    CControlUI* p = GetItemAt(iIndex);
    if (!p) return;
    RECT rcList = m_pList->GetPos();
    RECT rcItem = p->GetPos();
    SIZE pos = m_pList->GetScrollPos();
    if (rcItem.top < rcList.top) pos.cy -= rcList.top - rcItem.top;
    else if (rcItem.bottom > rcList.bottom) pos.cy += rcItem.bottom - rcList.bottom;
    else return;
    m_pList->SetScrollPos(pos);
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) { CVerticalLayoutUI::SetPos(rc, bNeedInvalidate); }

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN) {
        switch (event.chKey) {
        // The index is held inside the list, so Up on the first row and Down on the last ask for
        // the current row and SelectItem returns at once. With nothing selected both keys go to
        // row 0.
        case VK_UP: SelectItem(std::max(0, m_iCurSel - 1), true); return;
        case VK_DOWN: SelectItem(std::min(GetCount() - 1, m_iCurSel + 1), true); return;
        case VK_HOME: SelectItem(0, true); return;
        case VK_END: SelectItem(GetCount() - 1, true); return;
        default: break;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    CDuiString name(pstrName);
    bool used = false;
    // The row style names are tried first; only a name not found there reaches the list's own
    // attributes and then the layout.
    ApplyListInfoAttribute(m_ListInfo, name, pstrValue, used);
    if (used) {
        Invalidate();
        return;
    }
    // Any value but "hidden" shows the header.
    if (name == L"header") m_pHeader->SetVisible(CDuiString(pstrValue) != L"hidden");
    else if (name == L"vscrollbar") m_pList->EnableScrollBar(UIAttr::ParseBool(pstrValue));
    else CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
}

long CListUI::GetAccessibleRole() const { return ROLE_SYSTEM_LIST; }

// Combo ---------------------------------------------------------------------------------------

// The drop-down of a combo: a pop-up window that borrows the combo's rows while it is open.
class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    explicit CComboWnd(CComboUI* owner) : m_pOwner(owner) {}
    bool Open();
    void Detach();
    LPCTSTR GetWindowClassName() const override { return L"DuiComboWnd"; }
    void Notify(TNotifyUI&) override {}

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND) override;
    void GiveBackRows();

    CComboUI* m_pOwner;
    // The pop-up is a window of its own, so it needs its own paint manager and control tree.
    CPaintManagerUI m_pm;
    // Made in WM_CREATE and null until then, which GiveBackRows tests.
    CVerticalLayoutUI* m_pLayout = nullptr;
    // Set when a focus loss or a click has posted the close, so that the other does not post a
    // second one.
    bool m_bClosing = false;
};

// Measures the rows, places the window under the combo or, if there is no room, above it, and
// shows it. WM_CREATE runs inside Create, so the rows have already moved in when Create returns.
bool CComboWnd::Open() {
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    RECT rc = m_pOwner->GetPos();
    SIZE drop = m_pOwner->GetDropBoxSize();
    int width = drop.cx > 0 ? drop.cx : rc.right - rc.left;
    // Starts at 2 and adds each visible row: three rows of 24 give 74.
    int height = 2;
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* item = m_pOwner->GetItemAt(i);
        if (!item->IsVisible()) continue;
        height += item->EstimateSize({width, 0}).cy;
    }
    // The rows beyond this height are reached with the layout's scroll bar.
    if (drop.cy > 0 && height > drop.cy) height = drop.cy;
    // A WS_POPUP window is placed in screen coordinates, but the combo's rectangle is relative to
    // its paint window.
    POINT pt = {rc.left, rc.bottom};
    ::ClientToScreen(ownerPm->GetPaintWindow(), &pt);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
    // With the combo at 1000 to 1024 on the screen, a work area ending at 1040 and a height of 74,
    // the bottom would be at 1098; the pop-up then starts at 1000 - 74 = 926. The work area leaves
    // out the taskbar.
    if (pt.y + height > mi.rcWork.bottom) {
        POINT top = {rc.left, rc.top};
        ::ClientToScreen(ownerPm->GetPaintWindow(), &top);
        pt.y = top.y - height;
    }
    if (!Create(ownerPm->GetPaintWindow(), nullptr, WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, pt.x, pt.y,
                width, height))
        return false;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetFocus(m_hWnd);
    return true;
}

// Undoes what WM_CREATE did with the rows. It can run twice, from Detach and then from
// OnFinalMessage; the second time the layout is empty and m_pOwner is null.
void CComboWnd::GiveBackRows() {
    if (!m_pLayout) return;
    m_pLayout->RemoveAll();  // auto-destroy is off: rows only leave the pop-up
    if (!m_pOwner) return;
    // The combo's manager and parent are set again, as the rows would otherwise still refer to the
    // pop-up, which is about to go.
    for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pOwner->GetItemAt(i)->SetManager(m_pOwner->GetManager(), m_pOwner, false);
}

// The rows go back while the owner is still known; after that the window no longer touches the
// combo.
void CComboWnd::Detach() {
    GiveBackRows();
    m_pOwner = nullptr;
}

// Builds the pop-up's tree on creation, turns focus loss, a mouse release, Escape and Return into
// a close, and gives the remaining messages to m_pm first and then to the base class.
LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        m_pm.Init(m_hWnd);
        m_pLayout = new CVerticalLayoutUI;
        // The combo goes on owning the rows, so this layout must not delete them.
        m_pLayout->SetAutoDestroy(false);
        m_pLayout->EnableScrollBar(true);
        m_pLayout->SetBkColor(0xFFFFFFFF);
        m_pm.AttachDialog(m_pLayout);
        for (int i = 0; i < m_pOwner->GetCount(); ++i) {
            CControlUI* item = m_pOwner->GetItemAt(i);
            // The combo's own item list still holds the row as well, so its count and indexes stay
            // valid while the pop-up is open.
            m_pLayout->Add(item);
            // The row's owner stays the combo (selection goes there).
            IListItemUI* li = AsListItem(item);
            if (li) li->SetOwner(m_pOwner);
        }
        m_pm.AddNotifier(this);
        return 0;
    }
    if (uMsg == WM_CLOSE) {
        ::DestroyWindow(m_hWnd);
        return 0;
    }
    if (uMsg == WM_KILLFOCUS) {
        // Posted, so that the window is not destroyed in the middle of the focus change.
        if (!m_bClosing && reinterpret_cast<HWND>(wParam) != m_hWnd) {
            m_bClosing = true;
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
    } else if (uMsg == WM_LBUTTONUP) {
        // A click on a row chose it: the drop-down closes.
        LRESULT lRes = 0;
        // The row was selected on the press. The tree still gets the release before the close is
        // posted.
        m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
        if (!m_bClosing) {
            m_bClosing = true;
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        return 0;
    } else if (uMsg == WM_KEYDOWN) {
        // The arrow keys change the combo's selection at once, so Return has nothing left to
        // confirm and only closes.
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (m_pOwner && (wParam == VK_UP || wParam == VK_DOWN)) {
            // A step past either end is dropped: with three rows and row 2 selected, Down gives 3
            // and does nothing. With nothing selected, Down gives 0, the first row.
            int sel = m_pOwner->GetCurSel() + (wParam == VK_UP ? -1 : 1);
            if (sel >= 0 && sel < m_pOwner->GetCount()) m_pOwner->SelectItem(sel);
            return 0;
        }
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// The rows leave before the delete, because m_pm goes with this object. A combo that is still
// attached forgets the window and loses its pushed look; after Detach only the delete is left.
void CComboWnd::OnFinalMessage(HWND) {
    GiveBackRows();
    if (m_pOwner) {
        m_pOwner->m_pWindow = nullptr;
        m_pOwner->m_uButtonState &= ~UISTATE_PUSHED;
        m_pOwner->Invalidate();
    }
    // The layout (and the pop-up's tree) goes with m_pm; the rows were given back already.
    delete this;
}

CComboUI::CComboUI() {
    // The 20 on the right keeps the text clear of the arrow, which PaintStatusImage draws from 15
    // to 7 pixels before the right edge.
    m_rcTextPadding = {4, 0, 20, 0};
    m_ListInfo.rcTextPadding = {4, 0, 4, 0};
}

CComboUI::~CComboUI() { CloseDropDown(); }

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }

LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Combo") == 0) return static_cast<CComboUI*>(this);
    if (std::wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const { return UIFLAG_TABSTOP | UIFLAG_SETCURSOR; }

// The combo has no text of its own: it is the selected row's text, or empty when nothing is
// selected.
CDuiString CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_iCurSel);
    return item ? item->GetText() : CDuiString();
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    DropSelection(*this, m_iCurSel);
    IListItemUI* item = SelectableRow(*this, iIndex);
    if (!item) {
        Invalidate();
        return false;
    }
    m_iCurSel = iIndex;
    item->Select(true);
    if (bTakeFocus) SetFocus();
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    return true;
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::SetItemIndex(pControl, iIndex)) return false;
    ReindexRows(*this);
    return true;
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    IListItemUI* item = AsListItem(pControl);
    if (item) item->SetOwner(this);
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    NoteRowAdded(*this, item, iIndex, m_iCurSel);
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CloseDropDown();
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    NoteRowRemoved(*this, iIndex, m_iCurSel);
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

void CComboUI::CloseDropDownForTesting() { CloseDropDown(); }

void CComboUI::CloseDropDown() {
    if (!m_pWindow) return;
    CComboWnd* w = m_pWindow;
    m_pWindow = nullptr;
    w->Detach();
    if (::IsWindow(w->GetHWND())) ::DestroyWindow(w->GetHWND());
}

// Opens the drop-down. If it is already open, or there is no paint window to open it from, the
// call succeeds without doing anything; "dropdown" is sent only after a new pop-up has opened.
bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pWindow || !m_pManager || !m_pManager->GetPaintWindow()) return true;
    m_pWindow = new CComboWnd(this);
    if (!m_pWindow->Open()) {
        delete m_pWindow;
        m_pWindow = nullptr;
        return false;
    }
    if (m_pManager) m_pManager->SendNotify(this, L"dropdown");
    Invalidate();
    return true;
}

void CComboUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The rows are laid out by the drop-down, not inside the combo.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            Activate();
            // The captured bit lasts until the button is released, but the pushed bit stays until
            // the pop-up's OnFinalMessage clears it.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        }
        return;
    case UIEVENT_BUTTONUP:
        m_uButtonState &= ~UISTATE_CAPTURED;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_KEYDOWN:
        switch (event.chKey) {
        case VK_F4: Activate(); return;
        // Up and Down change the selection without opening the pop-up and stop at the ends. With
        // nothing selected Down takes row 0 and Up does nothing.
        case VK_UP: if (m_iCurSel > 0) SelectItem(m_iCurSel - 1); return;
        case VK_DOWN: if (m_iCurSel + 1 < GetCount()) SelectItem(m_iCurSel + 1); return;
        default: break;
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        // The wheel goes to the parent, so scrolling over a combo does not change its selection.
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    CDuiString name(pstrName);
    bool used = false;
    ApplyListInfoAttribute(m_ListInfo, name, pstrValue, used);
    if (used) return;
    // This is the padding of the text in the box; the rows' padding is "itemtextpadding", which
    // has already been handled above.
    if (name == L"textpadding") SetTextPadding(UIAttr::ParseRect(pstrValue));
    else if (name == L"normalimage") m_sNormalImage = pstrValue;
    else if (name == L"hotimage") m_sHotImage = pstrValue;
    else if (name == L"pushedimage") m_sPushedImage = pstrValue;
    else if (name == L"focusedimage") m_sFocusedImage = pstrValue;
    else if (name == L"disabledimage") m_sDisabledImage = pstrValue;
    else if (name == L"dropboxsize") SetDropBoxSize(UIAttr::ParseSize(pstrValue));
    else if (name == L"font") m_iFont = UIAttr::ParseInt(pstrValue);
    else if (name == L"textcolor") m_dwTextColor = UIAttr::ParseColor(pstrValue);
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// Skips the container's painting on purpose: the rows are children of the combo but are drawn only
// in the pop-up.
void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) { CControlUI::DoPaint(hDC, rcPaint); }

void CComboUI::PaintStatusImage(HDC hDC) {
    // The first state that applies and has a picture is drawn, in the order disabled, pushed, hot,
    // focused. The normal picture follows if none was drawn.
    bool drawn = false;
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) drawn = DrawImage(hDC, m_sDisabledImage);
    else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) drawn = DrawImage(hDC, m_sPushedImage);
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) drawn = DrawImage(hDC, m_sHotImage);
    else if (m_bFocused && !m_sFocusedImage.IsEmpty()) drawn = DrawImage(hDC, m_sFocusedImage);
    if (!drawn && !m_sNormalImage.IsEmpty()) drawn = DrawImage(hDC, m_sNormalImage);
    if (!drawn && m_sNormalImage.IsEmpty()) {
        // No images: a plain box with a drop-down arrow.
        CRenderEngine::DrawRect(hDC, m_rcItem, 1, (m_uButtonState & UISTATE_HOT) ? 0xFF3C8CDC : 0xFFA0A0A0);
        // For a combo with right edge 200 and height 0 to 24, the centre is 189, 12 and the
        // corners are 185, 10 and 193, 10 with the tip at 189, 15, so the arrow points down.
        int cx = m_rcItem.right - 11, cy = (m_rcItem.top + m_rcItem.bottom) / 2;
        POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 3}};
        CScopedGdiObject<HBRUSH> br(::CreateSolidBrush(RGB(90, 90, 90)));
        // The old brush and pen are selected back before br goes out of scope, because GDI does
        // not delete a brush that is still selected.
        HGDIOBJ oldBrush = ::SelectObject(hDC, br.Get());
        HGDIOBJ oldPen = ::SelectObject(hDC, ::GetStockObject(NULL_PEN));
        ::Polygon(hDC, tri, 3);
        ::SelectObject(hDC, oldPen);
        ::SelectObject(hDC, oldBrush);
    }
}

// Draws the selected row's text in the box; with no selection the box stays empty.
void CComboUI::PaintText(HDC hDC) {
    CControlUI* item = GetItemAt(m_iCurSel);
    if (!item || !m_pManager) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) color = m_pManager->GetDefaultDisabledColor();
    // A negative m_iFont means the combo has no font of its own, so it uses the rows' font.
    CRenderEngine::DrawText(hDC, m_pManager, rc, item->GetText(), color, m_iFont >= 0 ? m_iFont : m_ListInfo.nFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

long CComboUI::GetAccessibleRole() const { return ROLE_SYSTEM_COMBOBOX; }

// Picks the first visible, enabled row whose text matches exactly, with null taken as empty text.
// A combo takes no free text, so an unknown value leaves the selection as it was. Naming the
// current row succeeds without a notification.
HRESULT CComboUI::SetAccessibleValue(LPCTSTR pstrValue) {
    if (!IsVisible() || !IsEnabled()) return E_FAIL;
    CDuiString wanted(pstrValue ? pstrValue : L"");
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* row = GetItemAt(i);
        if (!row || !row->IsVisible() || !row->IsEnabled() || row->GetText() != wanted) continue;
        return SelectItem(i) ? S_OK : E_FAIL;
    }
    return E_INVALIDARG;
}
