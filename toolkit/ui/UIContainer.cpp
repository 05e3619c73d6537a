#include "ui/UIContainer.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/UIDlgBuilder.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace {
// ContentRect and the vertical layout hold this width back, and DoPaint draws the bar in it, so
// they must agree.
const int kScrollBarWidth = 8;
const int kScrollLine = 30;

// The lower bound wins when the bounds cross: Clamp(50, 80, 60) gives 80.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // With the delay off, RemoveAll deletes owned children here instead of queueing them with the
    // manager to outlive their parent.
    m_bDelayedDestroy = false;
    RemoveAll();
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// The casts matter because of multiple inheritance: the IContainerUI part may sit at a different
// address from the CContainerUI object. A caller must cast the returned pointer back to exactly
// the type it asked for by name.
LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (std::wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(iIndex)];
}

// Returns -1 for a control that is not a child; GetItemAt and SelectItem reject that value through
// their range checks.
int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// iIndex is the position the control has after the move. In A B C D, moving A to 2 first leaves B
// C D and then gives B C A D. The index must be below the current count, which keeps the insert
// valid once the list is one shorter.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int old = GetItemIndex(pControl);
    if (old < 0 || iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return false;
    m_items.erase(m_items.begin() + old);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

// Goes through the virtual AddAt, so a derived class that overrides AddAt also sees controls added
// here.
bool CContainerUI::Add(CControlUI* pControl) {
    return AddAt(pControl, static_cast<int>(m_items.size()));
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    // An index equal to the count is allowed and appends. On false the control has not been
    // stored, so it still belongs to the caller.
    if (!pControl || iIndex < 0 || iIndex > static_cast<int>(m_items.size())) return false;
    // The control gets its parent before it enters the list. Without a manager only the parent
    // link is set; SetManager passes the manager down later.
    if (m_pManager) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(nullptr, this, false);
    // A child added to a hidden container must be hidden with it, or it would count as visible
    // until the next visibility change.
    if (!IsVisible()) pControl->SetInternVisible(false);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    // Own items only (derived lists keep their rows elsewhere and override the virtual lookups).
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return false;
    CControlUI* pControl = m_items[static_cast<size_t>(iIndex)];
    // The entry leaves the list before the control is destroyed, so nothing can reach a dead
    // pointer through m_items.
    m_items.erase(m_items.begin() + iIndex);
    NeedUpdate();
    if (!bDoNotDestroy && m_bAutoDestroy) {
        // Deleted after the current message: a control may remove itself from a handler.
        if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(pControl);
        else delete pControl;
    } else if (m_pManager) {
        // The control lives on and now belongs to the caller; the manager is told that it has left
        // this container.
        m_pManager->ReapObjects(pControl);
    }
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // Emptying m_items first means that code run while children are destroyed sees an empty
    // container and cannot disturb this loop.
    items.swap(m_items);
    for (CControlUI* p : items) {
        if (m_bAutoDestroy) {
            if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(p);
            else delete p;
        } else if (m_pManager) {
            m_pManager->ReapObjects(p);
        }
    }
    m_iScrollPos = 0;
    NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
    // The wheel is taken only while the content overflows, and then even at either end of the
    // range. Otherwise the base class gets the event.
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll && m_iScrollRange > 0) {
        if (LOWORD(event.wParam) == SB_LINEUP) LineUp();
        else LineDown();
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Passes on IsVisible(), read after the base call, rather than bVisible, so children follow
    // the state the container really ended up in.
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

// The call is virtual, so nested containers carry the state down through the whole subtree.
void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

// The children's own flags stay as they are. They still become unreachable for searches with
// UIFIND_ENABLED, because FindControl stops at a disabled container.
void CContainerUI::SetEnabled(bool bEnabled) {
    CControlUI::SetEnabled(bEnabled);
}

// Affects the container itself only; whether the mouse reaches its children is governed by
// m_bMouseChildEnabled.
void CContainerUI::SetMouseEnabled(bool bEnabled) { CControlUI::SetMouseEnabled(bEnabled); }

RECT CContainerUI::GetInset() const { return m_rcInset; }
void CContainerUI::SetInset(RECT rcInset) { m_rcInset = rcInset; NeedUpdate(); }
int CContainerUI::GetChildPadding() const { return m_iChildPadding; }
// The gap lies between neighbours, not before the first or after the last child. The linear and
// tile layouts apply it.
void CContainerUI::SetChildPadding(int iPadding) { m_iChildPadding = iPadding; NeedUpdate(); }
bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
// Turning this off hands ownership to the caller: the destructor then leaves the children alive
// too.
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool) {
    // This only permits a bar. It appears once ProcessScrollRange finds more content than fits.
    m_bVScroll = bEnableVertical;
    NeedUpdate();
}

SIZE CContainerUI::GetScrollPos() const { return {0, m_iScrollPos}; }
SIZE CContainerUI::GetScrollRange() const { return {0, m_iScrollRange}; }

// The position is held between 0 and the range from the last layout. With a range of 50, a
// LineDown from 30 asks for 60 and gets 50. An unchanged position returns early and saves a layout
// pass.
void CContainerUI::SetScrollPos(SIZE szPos) {
    int pos = Clamp(szPos.cy, 0, m_iScrollRange);
    if (pos == m_iScrollPos) return;
    m_iScrollPos = pos;
    // Scrolling is a fresh layout in the same rectangle: the virtual SetPos places the children
    // again from the new offset.
    SetPos(m_rcItem, true);
}

void CContainerUI::LineUp() { SetScrollPos({0, m_iScrollPos - kScrollLine}); }
void CContainerUI::LineDown() { SetScrollPos({0, m_iScrollPos + kScrollLine}); }

// The range is the part of the content that does not fit. With a height of 300 and insets of 10
// and 10, 280 is available, so 400 needed gives a range of 120.
void CContainerUI::ProcessScrollRange(int cyNeeded) {
    RECT rc = m_rcItem;
    int avail = (rc.bottom - rc.top) - m_rcInset.top - m_rcInset.bottom;
    m_iScrollRange = m_bVScroll ? std::max(0, cyNeeded - avail) : 0;
    // Content may have shrunk or the window grown since the last scroll, so an old position of 150
    // drops to 120 in a range of 120.
    if (m_iScrollPos > m_iScrollRange) m_iScrollPos = m_iScrollRange;
}

RECT CContainerUI::InsetRect() const {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    return rc;
}

RECT CContainerUI::ContentRect() const {
    RECT rc = InsetRect();
    if (m_bVScroll && m_iScrollRange > 0) rc.right -= kScrollBarWidth;
    return rc;
}

// The offset counts from the item rectangle, so neither inset nor scrolling moves a floating
// child. With the item's left at 100, x 20 and width 50, it spans 120 to 170. Hidden and
// non-floating children are left alone.
void CContainerUI::SetFloatPos(int iIndex) {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return;
    CControlUI* pControl = m_items[static_cast<size_t>(iIndex)];
    if (!pControl->IsVisible() || !pControl->IsFloat()) return;
    SIZE szXY = pControl->GetFixedXY();
    SIZE sz = {pControl->GetFixedWidth(), pControl->GetFixedHeight()};
    RECT rcCtrl;
    rcCtrl.left = m_rcItem.left + szXY.cx;
    rcCtrl.top = m_rcItem.top + szXY.cy;
    rcCtrl.right = rcCtrl.left + sz.cx;
    rcCtrl.bottom = rcCtrl.top + sz.cy;
    pControl->SetPos(rcCtrl, false);
}

void CContainerUI::SetFloatPositions() {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[static_cast<size_t>(i)]->IsFloat()) SetFloatPos(i);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Must come first: ContentRect reads m_rcItem.
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.empty()) return;
    RECT content = ContentRect();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* p = m_items[static_cast<size_t>(i)];
        // Hidden children keep their old rectangle, so showing one needs another layout pass.
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(i);
        } else {
            // A plain container stacks its children on top of each other over its content.
            RECT padding = p->GetPadding();
            RECT r = {content.left + padding.left, content.top + padding.top, content.right - padding.right,
                      content.bottom - padding.bottom};
            // An estimate of 0 on an axis means fill it. In a content width of 200 with padding 5
            // and 5, the child is offered 190; an estimate of 80 makes it 80 wide from the left,
            // and 0 leaves it 190.
            SIZE fixed = p->EstimateSize({r.right - r.left, r.bottom - r.top});
            if (fixed.cx > 0) r.right = r.left + fixed.cx;
            if (fixed.cy > 0) r.bottom = r.top + fixed.cy;
            p->SetPos(r, false);
        }
    }
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcTemp.left, rcTemp.top, rcTemp.right, rcTemp.bottom);
    CControlUI::DoPaint(hDC, rcPaint);
    if (!m_items.empty()) {
        RECT rc = InsetRect();
        RECT clip;
        if (::IntersectRect(&clip, &rcTemp, &rc)) {
            for (CControlUI* p : m_items) {
                if (!p->IsVisible()) continue;
                RECT childPaint;
                if (p->IsFloat()) {
                    if (!::IntersectRect(&childPaint, &rcTemp, &p->GetPos())) continue;
                    p->DoPaint(hDC, rcTemp);
                } else {
                    if (!::IntersectRect(&childPaint, &clip, &p->GetPos())) continue;
                    int s2 = ::SaveDC(hDC);
                    ::IntersectClipRect(hDC, clip.left, clip.top, clip.right, clip.bottom);
                    p->DoPaint(hDC, clip);
                    ::RestoreDC(hDC, s2);
                }
            }
        }
    }
    if (m_bVScroll && m_iScrollRange > 0) {
        RECT bar = {m_rcItem.right - m_rcInset.right - kScrollBarWidth, m_rcItem.top + m_rcInset.top,
                    m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
        CRenderEngine::DrawColor(hDC, bar, 0xFFEFEFEF);
        int h = bar.bottom - bar.top;
        int thumb = std::max(20, h * h / (h + m_iScrollRange));
        int top = bar.top + (h - thumb) * m_iScrollPos / m_iScrollRange;
        RECT rcThumb = {bar.left + 1, top, bar.right - 1, top + thumb};
        CRenderEngine::DrawColor(hDC, rcThumb, 0xFFC2C2C2);
    }
    ::RestoreDC(hDC, saved);
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The wrapper makes == compare text; on the raw pointers it would compare addresses.
    const CDuiString name(pstrName);
    if (name == L"inset") SetInset(UIAttr::ParseRect(pstrValue));
    else if (name == L"mousechild") SetMouseChildEnabled(UIAttr::ParseBool(pstrValue));
    else if (name == L"vscrollbar") EnableScrollBar(UIAttr::ParseBool(pstrValue));
    else if (name == L"childpadding") SetChildPadding(UIAttr::ParseInt(pstrValue));
    else if (name == L"autodestroy") SetAutoDestroy(UIAttr::ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Reaches the whole subtree through nested containers, which is how children added before a
    // manager existed receive one.
    for (CControlUI* p : m_items) p->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        if (!::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
        if (!m_bMouseChildEnabled) {
            return m_bMouseEnabled ? Proc(this, pData) : nullptr;
        }
        // Children first, the topmost (last painted) first; floating ones are not clipped.
        RECT content = InsetRect();
        POINT pt = *static_cast<LPPOINT>(pData);
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (!(*it)->IsFloat() && !::PtInRect(&content, pt)) continue;
            CControlUI* found = (*it)->FindControl(Proc, pData, uFlags);
            if (found) return found;
        }
        return m_bMouseEnabled ? Proc(this, pData) : nullptr;
    }
    if (uFlags & UIFIND_ME_FIRST) {
        CControlUI* me = Proc(this, pData);
        if (me) return me;
    }
    for (CControlUI* p : m_items) {
        CControlUI* found = p->FindControl(Proc, pData, uFlags);
        if (found) return found;
    }
    if (!(uFlags & UIFIND_ME_FIRST)) return Proc(this, pData);
    return nullptr;
}

long CContainerUI::GetAccessibleRole() const { return ROLE_SYSTEM_GROUPING; }

// Linear layouts ------------------------------------------------------------------------------

namespace {

// Shares `length` along the main axis among the children; `vertical` picks the axis.
void LayoutLinear(CContainerUI* self, std::vector<CControlUI*>& items, RECT rc, int childPadding, bool vertical,
                  int scrollPos, int* neededOut) {
    // Works in two passes: the first measures and sums what is fixed, the second places. A size of
    // 0 along the main axis marks a child that shares the free length. With 311 available, a gap
    // of 5, one child of 100 and two flexible ones, 110 is fixed and 201 is free; the flexible
    // ones get 100 and 101.
    const int avail = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    const int cross = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    int nAdjustables = 0, fixedTotal = 0, nEstimate = 0;
    // Keeps the measurements for the second pass, so both passes work from the same sizes. Entries
    // of skipped children are never read.
    std::vector<SIZE> est(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI* p = items[i];
        if (!p->IsVisible() || p->IsFloat()) continue;
        SIZE sz = p->EstimateSize({rc.right - rc.left, rc.bottom - rc.top});
        est[i] = sz;
        RECT pad = p->GetPadding();
        int main = vertical ? sz.cy : sz.cx;
        if (main == 0) {
            ++nAdjustables;
        } else {
            int lo = vertical ? p->GetMinHeight() : p->GetMinWidth();
            int hi = vertical ? p->GetMaxHeight() : p->GetMaxWidth();
            // Limited here just as in the second pass, so the sum matches the lengths really
            // placed.
            main = Clamp(main, lo, hi);
            fixedTotal += main;
        }
        fixedTotal += vertical ? pad.top + pad.bottom : pad.left + pad.right;
        ++nEstimate;
    }
    if (nEstimate > 1) fixedTotal += (nEstimate - 1) * childPadding;
    int expand = 0, remainder = 0;
    if (nAdjustables > 0) {
        // When the fixed parts overflow, nothing is free: flexible children get 0 and the later
        // Clamp raises them to their minimum.
        int free = std::max(0, avail - fixedTotal);
        expand = free / nAdjustables;
        remainder = free - expand * nAdjustables;
    }
    // Scrolling starts the run before the visible edge: a top of 10 with an offset of 30 starts at
    // -20.
    int pos = (vertical ? rc.top : rc.left) - scrollPos;
    int adjustSeen = 0;
    int needed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI* p = items[i];
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) continue;
        RECT pad = p->GetPadding();
        SIZE sz = est[i];
        int main = vertical ? sz.cy : sz.cx;
        int lo = vertical ? p->GetMinHeight() : p->GetMinWidth();
        int hi = vertical ? p->GetMaxHeight() : p->GetMaxWidth();
        if (main == 0) {
            ++adjustSeen;
            // The last flexible child takes the rounding remainder, so the row ends exactly at the
            // edge.
            main = expand + (adjustSeen == nAdjustables ? remainder : 0);
        }
        main = Clamp(main, lo, hi);
        int crossSize = vertical ? p->GetFixedWidth() : p->GetFixedHeight();
        int crossPad = vertical ? pad.left + pad.right : pad.top + pad.bottom;
        int clo = vertical ? p->GetMinWidth() : p->GetMinHeight();
        int chi = vertical ? p->GetMaxWidth() : p->GetMaxHeight();
        // A cross size of 0 means fill the width or height, less the child's own padding.
        if (crossSize == 0) crossSize = cross - crossPad;
        crossSize = Clamp(crossSize, clo, chi);
        RECT r;
        if (vertical) {
            r.left = rc.left + pad.left;
            r.right = r.left + crossSize;
            r.top = pos + pad.top;
            r.bottom = r.top + main;
            pos = r.bottom + pad.bottom + childPadding;
        } else {
            r.top = rc.top + pad.top;
            r.bottom = r.top + crossSize;
            r.left = pos + pad.left;
            r.right = r.left + main;
            pos = r.right + pad.right + childPadding;
        }
        p->SetPos(r, false);
    }
    needed = fixedTotal + (nAdjustables > 0 ? expand * nAdjustables + remainder : 0);
    if (neededOut) *neededOut = needed;
    (void)self;
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"VerticalLayout") == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // Measure once without a bar to learn whether scrolling is needed.
    RECT content = InsetRect();
    if (m_bVScroll) {
        int needed = 0;
        for (CControlUI* p : m_items) {
            if (!p->IsVisible() || p->IsFloat()) continue;
            RECT pad = p->GetPadding();
            SIZE sz = p->EstimateSize({content.right - content.left, content.bottom - content.top});
            needed += std::max(static_cast<int>(sz.cy), p->GetMinHeight()) + pad.top + pad.bottom + m_iChildPadding;
        }
        if (needed > 0) needed -= m_iChildPadding;
        ProcessScrollRange(needed);
        if (m_iScrollRange > 0) content.right -= kScrollBarWidth;
        // Children without a height get their minimum in a scrolling list.
    }
    int needed = 0;
    LayoutLinear(this, m_items, content, m_iChildPadding, true, m_bVScroll ? m_iScrollPos : 0, &needed);
    SetFloatPositions();
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"HorizontalLayout") == 0) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = InsetRect();
    LayoutLinear(this, m_items, content, m_iChildPadding, false, 0, nullptr);
    SetFloatPositions();
}

// Tile layout ---------------------------------------------------------------------------------

LPCTSTR CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }

LPVOID CTileLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"TileLayout") == 0) return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CTileLayoutUI::SetItemSize(SIZE szItem) { m_szItem = szItem; NeedUpdate(); }
// Zero and negative counts are ignored because SetPos divides by the number of columns.
void CTileLayoutUI::SetColumns(int nCols) { if (nCols > 0) { m_nColumns = nCols; NeedUpdate(); } }

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"itemsize") == 0) SetItemSize(UIAttr::ParseSize(pstrValue));
    else if (std::wcscmp(pstrName, L"columns") == 0) SetColumns(UIAttr::ParseInt(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = InsetRect();
    int cols = m_nColumns;
    int width = content.right - content.left;
    if (m_szItem.cx > 0) cols = std::max(1, static_cast<int>((width + m_iChildPadding) / (m_szItem.cx + m_iChildPadding)));
    int cellW = m_szItem.cx > 0 ? m_szItem.cx : (width - (cols - 1) * m_iChildPadding) / cols;
    int x = content.left, y = content.top - (m_bVScroll ? m_iScrollPos : 0), col = 0, rowH = 0;
    int neededTop = y;
    for (CControlUI* p : m_items) {
        if (!p->IsVisible() || p->IsFloat()) continue;
        RECT pad = p->GetPadding();
        SIZE sz = p->EstimateSize({cellW, content.bottom - content.top});
        int h = m_szItem.cy > 0 ? m_szItem.cy : (sz.cy > 0 ? sz.cy : cellW);
        RECT r = {x + pad.left, y + pad.top, x + cellW - pad.right, y + h - pad.bottom};
        p->SetPos(r, false);
        rowH = std::max(rowH, h);
        if (++col >= cols) {
            col = 0;
            x = content.left;
            y += rowH + m_iChildPadding;
            rowH = 0;
        } else {
            x += cellW + m_iChildPadding;
        }
    }
    ProcessScrollRange(y + rowH - neededTop);
    SetFloatPositions();
}

// Tab layout ----------------------------------------------------------------------------------

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"TabLayout") == 0) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// Keeps m_iCurSel on the same page as the list shifts, and keeps pages other than the current one
// hidden.
bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // The page that selectedid was waiting for has arrived. It is selected directly, without the
    // focus change and the tabselect notification of SelectItem.
    if (m_iPendingSel >= 0 && iIndex == m_iPendingSel) {
        m_iPendingSel = -1;
        for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(GetItemAt(i) == pControl);
        m_iCurSel = iIndex;
        return true;
    }
    // Without a selection, the first page added visible becomes the current one.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else {
        // A page inserted at or before the current one pushes it up: current 2 with an insert at 1
        // becomes 3.
        if (iIndex <= m_iCurSel && m_iCurSel >= 0) ++m_iCurSel;
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    // Looked up before the removal, since the selection has to be corrected by index afterwards.
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    bool ok = CContainerUI::RemoveAt(index, bDoNotDestroy);
    if (!ok) return false;
    if (m_iCurSel == index) {
        // Cleared first, or SelectItem would take an equal index for no change and show nothing.
        // Removing page 1 of three selects the page that moved into 1; removing the last one
        // selects the new last.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(std::min(index, GetCount() - 1));
    } else if (m_iCurSel > index) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

bool CTabLayoutUI::SelectItem(int iIndex) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    // Choosing the current page succeeds without a notification.
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    // Set before the pages switch and the notification goes out, so handlers that ask for
    // GetCurSel get the new page.
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == iIndex);
    NeedParentUpdate();
    if (m_pManager) {
        // The focused control may be on the page that was just hidden.
        m_pManager->SetFocus(nullptr);
        // Carries the new index in wParam and the previous one in lParam, which is -1 if no page
        // was selected.
        m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    }
    return true;
}

// A control that is not a page gives index -1, which the other overload rejects with false.
bool CTabLayoutUI::SelectItem(CControlUI* pControl) { return SelectItem(GetItemIndex(pControl)); }

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"selectedid") == 0) {
        int sel = UIAttr::ParseInt(pstrValue);
        // Attributes can arrive before the pages. A value of 2 with no pages yet is kept, and
        // AddAt applies it when a page is inserted at index 2.
        if (sel < GetCount()) SelectItem(sel);
        else m_iPendingSel = sel;
    }
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = InsetRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* p = GetItemAt(i);
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = p->GetPadding();
        RECT r = {content.left + pad.left, content.top + pad.top, content.right - pad.right, content.bottom - pad.bottom};
        SIZE sz = p->EstimateSize({r.right - r.left, r.bottom - r.top});
        if (sz.cx > 0) r.right = r.left + std::min(static_cast<int>(sz.cx), static_cast<int>(r.right - r.left));
        if (sz.cy > 0) r.bottom = r.top + std::min(static_cast<int>(sz.cy), static_cast<int>(r.bottom - r.top));
        p->SetPos(r, false);
    }
}

// Child layout --------------------------------------------------------------------------------

LPCTSTR CChildLayoutUI::GetClass() const { return L"ChildLayoutUI"; }

LPVOID CChildLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ChildLayout") == 0) return static_cast<CChildLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CChildLayoutUI::Init() {
    // Existing children stop a second build, so a repeated call does not duplicate the content.
    // The file name must be set before this runs.
    if (m_pstrXMLFile.IsEmpty() || GetCount() > 0) return;
    CDialogBuilder builder;
    CControlUI* child = builder.Create(m_pstrXMLFile, nullptr, nullptr, m_pManager, nullptr);
    // If the build yields nothing, the container stays empty; otherwise Add makes the new control
    // its child.
    if (child) Add(child);
}

void CChildLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Only records the name; loading waits for Init, which uses m_pManager.
    if (std::wcscmp(pstrName, L"xmlfile") == 0) m_pstrXMLFile = pstrValue;
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}
