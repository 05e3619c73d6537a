// CDialogBuilder: builds a control tree from a skin XML (a skin file name or the XML text itself,
// recognised by its leading '<'). The Window element's attributes go to the paint manager; element
// names the toolkit does not know are offered to the callback. Malformed XML or a missing file
// gives no tree (null), never a partial one attached to the manager.
#pragma once

#include "ui/UIDefine.h"

class CControlUI;

class IDialogBuilderCallback {
public:
    // A control for an element name the toolkit does not know, or null for none.
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    // pstrType is accepted for compatibility and ignored (skins come from the skin source).
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // The toolkit's own element names ("Button", "VerticalLayout", ...); null for an unknown one.
    static CControlUI* CreateStockControl(LPCTSTR pstrClass);
    // The error text of the last Create that failed.
    const CDuiString& GetLastErrorMessage() const { return m_sError; }

private:
    struct Impl;
    Impl* m_pImpl;
    CDuiString m_sError;
};
