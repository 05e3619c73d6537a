// CRollUpTextUI: the news line. StartRoll lets the text enter its band from below and rise one
// step per repaint (the control's 50 ms timer drives them) until it stands at the top of the
// band; then it sends "textrollend". A button release inside it sends "click". The first repaint
// after StartRoll or SetText only measures the text. It keeps no list of texts: the owner sets
// each text and starts each roll.
#pragma once

#include "UIlib.h"

class CRollUpTextUI : public CLabelUI {
public:
    static constexpr UINT kRollTimerId = 20;
    static constexpr UINT kRollPeriodMs = 50;

    CRollUpTextUI();
    ~CRollUpTextUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetText(LPCTSTR pstrText) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

    void StartRoll();
    bool IsRolling() const { return m_bRunning; }
    int GetOffset() const { return m_nOffset; }
    int GetMeasuredHeight() const { return m_nTextHeight; }

private:
    int m_nStep = 1;
    int m_nTextHeight = 0;
    bool m_bRunning = false;
    int m_nOffset = 0;
};
