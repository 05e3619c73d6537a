/*
 * Scrolls a text up into its band, with the repaint itself as the animation step. StartRoll arms a
 * timer, each tick in DoEvent only invalidates, and PaintText first measures the text, then moves
 * it one step per paint until it reaches the top. Because the offset advances while painting,
 * repaints from other causes also move a running roll forward.
 */
#include "client/core/controls/RollUpTextUI.h"

#include <cwchar>

CRollUpTextUI::CRollUpTextUI() = default;

CRollUpTextUI::~CRollUpTextUI() {
    // The timer is registered for this control's address, so it must not outlive the control.
    if (m_pManager) m_pManager->KillTimer(this, kRollTimerId);
}

LPCTSTR CRollUpTextUI::GetClass() const { return L"RollUpTextUI"; }

LPVOID CRollUpTextUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"RollUpText") == 0) return static_cast<CRollUpTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CRollUpTextUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    // Zero marks the height as unknown, which makes the next paint measure the new text.
    m_nTextHeight = 0;
}

void CRollUpTextUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) { CLabelUI::SetAttribute(pstrName, pstrValue); }

void CRollUpTextUI::StartRoll() {
    m_nStep = 1;
    if (m_pManager) {
        // Any timer of an earlier roll is dropped first, so a restart leaves one timer running
        // with a full period ahead.
        m_pManager->KillTimer(this, kRollTimerId);
        m_nTextHeight = 0;
        m_pManager->SetTimer(this, kRollTimerId, kRollPeriodMs);
    } else {
        m_nTextHeight = 0;
    }
    m_bRunning = true;
}

void CRollUpTextUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONUP && ::PtInRect(&m_rcItem, event.ptMouse)) {
        if (m_pManager) m_pManager->SendNotify(this, L"click");
        return;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == kRollTimerId) {
        Invalidate();
        return;
    }
    CLabelUI::DoEvent(event);
}

void CRollUpTextUI::PaintText(HDC hDC) {
    if (!m_pManager) return;
    // A colour of 0 counts as not set; the manager's default is fetched once and kept in the
    // member.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty()) return;

    RECT band = m_rcItem;
    band.left += m_rcTextPadding.left;
    band.right -= m_rcTextPadding.right;
    band.top += m_rcTextPadding.top;
    band.bottom -= m_rcTextPadding.bottom;
    const int bandHeight = band.bottom - band.top;
    const UINT style = DT_WORDBREAK | DT_EDITCONTROL;

    if (m_nTextHeight <= 0) {
        RECT measure = band;
        // Room below the band lets wrapped text report its full height even where it is taller
        // than the band.
        measure.bottom += 10000;
        DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
        if (m_bShowHtml) CRenderEngine::DrawHtmlText(hDC, m_pManager, measure, m_sText, color, m_iFont, style | DT_CALCRECT);
        else CRenderEngine::DrawText(hDC, m_pManager, measure, m_sText, color, m_iFont, style | DT_CALCRECT);
        m_nTextHeight = measure.bottom - measure.top;
        return;
    }

    RECT rc = band;
    if (m_bRunning) {
        // With a band 20 high the text starts at offset 0, just below the band, and stands at its
        // top at offset 20. That paint raises the offset to 21, which ends the roll.
        rc.top = band.top + bandHeight - m_nOffset;
        m_nOffset += m_nStep;
        if (m_nOffset > bandHeight) {
            // All roll state is reset before the notification, so a handler that calls StartRoll
            // does not have its new roll cancelled here.
            m_nOffset = 0;
            m_pManager->KillTimer(this, kRollTimerId);
            m_bRunning = false;
            m_pManager->SendNotify(this, L"textrollend");
        }
    }
    // Between rolls the text rests at the top of the band, where its roll left it: an
    // unrelated repaint must not make the title vanish below the band.
    rc.bottom = rc.top + m_nTextHeight;
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bShowHtml) CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, style);
    else CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, style);
}
