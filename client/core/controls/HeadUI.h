// CHeadUI: the round avatar. Draws its background picture (bkimage, a skin file) stretched and
// clipped to the ellipse of its rectangle, with a ring around it in a fixed colour or, with
// autopencolor, the colour of the screen under its corner. A picture that cannot be loaded leaves
// only the ring. defaultbkimage is kept but not drawn.
#pragma once

#include "UIlib.h"

class CHeadUI : public CButtonUI {
public:
    CHeadUI();
    ~CHeadUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkImage(HDC hDC) override;

    DWORD GetPenColor() const { return m_dwPenColor; }
    bool IsAutoPenColor() const { return m_bAutoPenColor; }
    int GetPenWidth() const { return m_nPenWidth; }
    const CDuiString& GetDefaultBkImage() const { return m_sDefaultBkImage; }

private:
    DWORD RingColor() const;

    CDuiString m_sDefaultBkImage;
    bool m_bAutoPenColor = false;
    DWORD m_dwPenColor = 0xFFFFFFFF;
    int m_nPenWidth = 3;
};
