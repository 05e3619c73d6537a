// CBrowserTabUI: a tab of the main window's tab strip, an option with an optional icon and a close
// box. A click on the close box sends "tabclosed" instead of selecting the tab; everywhere else
// the tab behaves as a plain option. The close box exists only once closesize is set. It knows
// nothing of the game behind it: the main window keeps that in its tab records.
#pragma once

#include "UIlib.h"

class CBrowserTabUI : public COptionUI {
public:
    CBrowserTabUI();
    ~CBrowserTabUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Builds the icon image string from the file and the current iconpadding and iconsize.
    void MakeIconImage(LPCTSTR file);

    // The close box relative to the tab's top-left corner (empty until closesize is set).
    RECT GetCloseBoxRect() const;
    bool IsCloseHot() const { return m_bCloseHot; }
    const CDuiString& GetIconImage() const { return m_sIconImage; }

private:
    bool IsInCloseBox(POINT ptWindow) const;
    void DrawClosePicture(HDC hDC, const CDuiString& file);

    SIZE m_szIcon = {0, 0};
    RECT m_rcIconPadding = {0, 0, 0, 0};
    CDuiString m_sIconImage;
    SIZE m_szClose = {0, 0};
    RECT m_rcClosePadding = {0, 0, 0, 0};
    CDuiString m_sNormalCloseImage;
    CDuiString m_sHotCloseImage;
    CDuiString m_sPushedCloseImage;
    bool m_bCloseHot = false;
};
